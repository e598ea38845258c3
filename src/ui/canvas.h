#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// Black ink over a rectangle, one byte a pixel row after row: the opacity of the ink from 0
// (the pixel left as it is) to 255 (black).
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> levels;

  friend bool operator==(const GreyImage&, const GreyImage&) = default;
};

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
  // Inks the image with its top left corner at (x, y), under what is drawn after it.
  virtual void DrawGreyImage(int x, int y, const GreyImage& image) = 0;

  // The size of the surface: that of the paint box.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
};

// One operation drawn on a canvas, as a recording keeps it.
struct CanvasOp {
  enum class Kind { MoveTo, LineTo, TextOut, GreyImage };
  Kind kind;
  int x;
  int y;
  std::string text;                                  // TextOut only
  std::shared_ptr<const GreyImage> image = nullptr;  // GreyImage only

  friend bool operator==(const CanvasOp& a, const CanvasOp& b) {
    return a.kind == b.kind && a.x == b.x && a.y == b.y && a.text == b.text &&
           (a.image == b.image || (a.image && b.image && *a.image == *b.image));
  }
};

// A canvas that keeps what is drawn on it, in order; how wide a text is, its kind says.
class RecordingCanvas : public Canvas {
 public:
  RecordingCanvas(int width, int height) : width_(width), height_(height) {}

  void MoveTo(int x, int y) override { ops_.push_back({CanvasOp::Kind::MoveTo, x, y, {}}); }
  void LineTo(int x, int y) override { ops_.push_back({CanvasOp::Kind::LineTo, x, y, {}}); }
  void TextOut(int x, int y, const std::string& text) override {
    ops_.push_back({CanvasOp::Kind::TextOut, x, y, text, {}});
  }
  void DrawGreyImage(int x, int y, const GreyImage& image) override {
    ops_.push_back({CanvasOp::Kind::GreyImage, x, y, {}, std::make_shared<GreyImage>(image)});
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
