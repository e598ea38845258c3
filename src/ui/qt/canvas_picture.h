#pragma once

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/font.h"

// Drawing a canvas with Qt, on a window or into a file. QtGui only, no widget.
namespace ui::qt {

// A canvas drawing with a painter: one-pixel black lines without their end pixel, and
// texts on an opaque background.
class PainterCanvas : public ui::Canvas {
 public:
  PainterCanvas(QPainter& painter, QColor background, int width, int height);

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void TextOut(int x, int y, const std::string& text) override;
  int TextWidth(const std::string& text) override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }

 private:
  QPainter& painter_;
  QColor background_;
  int width_;
  int height_;
  QPoint pen_;
};

// The client area of a window, as data: its size, its labels (each sized to its text) and
// one paint box with what was drawn on its canvas, on the window's colour.
struct ClientPicture {
  struct Label {
    int left;
    int top;
    ui::Font font;
    std::string text;
  };
  int width = 0;
  int height = 0;
  std::vector<Label> labels;
  int boxLeft = 0;
  int boxTop = 0;
  int boxWidth = 0;
  int boxHeight = 0;
  ui::Font boxFont;
  std::vector<ui::CanvasOp> steps;
};

// The canvas of a picture's paint box: keeps what is drawn, and measures texts as the Qt
// backend writes them in this font.
class PictureCanvas : public ui::RecordingCanvas {
 public:
  PictureCanvas(int width, int height, ui::Font font);
  int TextWidth(const std::string& text) override;

 private:
  ui::Font font_;
};

// The picture as the Qt backend paints it, as a PNG file; and the same as plain SVG in
// pixels, what the paint box draws cut by a clip path of the box. Throw FileCreateError.
void WritePng(const ClientPicture& picture, const std::string& path);
void WriteSvg(const ClientPicture& picture, const std::string& path);

}  // namespace ui::qt
