/*
 * Turns a picture into an image, or into a PNG, PDF or SVG file. The image and the PDF share
 * PaintPicture, which runs the picture's paint function directly on a QPainter through
 * PainterCanvas. The SVG instead records the same paint function on a PictureCanvas, and SvgWriter
 * translates the recorded steps into elements. SavePicture picks the format from the file name and
 * has the result written to a temporary path first. Fonts and palette belong to the Qt
 * application, so the entry points call EnsureGuiApplication before using them.
 */
#include "ui/qt/canvas_picture.h"

#include <QBuffer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPalette>
#include <QPdfWriter>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <utility>

#include "data/errors.h"
#include "data/line_file.h"
#include "ui/qt/page_painting.h"
#include "ui/qt/qt_font.h"

namespace ui::qt {

namespace {

QColor WindowColour() { return QGuiApplication::palette().color(QPalette::Window); }

// The quote is escaped too, because the result also goes into double-quoted attributes such as
// font-family. Each character is handled once, so the "&" of an added entity is not escaped again.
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

// The result has at least one line: an empty text gives one empty line, and "a\r\n" gives "a" and
// an empty line. A lone "\n" does not split.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  lines.push_back(text.substr(from));
  return lines;
}

std::string Base64Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toBase64().toStdString();
}

// SVG elements in drawing order: the pen's moves and segments gathered in one path until a
// text or an image comes between them. A text stands at its baseline, which every renderer
// places alike: the top of its box plus the ascent of the font Qt writes it in, whose
// installed family it names.
class SvgWriter {
 public:
  explicit SvgWriter(QColor background) : background_(background.name().toStdString()) {}

  void Text(int x, int y, const ui::Font& font, const std::string& text, bool opaque) {
    // The pending lines must be written first, or they would end up over this text instead of
    // under it.
    EndPath();
    const QFont qfont = ToQFont(font);
    const QFontMetrics metrics(qfont);
    // The same background rectangle as PainterCanvas::TextOut paints: the text's advance wide and
    // one font height high.
    if (opaque) {
      out_ += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
              std::to_string(metrics.horizontalAdvance(ToQString(text))) + "\" height=\"" +
              std::to_string(metrics.height()) + "\" fill=\"" + background_ + "\"/>\n";
    }
    // SVG places a text by its baseline, so a box top of 10 with an ascent of 12 gives y="22".
    // Without xml:space, runs of spaces would collapse into one.
    out_ += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + metrics.ascent()) +
            "\" font-family=\"" + Escaped(ToStdString(QFontInfo(qfont).family())) +
            "\" font-size=\"" + std::to_string(font.height) + "px\" xml:space=\"preserve\">" +
            Escaped(text) + "</text>\n";
  }

  void Label(const ui::Picture::Label& label) {
    const int spacing = QFontMetrics(ToQFont(label.font)).lineSpacing();
    int top = label.top;
    for (const std::string& line : Lines(label.text)) {
      Text(label.left, top, label.font, line, false);
      top += spacing;
    }
  }

  // What the paint box draws, at its place in the picture and cut by its bounds.
  void Box(const ui::Picture& picture, const std::vector<ui::CanvasOp>& steps) {
    // The clip path's id is fixed, so a document can hold one box only.
    out_ += "<clipPath id=\"box\"><rect x=\"" + std::to_string(picture.boxLeft) + "\" y=\"" +
            std::to_string(picture.boxTop) + "\" width=\"" + std::to_string(picture.boxWidth) +
            "\" height=\"" + std::to_string(picture.boxHeight) + "\"/></clipPath>\n";
    out_ += "<g clip-path=\"url(#box)\">\n";
    for (const ui::CanvasOp& step : steps) {
      // Steps are recorded relative to the box; from here on, the pen included, coordinates are
      // those of the picture.
      const int x = step.x + picture.boxLeft;
      const int y = step.y + picture.boxTop;
      switch (step.kind) {
        case ui::CanvasOp::Kind::MoveTo:
          Point('M', x, y);
          pen_ = {x, y};
          break;
        case ui::CanvasOp::Kind::LineTo:
          // A text or an image has closed the path since the last move. A path must begin with a
          // move, so the line resumes from the remembered pen.
          if (path_.empty()) Point('M', pen_.x(), pen_.y());
          Point('L', x, y);
          pen_ = {x, y};
          break;
        case ui::CanvasOp::Kind::TextOut:
          Text(x, y, picture.boxFont, step.text, true);
          break;
        case ui::CanvasOp::Kind::GreyImage:
          Image(x, y, *step.image);
          break;
      }
    }
    // Lines still gathered must be written before the group closes, or they would be missing from
    // the document.
    EndPath();
    out_ += "</g>\n";
  }

  std::string Document(const ui::Picture& picture) {
    const std::string width = std::to_string(picture.width);
    const std::string height = std::to_string(picture.height);
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    document +=
        "<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
        width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
    // The background comes first, since later elements are painted over earlier ones.
    document +=
        "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" + background_ + "\"/>\n";
    return document + out_ + "</svg>\n";
  }

 private:
  // The image is embedded as PNG data, so the SVG depends on no second file.
  void Image(int x, int y, const ui::GreyImage& image) {
    EndPath();
    out_ += "<image x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
            std::to_string(image.width) + "\" height=\"" + std::to_string(image.height) +
            "\" image-rendering=\"optimizeSpeed\" xlink:href=\"data:image/png;base64," +
            Base64Png(InkImage(image)) + "\"/>\n";
  }
  // Through the centre of the pixel, so that a line one pixel wide covers the pixels Qt
  // paints instead of straddling two rows.
  void Point(char command, int x, int y) {
    // Point('M', 3, 4) followed by Point('L', 8, 4) leaves "M 3.5 4.5 L 8.5 4.5" in the path.
    if (!path_.empty()) path_ += ' ';
    path_ += command;
    path_ += ' ';
    path_ += std::to_string(x);
    path_ += ".5 ";
    path_ += std::to_string(y);
    path_ += ".5";
  }
  void EndPath() {
    // Two texts in a row have no lines between them, and an empty path element would be useless.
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

// Changes the pen and render hints of the caller's painter and does not restore them. Lines go
// without antialiasing so that each covers whole pixels, while texts keep theirs.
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
  // The pen moves before the early return, so that a segment beside the surface still sets where
  // the next one starts.
  pen_ = QPoint(x, y);
  if (std::max(from.x(), x) < 0 || std::min(from.x(), x) >= width_ || std::max(from.y(), y) < 0 ||
      std::min(from.y(), y) >= height_)
    return;
  // dy is kept negative, so error balances the two axes. From (0,0) to (3,1): dx is 3, dy is -1
  // and error starts at 2; the loop gathers (0,0), (1,0) and (2,1), then stops at (3,1) without
  // painting it. A segment that ends where it starts paints nothing.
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

// y is the top of the text, while Qt draws from the baseline, hence the added ascent. The
// background is filled first and covers what was drawn under the text.
void PainterCanvas::TextOut(int x, int y, const std::string& text) {
  const QString qtext = ToQString(text);
  const QFontMetrics metrics = painter_.fontMetrics();
  painter_.fillRect(QRect(x, y, metrics.horizontalAdvance(qtext), metrics.height()), background_);
  painter_.drawText(QPoint(x, y + metrics.ascent()), qtext);
}

QImage InkImage(const ui::GreyImage& image) {
  QImage ink(image.width, image.height, QImage::Format_ARGB32);
  // Filled row by row through scanLine, because the bytes of a QImage row may be padded while the
  // levels follow each other without gaps. levels must hold width × height values. The colour
  // stays black and the level becomes the alpha: 0 is transparent, 255 solid.
  for (int y = 0; y < image.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(ink.scanLine(y));
    const std::uint8_t* levels = image.levels.data() + static_cast<std::size_t>(y) * image.width;
    for (int x = 0; x < image.width; ++x) line[x] = qRgba(0, 0, 0, levels[x]);
  }
  return ink;
}

void PainterCanvas::DrawGreyImage(int x, int y, const ui::GreyImage& image) {
  painter_.drawImage(x, y, InkImage(image));
}

// Measures in the painter's current font, so the font must be set before the canvas is used.
int PainterCanvas::TextWidth(const std::string& text) {
  return painter_.fontMetrics().horizontalAdvance(ToQString(text));
}

PictureCanvas::PictureCanvas(int width, int height, ui::Font font)
    : ui::RecordingCanvas(width, height), font_(std::move(font)) {
  EnsureGuiApplication();
}

// The full qualification is needed: a plain TextWidth would find this member, not the function
// below.
int PictureCanvas::TextWidth(const std::string& text) { return ui::qt::TextWidth(font_, text); }

int TextWidth(const ui::Font& font, const std::string& text) {
  EnsureGuiApplication();
  return QFontMetrics(ToQFont(font)).horizontalAdvance(ToQString(text));
}

namespace {

// The labels and the paint box of the picture on a painter whose units are its pixels.
void PaintPicture(QPainter& painter, const ui::Picture& picture, const QColor& background) {
  // Labels are painted before the clip is set, since they may lie outside the box.
  painter.setPen(Qt::black);
  for (const ui::Picture::Label& label : picture.labels) {
    painter.setFont(ToQFont(label.font));
    const QFontMetrics metrics = painter.fontMetrics();
    int top = label.top;
    for (const std::string& line : Lines(label.text)) {
      painter.drawText(QPoint(label.left, top + metrics.ascent()), ToQString(line));
      top += metrics.lineSpacing();
    }
  }
  // The clip is given in picture coordinates, so it must come before the translation; after it,
  // the rectangle would be shifted twice.
  painter.setClipRect(picture.boxLeft, picture.boxTop, picture.boxWidth, picture.boxHeight);
  painter.translate(picture.boxLeft, picture.boxTop);
  painter.setFont(ToQFont(picture.boxFont));
  PainterCanvas canvas(painter, background, picture.boxWidth, picture.boxHeight);
  if (picture.paint) picture.paint(canvas);
}

constexpr int kPointsParPouce = 72;

}  // namespace

QImage RenderPicture(const ui::Picture& picture, int dpi) {
  EnsureGuiApplication();
  const QColor background = WindowColour();
  // At 192 dpi the scale is 2, so a picture of 300 by 200 becomes an image of 600 by 400. The
  // painter is scaled alike, which lets PaintPicture keep working in picture pixels.
  const double echelle = static_cast<double>(dpi) / kScreenDpi;
  QImage image(static_cast<int>(std::lround(picture.width * echelle)),
               static_cast<int>(std::lround(picture.height * echelle)), QImage::Format_RGB32);
  image.fill(background);
  if (dpi != kScreenDpi) {
    // PNG states its resolution per metre and an inch is 0.0254 m: 192 dpi gives 7559 dots per
    // metre.
    constexpr double kPoucesParMetre = 1 / 0.0254;
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpi * kPoucesParMetre)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpi * kPoucesParMetre)));
  }
  QPainter painter(&image);
  painter.scale(echelle, echelle);
  PaintPicture(painter, picture, background);
  return image;
}

namespace {

// A page of the picture's size, a pixel to a point at the screen's resolution: its lines and
// texts stay vectors.
void WritePdf(const ui::Picture& picture, const std::string& path) {
  EnsureGuiApplication();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner block ends the document: the painter, declared last, is destroyed first and
    // finishes the page, then the writer goes. Only after that is the buffer complete for
    // WriteBytes.
    QPdfWriter writer(&buffer);
    writer.setCreator("Regressions");
    // At this resolution one painter unit is one picture pixel. The page is sized to match: 400
    // pixels wide gives 400 × 72 / 96 = 300 points.
    writer.setResolution(kScreenDpi);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QSizeF(picture.width * kPointsParPouce / double(kScreenDpi),
                                        picture.height * kPointsParPouce / double(kScreenDpi)),
                                 QPageSize::Point));
    QPainter painter;
    // begin is called apart from the constructor so that its failure can be reported.
    if (!painter.begin(&writer))
      throw FileCreateError(path, "Le document PDF ne peut pas être préparé");
    const QColor background = WindowColour();
    painter.fillRect(QRect(0, 0, picture.width, picture.height), background);
    PaintPicture(painter, picture, background);
  }
  WriteBytes(path, buffer.data());
}

void WritePng(const ui::Picture& picture, const std::string& path, int dpi) {
  const QImage image = RenderPicture(picture, dpi);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The image is encoded in memory first, so an encoding failure is told apart from a failure to
  // write the file.
  if (!image.save(&buffer, "PNG"))
    throw FileCreateError(path, "L'image PNG ne peut pas être préparée");
  WriteBytes(path, bytes);
}

void WriteSvg(const ui::Picture& picture, const std::string& path) {
  EnsureGuiApplication();
  // The paint function runs here just as it does on a painter, with the box's size and font, so a
  // layout that depends on measured texts comes out alike.
  PictureCanvas canvas(picture.boxWidth, picture.boxHeight, picture.boxFont);
  if (picture.paint) picture.paint(canvas);
  SvgWriter svg(WindowColour());
  // Labels come before the box, in the same order as PaintPicture, so whatever overlaps is stacked
  // alike.
  for (const ui::Picture::Label& label : picture.labels) svg.Label(label);
  svg.Box(picture, canvas.Ops());
  WriteBytes(path, QByteArray::fromStdString(svg.Document(picture)));
}

// "Plot.SVG" has the extension ".svg" here. A name without a dot, or one that is just ".svg", has
// an empty extension and so falls to PNG in SavePicture.
bool HasExtension(const std::string& name, const char* extension) {
  return QString::fromStdString(std::filesystem::path(name).extension().string())
             .compare(extension, Qt::CaseInsensitive) == 0;
}

}  // namespace

void SavePicture(const ui::Picture& picture, const std::string& path, int dpi) {
  ReplaceFileWith(path, [&](const std::string& temporary) {
    // The format is read from the final path, not from the temporary one, whose ending need not be
    // the same.
    if (HasExtension(path, ".svg")) {
      WriteSvg(picture, temporary);
    } else if (HasExtension(path, ".pdf")) {
      WritePdf(picture, temporary);
    } else {
      WritePng(picture, temporary, dpi);
    }
  });
}

}  // namespace ui::qt
