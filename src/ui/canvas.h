#pragma once

#include <string>
#include <vector>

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

// One operation drawn on a canvas, as a recording keeps it.
struct CanvasOp {
  enum class Kind { MoveTo, LineTo, TextOut };
  Kind kind;
  int x;
  int y;
  std::string text;  // TextOut only

  friend bool operator==(const CanvasOp&, const CanvasOp&) = default;
};

// A canvas that keeps what is drawn on it, in order; how wide a text is, its kind says.
class RecordingCanvas : public Canvas {
 public:
  RecordingCanvas(int width, int height) : width_(width), height_(height) {}

  void MoveTo(int x, int y) override { ops_.push_back({CanvasOp::Kind::MoveTo, x, y, {}}); }
  void LineTo(int x, int y) override { ops_.push_back({CanvasOp::Kind::LineTo, x, y, {}}); }
  void TextOut(int x, int y, const std::string& text) override {
    ops_.push_back({CanvasOp::Kind::TextOut, x, y, text});
  }
  int Width() const override { return width_; }
  int Height() const override { return height_; }

  const std::vector<CanvasOp>& Ops() const { return ops_; }

 private:
  int width_;
  int height_;
  std::vector<CanvasOp> ops_;
};

}  // namespace ui
