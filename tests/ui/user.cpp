/*
 * Turns scripted user gestures into calls on the current application's input, after checking that
 * a person could make them at that moment. Actions on a control go through RequireReachable, those
 * on a window or a menu through RequireActive, while painting asks only that the box is showing. A
 * check that does not hold ends in Fail, which throws, so the input call after it is not made. No
 * state is kept here between calls: focus and the active form belong to the application, so the
 * order of the gestures matters.
 */
#include "ui/user.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ui::test {

namespace {

ui::Application& App() { return ui::Application::Current(); }

// Leaves by an exception in every case, so callers can use what they have just checked without a
// branch of their own. With another kind of backend the cast gives null, and the failure is still
// recorded and thrown.
[[noreturn]] void Fail(const std::string& message) {
  if (auto* backend = dynamic_cast<Backend*>(&App().GetBackend())) backend->Abandon(message);
  ADD_FAILURE() << message;
  throw ScenarioAbort{};
}

// The reference points into box.PopupMenu, so it lasts only while that menu is unchanged. Of two
// commands with one caption, the first is taken.
const ui::PopupCommand& PopupCommandOf(const ui::PaintBox& box, const std::string& caption) {
  for (const ui::PopupCommand& command : box.PopupMenu)
    if (command.caption == caption) return command;
  Fail(box.Name() + " has no command \"" + caption + "\" in its context menu");
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

void User::RequireActive(ui::Form& form, const std::string& what) {
  if (!form.Visible() || App().ActiveForm() != &form) {
    Fail("the user cannot reach " + what + ": its form " + Quoted(form.Caption()) +
         " is not the active window");
  }
}

void User::RequireReachable(ui::Control& control) {
  // The form comes first: a control in a window that is not active is reported for that, whatever
  // its own state.
  RequireActive(control.OwnerForm(), control.Name());
  if (!control.VisibleInParents()) Fail("the user cannot reach " + control.Name() + ": hidden");
  if (!control.EnabledInParents()) Fail("the user cannot reach " + control.Name() + ": disabled");
}

void User::Focus(ui::WinControl& control) {
  RequireReachable(control);
  App().Input().UserFocus(control);
}

void User::Type(ui::Edit& edit, std::string text) {
  RequireReachable(edit);
  // A refused focus leaves the text as it was and does not fail the test.
  if (App().Input().UserFocus(edit)) edit.SetText(std::move(text));
}

void User::Click(ui::Button& button) {
  RequireReachable(button);
  App().Input().UserClick(button);
}

void User::PressKey(ui::WinControl& control, int key) {
  RequireReachable(control);
  // Focus moves before the shortcuts are tried, so it stays on control even when a shortcut takes
  // the key and UserKeyDown is skipped.
  if (!App().Input().UserFocus(control)) return;
  if (!App().Input().UserShortcut(control.OwnerForm(), key))
    App().Input().UserKeyDown(control, key);
}

void User::PressKey(ui::Form& form, int key) {
  RequireActive(form, "the keyboard");
  if (App().Input().UserShortcut(form, key)) return;
  if (ui::WinControl* control = form.ActiveControl(); control != nullptr && control->CanFocus())
    App().Input().UserKeyDown(*control, key);
}

void User::Tab(bool backwards) {
  ui::Form* form = App().ActiveForm();
  if (form == nullptr) Fail("the user cannot press Tab: no window is shown");
  App().Input().UserTab(*form, backwards);
}

void User::ClickItem(ui::ListBox& list, int index) {
  RequireReachable(list);
  // The size is cast so that a negative index compares as signed. With 3 items, 0 to 2 pass and 3
  // fails.
  if (index < 0 || index >= static_cast<int>(list.Items().size())) {
    Fail(list.Name() + " has no item " + std::to_string(index));
  }
  App().Input().UserClickItem(list, index);
}

void User::Click(ui::CheckBox& box) {
  RequireReachable(box);
  App().Input().UserClickCheck(box);
}

void User::Choose(ui::ComboBox& box, const std::string& item) {
  RequireReachable(box);
  const auto& items = box.Items();
  const auto found = std::find(items.begin(), items.end(), item);
  if (found == items.end()) Fail(box.Name() + " does not list " + Quoted(item));
  App().Input().UserChooseItem(box, static_cast<int>(found - items.begin()));
}

// The text is looked up before the list is checked, so an unknown item in a hidden list is
// reported as not listed. The index overload then makes the reachability check.
void User::ClickItem(ui::ListBox& list, const std::string& item) {
  const auto& items = list.Items();
  const auto found = std::find(items.begin(), items.end(), item);
  if (found == items.end()) Fail(list.Name() + " does not list " + Quoted(item));
  ClickItem(list, static_cast<int>(found - items.begin()));
}

void User::OpenMenu(ui::MenuItem& item) {
  RequireActive(item.Menu().OwnerForm(), "the menu " + Quoted(item.Caption()));
  if (!item.Enabled()) Fail("the menu " + Quoted(item.Caption()) + " is disabled");
  App().Input().UserOpenMenu(item);
}

void User::Choose(ui::MenuItem& item) {
  std::vector<ui::MenuItem*> above;
  for (ui::MenuItem* parent = item.Parent(); parent != nullptr; parent = parent->Parent()) {
    // Inserting at the front turns the upward walk round: for an item under B, itself under A, the
    // list ends as A, B, and A is opened first.
    above.insert(above.begin(), parent);
  }
  for (ui::MenuItem* parent : above) OpenMenu(*parent);
  // Checked only once the menus above are open, so the state that counts is the one opening them
  // has left.
  RequireActive(item.Menu().OwnerForm(), "the menu item " + Quoted(item.Caption()));
  if (!item.Enabled()) Fail("the menu item " + Quoted(item.Caption()) + " is disabled");
  App().Input().UserChooseMenu(item);
}

void User::Close(ui::Form& form) {
  RequireActive(form, "the close box");
  App().Input().UserClose(form);
}

void User::DropFile(ui::Form& form, const std::string& path) {
  RequireActive(form, "a dropped file");
  App().Input().UserDropFile(form, path);
}

void User::Resize(ui::Form& form, int clientWidth, int clientHeight) {
  RequireActive(form, "the frame");
  App().Input().UserResize(form, clientWidth, clientHeight);
}

std::vector<CanvasOp> User::Paint(ui::PaintBox& box) {
  if (!box.Showing()) Fail(box.Name() + " is not shown, so it is not painted");
  RecordingCanvas canvas(box.Width(), box.Height());
  App().Input().Paint(box, canvas);
  App().Input().Painted();
  return canvas.Ops();
}

void User::ChooseInPopup(ui::PaintBox& box, const std::string& caption) {
  RequireReachable(box);
  App().Dispatch(PopupCommandOf(box, caption).onClick);
}

bool User::TickedInPopup(ui::PaintBox& box, const std::string& caption) {
  const ui::PopupCommand& command = PopupCommandOf(box, caption);
  // A command without a checked callback is a failure, not an unticked answer.
  if (!command.checked) Fail("\"" + caption + "\" in " + box.Name() + "'s menu shows no tick");
  return command.checked();
}

}  // namespace ui::test
