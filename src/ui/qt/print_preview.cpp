/*
 * Hands a document to Qt's preview dialog, which has its pages painted on a borderless A4 printer
 * whenever it asks for them.
 */
#include "ui/qt/print_preview.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "ui/qt/page_painting.h"

namespace ui::qt {

void ShowPrintPreview(const PageDocument& document, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(A4Portrait());
  printer.setFullPage(true);
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setWindowState(Qt::WindowNoState);
  // The handler may hold document by reference: the dialog, and the connection with it, ends
  // before this function returns.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&document](QPrinter* target) {
    QPainter painter(target);
    PaintDocument(painter, *target, document);
  });
  if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) preview->fitInView();
  dialog.exec();
}

}  // namespace ui::qt
