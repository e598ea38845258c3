/*
 * Paints a focus frame over the base style's line edit frames and push buttons, and in place of
 * its focus rectangle; the rest goes to the base style, except two menu hints.
 */
#include "ui/qt/focus_style.h"

#include <QPainter>
#include <QStyleOption>

namespace ui::qt {

namespace {

void DrawFocusFrame(const QStyleOption& option, QPainter& painter, const QRect& rect) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Taken from the Active group, so the colour stays the same in an inactive window.
  QPen pen(option.palette.color(QPalette::Active, QPalette::Highlight), 2);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // The pen reaches one pixel either side of its path: for a width of 100 the path runs from 1 to
  // 99 and the paint from 0 to 100, inside rect.
  painter.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
  painter.restore();
}

bool HasFocus(const QStyleOption& option) { return option.state.testFlag(QStyle::State_HasFocus); }

}  // namespace

void FocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
  if (element == PE_FrameFocusRect) return DrawFocusFrame(*option, *painter, option->rect);
  QProxyStyle::drawPrimitive(element, option, painter, widget);
  if (element == PE_FrameLineEdit && HasFocus(*option))
    DrawFocusFrame(*option, *painter, option->rect);
}

void FocusStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
  // The base paints first, or the button would cover the frame.
  QProxyStyle::drawControl(element, option, painter, widget);
  if (element == CE_PushButton && HasFocus(*option))
    DrawFocusFrame(*option, *painter, option->rect.adjusted(1, 1, -1, -1));
}

int FocusStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
  if (hint == SH_MenuBar_AltKeyNavigation || hint == SH_UnderlineShortcut) return 1;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace ui::qt
