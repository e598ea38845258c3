#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "ui/canvas.h"
#include "ui/controls.h"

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

// The widget of a paint box. Its picture is drawn by the window's paint event outside of
// Qt's own painting, so that a box shown while drawing is safe; Qt's painting only copies
// the last picture.
class PaintBoxWidget : public QWidget {
 public:
  PaintBoxWidget(ui::PaintBox& box, QWidget* parent);

  // Draws the picture again soon.
  void Invalidate();
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Render();

  ui::PaintBox& box_;
  QImage picture_;
  bool pending_ = false;
  bool rendering_ = false;
  bool again_ = false;
};

}  // namespace ui::qt
