#pragma once

#include <string>

namespace ui {

// The drawing surface of a paint box during its paint event. Integer pixels, origin at the
// top left corner, rows growing downwards. Lines are one pixel wide, solid and black; texts
// use the paint box's font, black on an opaque background of the window's colour.
class Canvas {
 public:
  virtual ~Canvas() = default;

  // Moves the pen without drawing.
  virtual void MoveTo(int x, int y) = 0;
  // Draws from the pen position to (x, y), the end pixel itself not painted; the pen
  // stays at (x, y).
  virtual void LineTo(int x, int y) = 0;
  // Writes text with its top left corner at (x, y); its box hides what lies under it.
  virtual void TextOut(int x, int y, const std::string& text) = 0;
  virtual int TextWidth(const std::string& text) = 0;

  // The size of the surface: that of the paint box.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
};

}  // namespace ui
