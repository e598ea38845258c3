#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/font.h"

namespace ui {

class Container;
class Form;

// What changed on a control, so that the native side updates only that.
enum class Property {
  Caption,     // label or button caption, status bar text
  Text,        // edit text
  Lines,       // memo lines replaced
  LinesAdded,  // memo lines appended
  TopLine,     // the memo line shown at the top
  Items,       // list items
  ItemIndex,
  Bounds,
  Visible,
  Enabled,
  Hint,
  Font,
  Style,    // scroll bar, word wrap, anchors
  Picture,  // a paint box must be painted again
  Checked,  // a check box ticked or cleared
};

// Which edges of its parent a control keeps its distance to when the parent is resized.
struct Anchors {
  bool left = true;
  bool top = true;
  bool right = false;
  bool bottom = false;
};

// A control of a form: plain data the window sets and reads. The native side, if any,
// follows every change. Controls are members of their window class and register with
// their parent (the form or a panel) when constructed; tab order follows construction
// order unless set.
class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  const std::string& Name() const { return name_; }
  Container& Parent() const { return parent_; }
  Form& OwnerForm() const { return form_; }

  // Position relative to the parent's client area, in pixels.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);
  void SetPosition(int left, int top);
  void SetWidth(int width);
  void SetHeight(int height);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible itself and through all its parents, on a visible form.
  bool Showing() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled itself and through all its parents.
  bool EnabledInParents() const;
  // Visible itself and through all its parents, whether the form is shown or not.
  bool VisibleInParents() const;

  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint);

  // What a screen reader calls a control that has no caption, hint or label before it to be
  // named by (see AccessibleName).
  const std::string& Description() const { return description_; }
  void SetDescription(std::string description);

  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int tabOrder);

  // The control's own font if it has one, otherwise its parent's.
  const ui::Font& Font() const;
  void SetFont(ui::Font font);

  const ui::Anchors& Anchors() const { return anchors_; }
  void SetAnchors(ui::Anchors anchors);

 protected:
  Control(Container& parent, std::string name);
  // Tells the native side of the form what changed.
  void Changed(Property property);

 private:
  friend class Container;
  void DropFocusWithin();
  Container& parent_;
  Form& form_;
  std::string name_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  std::string hint_;
  std::string description_;
  int tabOrder_;
  std::optional<ui::Font> font_;
  ui::Anchors anchors_;
};

// A control that can take the focus. Leaving it for another control of the same form
// raises OnExit; an error escaping OnExit keeps the focus where it was.
class WinControl : public Control {
 public:
  std::function<void()> OnExit;

  // Visible and enabled through its parents: the focus can go here. The user can reach
  // it when its form is shown too.
  bool CanFocus() const;
  bool Focused() const;
  // Moves the focus of the form here (see Form::SetFocus).
  void SetFocus();

 protected:
  using Control::Control;
};

// Holds controls: a form or a panel. Its client area is where its children are placed.
class Container {
 public:
  const std::vector<Control*>& Controls() const { return controls_; }
  Form& OwnerForm() const { return form_; }
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  virtual const ui::Font& Font() const = 0;
  // The control this container is, when it is one (a panel); null for a form.
  virtual Control* AsControl() { return nullptr; }

 protected:
  explicit Container(Form& form) : form_(form) {}
  ~Container() = default;
  // Keeps the anchored and aligned children in place after the client area changed size.
  void Realign(int oldWidth, int oldHeight);

 private:
  friend class Control;
  void Add(Control& control);
  void Remove(Control& control);
  Form& form_;
  std::vector<Control*> controls_;
  int nextTabOrder_ = 0;
};

}  // namespace ui
