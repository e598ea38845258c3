/*
 * Passes text measuring, the copying and saving of pictures, and the save dialog on to the current
 * application's backend, so an application has to be current before one of these functions is
 * called.
 */
#include "ui/picture.h"

#include "ui/application.h"
#include "ui/backend.h"

namespace ui {

int TextWidth(const Font& font, const std::string& text) {
  return Application::Current().GetBackend().TextWidth(font, text);
}

void CopyPicture(const Picture& picture) {
  Application::Current().GetBackend().CopyPicture(picture);
}

void SavePicture(const Picture& picture, const std::string& path) {
  Application::Current().GetBackend().SavePicture(picture, path);
}

std::optional<std::string> AskSaveFileName(const SaveFileDialog& dialog) {
  Application& application = Application::Current();
  return application.GetBackend().AskSaveFileName(application.ActiveForm(), dialog);
}

}  // namespace ui
