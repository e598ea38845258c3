#pragma once

#include "ui/page_document.h"

class QWidget;

namespace ui::qt {

// Shows the document in a modal print preview, from which the user prints; returns when closed.
void ShowPrintPreview(const PageDocument& document, QWidget* parent);

}  // namespace ui::qt
