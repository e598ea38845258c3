#pragma once

#include <string>

#include "ui/page_document.h"

class QByteArray;
class QPageLayout;
class QPagedPaintDevice;
class QPainter;

namespace ui::qt {

// The rendering of printed pages needs Qt GUI alone, not its widgets, so that command-line
// tools write PDFs without them.

// Command-line tools reach Qt's painting without a running application; fonts need one.
void EnsureGuiApplication();

// A4 portrait without margins: the pages place their texts from the paper's edges.
QPageLayout A4Portrait();

// Paints one page on a painter whose device is that page (printer, PDF or preview).
void PaintPage(QPainter& painter, const Page& page, const PageDocument& document);

// Paints every page of the document on a device that starts on its first page.
void PaintDocument(QPainter& painter, QPagedPaintDevice& device, const PageDocument& document);

// Writes bytes as the whole file path; throws FileCreateError when it cannot.
void WriteBytes(const std::string& path, const QByteArray& bytes);

// Writes the whole document as a PDF file; throws FileCreateError when it cannot.
void WritePdf(const PageDocument& document, const std::string& path);

}  // namespace ui::qt
