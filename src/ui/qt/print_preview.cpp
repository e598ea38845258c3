#include "ui/qt/print_preview.h"

#include <QAction>
#include <QCoreApplication>
#include <QLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "ui/qt/page_painting.h"

namespace ui::qt {

namespace {

// Qt's preview leaves its tool buttons out of the tab order, gives printing no key, and hides
// the buttons its tool bar has no room for, printing the last of them: the dialog is as wide
// as the tool bar, every button is reached by Tab, the print button has the focus first, and
// Ctrl+P prints.
void ReachByKeyboard(QPrintPreviewDialog& dialog) {
  if (const auto* bar = dialog.findChild<QToolBar*>()) {
    QMargins margins = dialog.contentsMargins();
    if (const QLayout* layout = dialog.layout()) margins += layout->contentsMargins();
    dialog.setMinimumWidth(bar->sizeHint().width() + margins.left() + margins.right());
  }
  const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
  for (QToolButton* button : dialog.findChildren<QToolButton*>()) {
    button->setFocusPolicy(Qt::TabFocus);
    QAction* action = button->defaultAction();
    if (action == nullptr || action->text() != print) continue;
    // Once the dialog is up: it gives the focus to the page view as it opens.
    QTimer::singleShot(0, button, [button] { button->setFocus(Qt::OtherFocusReason); });
    auto* shortcut = new QShortcut(QKeySequence::Print, &dialog);
    QObject::connect(shortcut, &QShortcut::activated, action, &QAction::trigger);
    action->setToolTip(action->text() + " (" +
                       QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText) + ")");
  }
}

}  // namespace

void ShowPrintPreview(const PageDocument& document, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(A4Portrait());
  printer.setFullPage(true);
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setWindowState(Qt::WindowNoState);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&document](QPrinter* target) {
    QPainter painter(target);
    PaintDocument(painter, *target, document);
  });
  if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) preview->fitInView();
  ReachByKeyboard(dialog);
  dialog.exec();
}

}  // namespace ui::qt
