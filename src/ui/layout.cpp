/*
 * Applies a window's design to its controls one Layout at a time, in list order, and numbers their
 * tab order from 0.
 */
#include "ui/layout.h"

namespace ui {

void Layout::Apply() const {
  if (!text_.empty()) setText_(text_);
  // A size is left out only when both measures are 0.
  if (placed_ && place_.width == 0 && place_.height == 0)
    control_.SetPosition(place_.left, place_.top);
  else if (placed_)
    control_.SetBounds(place_.left, place_.top, place_.width, place_.height);
  if (!hint_.empty()) control_.SetHint(hint_);
  if (!shown_) control_.Hide();
}

void LayOut(std::initializer_list<Layout> layout) {
  for (const Layout& control : layout) control.Apply();
}

void TabOrder(std::initializer_list<std::reference_wrapper<Control>> controls) {
  int order = 0;
  for (Control& control : controls) control.SetTabOrder(order++);
}

}  // namespace ui
