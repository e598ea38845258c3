// Regressions: the application's start-up.
#include <iostream>

#include "app/exemples.h"
#include "app/reg_menu.h"
#include "data/errors.h"
#include "data/number_text.h"
#include "ui/qt/qt_backend.h"

int main(int argc, char** argv) {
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
