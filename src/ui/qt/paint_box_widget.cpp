#include "ui/qt/paint_box_widget.h"

#include <QAction>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <utility>

#include "ui/application.h"
#include "ui/qt/canvas_picture.h"
#include "ui/qt/qt_font.h"

namespace ui::qt {

// The commands of the box's context menu are its actions; a shortcut is only shown there, the
// window's shortcuts run it.
PaintBoxWidget::PaintBoxWidget(ui::PaintBox& box, QWidget* parent) : QWidget(parent), box_(box) {
  for (const ui::PopupCommand& command : box.PopupMenu) {
    QString caption = Caption(command.caption);
    if (!command.shortCut.empty()) caption += "\t" + ToQString(command.shortCut);
    auto* action = new QAction(caption, this);
    action->setCheckable(static_cast<bool>(command.checked));
    connect(action, &QAction::triggered, this,
            [onClick = command.onClick] { ui::Application::Current().Dispatch(onClick); });
    addAction(action);
  }
  if (!box.PopupMenu.empty()) setContextMenuPolicy(Qt::ActionsContextMenu);
}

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

void PaintBoxWidget::showEvent(QShowEvent*) { Invalidate(); }

bool PaintBoxWidget::event(QEvent* event) {
  if (event->type() == QEvent::ContextMenu) {
    const QList<QAction*> commands = actions();
    for (qsizetype i = 0; i < commands.size(); ++i)
      if (const auto& checked = box_.PopupMenu[static_cast<std::size_t>(i)].checked)
        commands[i]->setChecked(checked());
  }
  return QWidget::event(event);
}

void PaintBoxWidget::Render() {
  pending_ = false;
  // A box shown after the painting runs an event loop, in which a new request waits.
  if (rendering_) {
    again_ = true;
    return;
  }
  if (width() <= 0 || height() <= 0) return;
  rendering_ = true;
  // The spare picture is kept: a large image is slow to allocate at every repaint.
  if (spare_.size() != size()) spare_ = QImage(size(), QImage::Format_RGB32);
  const QColor background = palette().window().color();
  spare_.fill(background);
  {
    QPainter painter(&spare_);
    painter.setFont(font());
    PainterCanvas canvas(painter, background, width(), height());
    ui::Application::Current().Input().Paint(box_, canvas);
  }
  std::swap(picture_, spare_);
  update();
  ui::Application::Current().Input().Painted();
  rendering_ = false;
  if (again_) {
    again_ = false;
    Invalidate();
  }
}

}  // namespace ui::qt
