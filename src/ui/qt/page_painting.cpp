/*
 * Paints the pages of a document with QPainter and writes them as a PDF file. Pages are measured
 * in millimetres and scaled to the dots of whatever device the painter is on, so one routine
 * serves every device. WritePdf first makes sure a Qt application exists, which fonts need, then
 * has the whole PDF made in memory, and only then opens the file. A fault in painting therefore
 * leaves the file as it was.
 */
#include "ui/qt/page_painting.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cerrno>
#include <cstdio>

#include "data/errors.h"

namespace ui::qt {

namespace {

// At 1200 dots per inch, one millimetre is 1200 / 25.4, about 47.24 dots.
constexpr double kMmPerInch = 25.4;

// Without kerning or hinting, the advance of a character depends neither on its neighbours nor on
// the pixel grid, so a line keeps its proportions from one resolution to another.
QFont PageQFont(const PageText& text) {
  const bool courier = text.font == PageFont::Courier;
  QFont font(courier ? "Liberation Mono" : "Liberation Sans");
  // Guides Qt's choice of a substitute where the family named is not installed.
  font.setStyleHint(courier ? QFont::Monospace : QFont::SansSerif);
  font.setFixedPitch(courier);
  font.setPointSizeF(text.sizePt);
  font.setBold(text.bold);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

Qt::Alignment PageQAlignment(PageAlign align) {
  switch (align) {
    case PageAlign::Center:
      return Qt::AlignHCenter;
    case PageAlign::Right:
      return Qt::AlignRight;
    case PageAlign::Left:
      break;
  }
  return Qt::AlignLeft;
}

QByteArray PdfBytes(const PageDocument& document, const std::string& path) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner block ends the painter, then the writer, before the buffer is read: the PDF is
    // complete only once painting has ended.
    QPdfWriter writer(&buffer);
    // Layout and resolution come before the painter begins, as that opens the first page.
    writer.setPageLayout(A4Portrait());
    writer.setResolution(1200);
    writer.setCreator("Regressions");
    QPainter painter;
    if (!painter.begin(&writer))
      throw FileCreateError(path, "Le document PDF ne peut pas être préparé");
    PaintDocument(painter, writer, document);
  }
  return buffer.data();
}

// Without windows the programs speak in their own words only: Qt's remarks on its
// environment (no runtime folder, say) are not shown; its errors are. A fatal one, after
// which Qt aborts, is told in French.
void ShowOnlyQtErrors(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  if (type != QtFatalMsg) return;
  // Only a shortage is a reason worth telling; Qt leaves errno of its last attempt otherwise.
  const int error = errno;
  std::string text = "Erreur fatale de la bibliothèque d'affichage";
  // The reason is added without a full stop of its own: the format below ends the sentence in both
  // cases.
  if (error == EMFILE || error == ENFILE || error == ENOMEM) text += ". " + SystemReason(error);
  std::fprintf(stderr, "%s.\n", text.c_str());
}

}  // namespace

// Never deleted: Qt objects must not be torn down among static destructors.
void EnsureGuiApplication() {
  // An application already running, with windows or without, is kept as it is.
  if (QCoreApplication::instance() != nullptr) return;
  // Static, since Qt keeps referring to argc and argv as long as the application lives.
  static int argc = 3;
  static char name[] = "regressions";
  static char option[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[] = {name, option, platform, nullptr};
  // Installed before the application is made, so that remarks during its start are filtered too.
  qInstallMessageHandler(ShowOnlyQtErrors);
  new QGuiApplication(argc, argv);
}

QPageLayout A4Portrait() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

void PaintDocument(QPainter& painter, QPagedPaintDevice& device, const PageDocument& document) {
  for (std::size_t i = 0; i < document.pages.size(); ++i) {
    // The device already stands on its first page: three pages need two calls.
    if (i > 0) device.newPage();
    PaintPage(painter, document.pages[i], document);
  }
}

void PaintPage(QPainter& painter, const Page& page, const PageDocument& document) {
  QPaintDevice& device = *painter.device();
  // Each axis has its own scale, as a device may differ in the two. On 1200 dots per inch, a width
  // of 210 mm becomes about 9921 dots.
  const double xPerMm = device.logicalDpiX() / kMmPerInch;
  const double yPerMm = device.logicalDpiY() / kMmPerInch;
  // Pen and font are given back to the caller as they were.
  painter.save();
  painter.fillRect(QRectF(0, 0, document.widthMm * xPerMm, document.heightMm * yPerMm), Qt::white);
  painter.setPen(Qt::black);
  for (const PageText& text : page.texts) {
    painter.setFont(PageQFont(text));
    const QRectF box(text.leftMm * xPerMm, text.topMm * yPerMm, text.widthMm * xPerMm,
                     text.heightMm * yPerMm);
    QString shown = QString::fromStdString(text.text);
    if (text.cutOnLeft) {
      // Drops the start of the text and keeps its end. The metrics are those of the device, so
      // that the text is measured in the same dots as the box.
      shown = QFontMetricsF(painter.font(), &device).elidedText(shown, Qt::ElideLeft, box.width());
    }
    // A text larger than its box runs past it instead of being clipped.
    painter.drawText(box, PageQAlignment(text.align) | Qt::AlignTop | Qt::TextDontClip, shown);
  }
  painter.restore();
}

void WriteBytes(const std::string& path, const QByteArray& bytes) {
  // The path is a transaction's temporary file: a link put in its place is not followed.
  const int descriptor =
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  // O_NOFOLLOW makes open fail with ELOOP when the path itself is a link.
  if (descriptor < 0 && errno == ELOOP) throw FileCreateError(path, SymbolicLinkReason(path));
  std::FILE* file = descriptor < 0 ? nullptr : fdopen(descriptor, "wb");
  if (file == nullptr) {
    const int error = errno;
    // When fdopen fails, the descriptor is still ours to close; otherwise fclose closes it. The
    // error is saved first because close may change errno.
    if (descriptor >= 0) close(descriptor);
    throw FileCreateError(path, error);
  }
  const bool written = std::fwrite(bytes.constData(), 1, bytes.size(), file) ==
                       static_cast<std::size_t>(bytes.size());
  const int writeError = errno;
  // Closing comes first in the condition, so it happens even after a failed write. It also flushes
  // what is still buffered, so a full disk may show only here. The error told is that of the write
  // if it failed, else that of the close. The partial file is left in place.
  if (std::fclose(file) != 0 || !written) throw FileCreateError(path, written ? errno : writeError);
}

void WritePdf(const PageDocument& document, const std::string& path) {
  EnsureGuiApplication();
  WriteBytes(path, PdfBytes(document, path));
}

}  // namespace ui::qt
