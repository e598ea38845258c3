#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "ui/controls.h"

namespace ui {

// Where a control stands in its parent; without a size, a label that sizes itself to its
// caption.
struct Place {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// A control as a window's design lays it out: its text (a label's or a button's caption, an
// edit's first text), its place, its hint, and whether it shows at first. Without a place, the
// control stays where it is, as when a window derived from another only recaptions it.
class Layout {
 public:
  template <class C>
  Layout(C& control, std::string text, Place place, std::string hint = {}, bool shown = true)
      : control_(control),
        setText_([&control](std::string t) { SetDesignedText(control, std::move(t)); }),
        text_(std::move(text)),
        place_(place),
        hint_(std::move(hint)),
        shown_(shown) {}
  template <class C>
  Layout(C& control, std::string text) : Layout(control, std::move(text), Place{}) {
    placed_ = false;
  }

  void Apply() const;

 private:
  static void SetDesignedText(Label& label, std::string text) { label.SetCaption(std::move(text)); }
  static void SetDesignedText(Button& button, std::string text) {
    button.SetCaption(std::move(text));
  }
  static void SetDesignedText(Edit& edit, std::string text) { edit.SetText(std::move(text)); }
  static void SetDesignedText(CheckBox& box, std::string text) { box.SetCaption(std::move(text)); }
  static void SetDesignedText(Control&, const std::string&) {}

  Control& control_;
  std::function<void(std::string)> setText_;
  std::string text_;
  Place place_;
  bool placed_ = true;
  std::string hint_;
  bool shown_;
};

// Lays the controls out, one after the other.
void LayOut(std::initializer_list<Layout> layout);

// Gives the controls their tab order, one after the other from the first.
void TabOrder(std::initializer_list<std::reference_wrapper<Control>> controls);

}  // namespace ui
