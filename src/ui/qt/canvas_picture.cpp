#include "ui/qt/canvas_picture.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <string_view>
#include <utility>

#include "data/errors.h"
#include "ui/qt/page_painting.h"
#include "ui/qt/qt_font.h"

namespace ui::qt {

namespace {

QColor WindowColour() { return QGuiApplication::palette().color(QPalette::Window); }

void Replay(const std::vector<ui::CanvasOp>& steps, ui::Canvas& canvas) {
  for (const ui::CanvasOp& step : steps) {
    switch (step.kind) {
      case ui::CanvasOp::Kind::MoveTo:
        canvas.MoveTo(step.x, step.y);
        break;
      case ui::CanvasOp::Kind::LineTo:
        canvas.LineTo(step.x, step.y);
        break;
      case ui::CanvasOp::Kind::TextOut:
        canvas.TextOut(step.x, step.y, step.text);
        break;
    }
  }
}

std::string Escaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// SVG elements in drawing order: the pen's moves and segments gathered in one path until a
// text comes between them.
class SvgWriter {
 public:
  explicit SvgWriter(QColor background) : background_(background.name().toStdString()) {}

  void Text(int x, int y, const ui::Font& font, const std::string& text) {
    EndPath();
    const QFont qfont = ToQFont(font);
    const QFontMetrics metrics(qfont);
    out_ += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
            std::to_string(metrics.horizontalAdvance(ToQString(text))) + "\" height=\"" +
            std::to_string(metrics.height()) + "\" fill=\"" + background_ + "\"/>\n";
    out_ += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" font-family=\"" +
            Escaped(ToStdString(qfont.family())) + "\" font-size=\"" + std::to_string(font.height) +
            "px\" dominant-baseline=\"text-before-edge\" xml:space=\"preserve\">" + Escaped(text) +
            "</text>\n";
  }

  // What the paint box draws, at its place in the picture and cut by its bounds.
  void Box(const ClientPicture& picture) {
    out_ += "<clipPath id=\"box\"><rect x=\"" + std::to_string(picture.boxLeft) + "\" y=\"" +
            std::to_string(picture.boxTop) + "\" width=\"" + std::to_string(picture.boxWidth) +
            "\" height=\"" + std::to_string(picture.boxHeight) + "\"/></clipPath>\n";
    out_ += "<g clip-path=\"url(#box)\">\n";
    for (const ui::CanvasOp& step : picture.steps) {
      const int x = step.x + picture.boxLeft;
      const int y = step.y + picture.boxTop;
      switch (step.kind) {
        case ui::CanvasOp::Kind::MoveTo:
          Point('M', x, y);
          pen_ = {x, y};
          break;
        case ui::CanvasOp::Kind::LineTo:
          if (path_.empty()) Point('M', pen_.x(), pen_.y());
          Point('L', x, y);
          pen_ = {x, y};
          break;
        case ui::CanvasOp::Kind::TextOut:
          Text(x, y, picture.boxFont, step.text);
          break;
      }
    }
    EndPath();
    out_ += "</g>\n";
  }

  std::string Document(const ClientPicture& picture) {
    const std::string width = std::to_string(picture.width);
    const std::string height = std::to_string(picture.height);
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    document += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" +
                height + "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
    document +=
        "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" + background_ + "\"/>\n";
    return document + out_ + "</svg>\n";
  }

 private:
  void Point(char command, int x, int y) {
    if (!path_.empty()) path_ += ' ';
    path_ += command;
    path_ += ' ';
    path_ += std::to_string(x);
    path_ += ' ';
    path_ += std::to_string(y);
  }
  void EndPath() {
    if (path_.empty()) return;
    out_ +=
        "<path d=\"" + path_ +
        "\" fill=\"none\" stroke=\"black\" stroke-width=\"1\" shape-rendering=\"crispEdges\"/>\n";
    path_.clear();
  }

  std::string background_;
  std::string out_;
  std::string path_;
  QPoint pen_;
};

}  // namespace

PainterCanvas::PainterCanvas(QPainter& painter, QColor background, int width, int height)
    : painter_(painter), background_(background), width_(width), height_(height) {
  painter_.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

void PainterCanvas::MoveTo(int x, int y) { pen_ = QPoint(x, y); }

// Bresenham's line from the pen to (x, y), leaving out the end pixel. A segment that lies
// wholly beside the surface paints nothing and is not walked.
void PainterCanvas::LineTo(int x, int y) {
  const QPoint from = pen_;
  pen_ = QPoint(x, y);
  if (std::max(from.x(), x) < 0 || std::min(from.x(), x) >= width_ || std::max(from.y(), y) < 0 ||
      std::min(from.y(), y) >= height_)
    return;
  const int dx = std::abs(x - from.x());
  const int dy = -std::abs(y - from.y());
  const int sx = from.x() < x ? 1 : -1;
  const int sy = from.y() < y ? 1 : -1;
  int error = dx + dy;
  QPoint at = from;
  std::vector<QPoint> points;
  while (at != pen_) {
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

PictureCanvas::PictureCanvas(int width, int height, ui::Font font)
    : ui::RecordingCanvas(width, height), font_(std::move(font)) {
  EnsureGuiApplication();
}

int PictureCanvas::TextWidth(const std::string& text) {
  return QFontMetrics(ToQFont(font_)).horizontalAdvance(ToQString(text));
}

void WritePng(const ClientPicture& picture, const std::string& path) {
  EnsureGuiApplication();
  const QColor background = WindowColour();
  QImage image(picture.width, picture.height, QImage::Format_RGB32);
  image.fill(background);
  {
    QPainter painter(&image);
    painter.setPen(Qt::black);
    for (const ClientPicture::Label& label : picture.labels) {
      painter.setFont(ToQFont(label.font));
      painter.drawText(QPoint(label.left, label.top + painter.fontMetrics().ascent()),
                       ToQString(label.text));
    }
    painter.setClipRect(picture.boxLeft, picture.boxTop, picture.boxWidth, picture.boxHeight);
    painter.translate(picture.boxLeft, picture.boxTop);
    painter.setFont(ToQFont(picture.boxFont));
    PainterCanvas canvas(painter, background, picture.boxWidth, picture.boxHeight);
    Replay(picture.steps, canvas);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG"))
    throw FileCreateError(path, "L'image PNG ne peut pas être préparée");
  WriteBytes(path, bytes);
}

void WriteSvg(const ClientPicture& picture, const std::string& path) {
  EnsureGuiApplication();
  SvgWriter svg(WindowColour());
  for (const ClientPicture::Label& label : picture.labels)
    svg.Text(label.left, label.top, label.font, label.text);
  svg.Box(picture);
  WriteBytes(path, QByteArray::fromStdString(svg.Document(picture)));
}

}  // namespace ui::qt
