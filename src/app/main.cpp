// Regressions: the application's start-up.
#include <iostream>
#include <string_view>

#include "app/exemples.h"
#include "app/reg_menu.h"
#include "data/errors.h"
#include "data/number_text.h"
#include "ui/qt/qt_backend.h"

namespace {

const char* const kAide =
    "usage : regressions [--help | --version]\n"
    "\n"
    "Ouvre la calculatrice de régressions polynomiales et multiples sur les fichiers de\n"
    "données du dossier courant.\n"
    "\n"
    "  --help, -h  cette aide\n"
    "  --version   la version\n";

// What the command line asks for without a window: the help or the version, shown on stdout.
// Nothing for the other arguments, which are Qt's.
const char* SansFenetre(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") return kAide;
    if (argument == "--version") return "regressions " REGRESSIONS_VERSION "\n";
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* texte = SansFenetre(argc, argv)) {
    std::cout << texte;
    std::cout.flush();
    return std::cout ? 0 : 1;
  }
  // The events' errors are shown in the general error box; what escapes start-up or the
  // end of the application is said on stderr, in the same words.
  try {
    UseRegionalDecimalSeparator();
    return ui::qt::RunApplication(argc, argv, [](ui::Application& app) {
      app.SetTitle("Regressions");
      auto FRegMenu = ui::MakeForm<TFRegMenu>();
      FRegMenu->DossierExemples = DossierExemplesInstalles();
      app.Run(*FRegMenu);
    });
  } catch (const std::exception& error) {
    std::cerr << ErrorBoxText(error) << '\n';
  } catch (...) {
    std::cerr << ErrorBoxText(kErreurInattendue) << '\n';
  }
  return 1;
}
