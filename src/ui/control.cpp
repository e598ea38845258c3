/*
 * Keeps the state of controls and passes changes on to the form's native side: a setter stores its
 * value, then Changed() names the property to the peer, or does nothing while the form has none.
 * Visibility, enabling and font are worked out on each call by walking up the parents. Sizes
 * travel down instead: SetBounds() on a container calls Realign(), which calls SetBounds() on its
 * children. Hiding, disabling or destroying a control also updates the form's activeControl_.
 */
#include "ui/control.h"

#include <algorithm>

#include "ui/application.h"
#include "ui/backend.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace ui {

namespace {

// Climbs from inner through its parents, so a control contains itself; a null inner gives false.
bool Contains(const Control& outer, const Control* inner) {
  for (const Control* c = inner; c != nullptr; c = c->Parent().AsControl()) {
    if (c == &outer) return true;
  }
  return false;
}

}  // namespace

// The number comes from the parent's own counter, so the children of each panel start again at 0.
Control::Control(Container& parent, std::string name)
    : parent_(parent),
      form_(parent.OwnerForm()),
      name_(std::move(name)),
      tabOrder_(parent.nextTabOrder_++) {
  parent.Add(*this);
}

Control::~Control() {
  // Cleared so that the form keeps no pointer to a destroyed control. The parent must still exist
  // here, since the control removes itself from its list.
  if (Contains(*this, form_.activeControl_)) form_.activeControl_ = nullptr;
  parent_.Remove(*this);
}

void Control::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const int oldWidth = width_;
  const int oldHeight = height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed(Property::Bounds);
  if (auto* container = dynamic_cast<Container*>(this)) {
    // Until the form's flag is set, the new size is passed as the old one, so that a first layout
    // does not count as a resize to be shared out among anchored children.
    if (form_.shownBefore_) {
      container->Realign(oldWidth, oldHeight);
    } else {
      container->Realign(width, height);
    }
  }
}

void Control::SetPosition(int left, int top) { SetBounds(left, top, width_, height_); }
void Control::SetWidth(int width) { SetBounds(left_, top_, width, height_); }
void Control::SetHeight(int height) { SetBounds(left_, top_, width_, height); }

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // Runs after the flag has changed, so CanFocus() is already false for this control and what it
  // holds.
  if (!visible) DropFocusWithin();
  Changed(Property::Visible);
}

bool Control::VisibleInParents() const {
  const Control* panel = parent_.AsControl();
  return visible_ && (panel == nullptr || panel->VisibleInParents());
}

bool Control::Showing() const { return VisibleInParents() && form_.Visible(); }

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled) DropFocusWithin();
  Changed(Property::Enabled);
}

bool Control::EnabledInParents() const {
  const Control* panel = parent_.AsControl();
  return enabled_ && (panel == nullptr || panel->EnabledInParents());
}

void Control::SetHint(std::string hint) {
  if (hint == hint_) return;
  hint_ = std::move(hint);
  Changed(Property::Hint);
}

void Control::SetDescription(std::string description) {
  description_ = std::move(description);
  Changed(Property::Hint);
}

void Control::SetTabOrder(int tabOrder) { tabOrder_ = tabOrder; }

const ui::Font& Control::Font() const { return font_ ? *font_ : parent_.Font(); }

void Control::SetFont(ui::Font font) {
  font_ = std::move(font);
  Changed(Property::Font);
}

void Control::SetAnchors(ui::Anchors anchors) {
  anchors_ = anchors;
  Changed(Property::Style);
}

// A control that can no longer hold the focus loses it without its exit event.
void Control::DropFocusWithin() {
  WinControl* lost = form_.activeControl_;
  if (!Contains(*this, lost)) return;
  // On a form that is not visible no successor is sought and the focus becomes null.
  form_.activeControl_ = form_.Visible() ? NextTabStop(form_, *lost) : nullptr;
  if (FormPeer* peer = form_.Peer()) peer->FocusChanged(form_.activeControl_);
}

void Control::Changed(Property property) {
  if (FormPeer* peer = form_.Peer()) peer->ControlChanged(*this, property);
}

bool WinControl::CanFocus() const { return VisibleInParents() && EnabledInParents(); }

bool WinControl::Focused() const { return OwnerForm().ActiveControl() == this; }

void WinControl::SetFocus() { OwnerForm().SetFocus(*this); }

void Container::Add(Control& control) { controls_.push_back(&control); }

void Container::Remove(Control& control) { std::erase(controls_, &control); }

void Container::Realign(int oldWidth, int oldHeight) {
  const int dw = ClientWidth() - oldWidth;
  const int dh = ClientHeight() - oldHeight;
  for (Control* c : controls_) {
    if (dynamic_cast<StatusBar*>(c) != nullptr) {
      c->SetBounds(0, ClientHeight() - c->Height(), ClientWidth(), c->Height());
      continue;
    }
    const ui::Anchors& a = c->Anchors();
    int left = c->Left();
    int top = c->Top();
    int width = c->Width();
    int height = c->Height();
    // With both edges anchored the control stretches, with the right one alone it moves: if the
    // client width goes from 300 to 340, a width of 100 becomes 140, or a left of 50 becomes 90.
    if (a.right) (a.left ? width : left) += dw;
    if (a.bottom) (a.top ? height : top) += dh;
    c->SetBounds(left, top, width, height);
  }
}

}  // namespace ui
