#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/font.h"
#include "ui/picture.h"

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
  void DrawGreyImage(int x, int y, const ui::GreyImage& image) override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }

 private:
  QPainter& painter_;
  QColor background_;
  int width_;
  int height_;
  QPoint pen_;
};

// Black at the image's opacities, as Qt draws it over a picture.
QImage InkImage(const ui::GreyImage& image);

// The canvas of a picture's paint box: keeps what is drawn, and measures texts as the Qt
// backend writes them in this font.
class PictureCanvas : public ui::RecordingCanvas {
 public:
  PictureCanvas(int width, int height, ui::Font font);
  int TextWidth(const std::string& text) override;

 private:
  ui::Font font_;
};

// The width of a text in a font, as the Qt backend writes it.
int TextWidth(const ui::Font& font, const std::string& text);

// The resolution at which a picture's pixel is one pixel of the screen.
constexpr int kScreenDpi = 96;

// The picture as the Qt backend paints it, scaled to dpi (its pixels at kScreenDpi).
QImage RenderPicture(const ui::Picture& picture, int dpi = kScreenDpi);
// The picture replaces the file path whole: plain SVG in pixels for a name ending in .svg
// (whatever its letter case), each text at its baseline and what the paint box draws cut by a
// clip path of the box; a one-page PDF of the picture's size for .pdf; else the PNG of
// RenderPicture at dpi. Throws FileCreateError.
void SavePicture(const ui::Picture& picture, const std::string& path, int dpi = kScreenDpi);

}  // namespace ui::qt
