#include "ui/qt/paint_box_widget.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <cstdlib>
#include <utility>
#include <vector>

#include "ui/application.h"
#include "ui/qt/qt_font.h"

namespace ui::qt {

PainterCanvas::PainterCanvas(QPainter& painter, QColor background, int width, int height)
    : painter_(painter), background_(background), width_(width), height_(height) {
  painter_.setPen(QPen(Qt::black, 1));
  painter_.setRenderHint(QPainter::Antialiasing, false);
}

void PainterCanvas::MoveTo(int x, int y) { pen_ = QPoint(x, y); }

// Bresenham's line from the pen to (x, y), leaving out the end pixel.
void PainterCanvas::LineTo(int x, int y) {
  const int dx = std::abs(x - pen_.x());
  const int dy = -std::abs(y - pen_.y());
  const int sx = pen_.x() < x ? 1 : -1;
  const int sy = pen_.y() < y ? 1 : -1;
  int error = dx + dy;
  QPoint at = pen_;
  std::vector<QPoint> points;
  while (at != QPoint(x, y)) {
    points.push_back(at);
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      at.rx() += sx;
    }
    if (twice <= dx) {
      error += dx;
      at.ry() += sy;
    }
  }
  painter_.drawPoints(points.data(), static_cast<int>(points.size()));
  pen_ = at;
}

void PainterCanvas::TextOut(int x, int y, const std::string& text) {
  const QString qtext = ToQString(text);
  const QFontMetrics metrics = painter_.fontMetrics();
  painter_.fillRect(QRect(x, y, metrics.horizontalAdvance(qtext), metrics.height()), background_);
  painter_.drawText(QPoint(x, y + metrics.ascent()), qtext);
}

int PainterCanvas::TextWidth(const std::string& text) {
  return painter_.fontMetrics().horizontalAdvance(ToQString(text));
}

PaintBoxWidget::PaintBoxWidget(ui::PaintBox& box, QWidget* parent) : QWidget(parent), box_(box) {}

void PaintBoxWidget::Invalidate() {
  if (pending_) return;
  pending_ = true;
  QMetaObject::invokeMethod(
      this, [this] { Render(); }, Qt::QueuedConnection);
}

void PaintBoxWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.drawImage(0, 0, picture_);
}

void PaintBoxWidget::resizeEvent(QResizeEvent*) { Invalidate(); }

void PaintBoxWidget::Render() {
  pending_ = false;
  // A box shown by the paint event runs an event loop, in which a new request waits.
  if (rendering_) {
    again_ = true;
    return;
  }
  if (width() <= 0 || height() <= 0) return;
  rendering_ = true;
  QImage next(size(), QImage::Format_RGB32);
  const QColor background = palette().window().color();
  next.fill(background);
  {
    QPainter painter(&next);
    painter.setFont(font());
    PainterCanvas canvas(painter, background, width(), height());
    ui::Application::Current().Paint(box_, canvas);
  }
  picture_ = std::move(next);
  rendering_ = false;
  update();
  if (again_) {
    again_ = false;
    Invalidate();
  }
}

}  // namespace ui::qt
