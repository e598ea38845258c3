#pragma once

#include <QImage>
#include <QWidget>

#include "ui/controls.h"

namespace ui::qt {

// The widget of a paint box. Its picture is drawn by the window's paint event outside of
// Qt's own painting; Qt's painting only copies the last picture. The boxes the painting asks
// for are shown once its picture is.
class PaintBoxWidget : public QWidget {
 public:
  PaintBoxWidget(ui::PaintBox& box, QWidget* parent);

  // Draws the picture again soon.
  void Invalidate();
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // A window shown again shows what its paint event draws now, not its last picture.
  void showEvent(QShowEvent* event) override;
  // The ticks of the context menu's commands as they stand when it opens.
  bool event(QEvent* event) override;

 private:
  void Render();

  ui::PaintBox& box_;
  QImage picture_;
  QImage spare_;
  bool pending_ = false;
  bool rendering_ = false;
  bool again_ = false;
};

}  // namespace ui::qt
