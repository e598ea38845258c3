#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/font.h"

namespace ui {

// The client area of a window as the system saves it to a file or copies it: width × height
// pixels of the window's colour, labels each sized to its text, and one paint box drawn by
// paint on a canvas of the box's size and font.
struct Picture {
  struct Label {
    int left = 0;
    int top = 0;
    Font font;
    std::string text;  // lines separated by "\r\n"
  };
  int width = 0;
  int height = 0;
  std::vector<Label> labels;
  int boxLeft = 0;
  int boxTop = 0;
  int boxWidth = 0;
  int boxHeight = 0;
  Font boxFont;
  std::function<void(Canvas&)> paint;
};

// Through the backend of the current application: see Backend. The dialog is shown over the
// active form.
int TextWidth(const Font& font, const std::string& text);
void CopyPicture(const Picture& picture);
void SavePicture(const Picture& picture, const std::string& path);
struct SaveFileDialog;
std::optional<std::string> AskSaveFileName(const SaveFileDialog& dialog);

}  // namespace ui
