#pragma once

#include <string>

#include "ui/page_document.h"

class QPainter;
class QWidget;

namespace ui::qt {

// Command-line tools reach Qt's painting without a running application; fonts need one.
void EnsureGuiApplication();

// Paints one page on a painter whose device is that page (printer, PDF or preview).
void PaintPage(QPainter& painter, const Page& page, const PageDocument& document);

// Writes the whole document as a PDF file; throws FileCreateError when it cannot.
void WritePdf(const PageDocument& document, const std::string& path);

// Shows the document in a modal print preview, from which the user prints; returns when closed.
void ShowPrintPreview(const PageDocument& document, QWidget* parent);

}  // namespace ui::qt
