#pragma once

#include <functional>
#include <memory>

#include "ui/application.h"
#include "ui/backend.h"
#include "ui/control.h"
#include "ui/form.h"

class QWidget;

namespace ui::qt {

// The windowing layer on Qt 6 Widgets: real windows, modal forms in nested event loops,
// Qt message boxes with the system's French buttons, Qt's print preview.
class QtBackend : public ui::Backend {
 public:
  // Refuses to start when a kind of control has no widget here.
  QtBackend();
  std::unique_ptr<ui::FormPeer> CreatePeer(ui::Form& form) override;
  void RunLoop(const std::function<bool()>& done) override;
  ui::BoxAnswer ShowBox(ui::Form* owner, const ui::Box& box) override;
  void ShowPrintPreview(ui::Form* owner, const ui::PageDocument& document) override;
  void SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;
  void RunWork(const std::function<void()>& work,
               const std::function<void()>& showProgress) override;
  void InWindows(const std::function<void()>& action) override;
  std::optional<std::string> AskOpenFileName(ui::Form* owner,
                                             const ui::OpenFileDialog& dialog) override;
  int TextWidth(const ui::Font& font, const std::string& text) override;
  void CopyPicture(const ui::Picture& picture) override;
  void SavePicture(const ui::Picture& picture, const std::string& path) override;
  std::optional<std::string> AskSaveFileName(ui::Form* owner,
                                             const ui::SaveFileDialog& dialog) override;
};

// The window of a form shown under the Qt backend, and the widget of one of its controls;
// null before the form is first shown.
QWidget* WindowOf(const ui::Form& form);
QWidget* WidgetOf(const ui::Control& control);

// Loads Qt's French translations, so that Qt's own dialogs speak French; false when they
// are not installed.
bool InstallFrenchTranslations();

// Runs the application: Qt, its French translations, the Qt backend and the Application;
// start creates the windows and runs the main one (Application::Run). Returns the exit code.
int RunApplication(int argc, char** argv, const std::function<void(ui::Application&)>& start);

}  // namespace ui::qt
