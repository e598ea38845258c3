// Regressions: the application's start-up.
#include "app/reg_menu.h"
#include "data/number_text.h"
#include "ui/qt/qt_backend.h"

int main(int argc, char** argv) {
  UseRegionalDecimalSeparator();
  return ui::qt::RunApplication(argc, argv, [](ui::Application& app) {
    app.SetTitle("Regressions");
    auto FRegMenu = ui::MakeForm<TFRegMenu>();
    app.Run(*FRegMenu);
  });
}
