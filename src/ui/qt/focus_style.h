#pragma once

#include <QProxyStyle>

namespace ui::qt {

// The application's style with a focus that the eye finds at once: the control that has the
// focus, and the focused item of a list, are framed in two pixels of the highlight colour.
class FocusStyle : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  // Alt alone moves into the menu bar, and the letters that reach an item are underlined.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override;
};

}  // namespace ui::qt
