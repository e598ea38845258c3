#pragma once

#include <string>
#include <vector>

#include "ui/test_backend.h"
#include "ui/ui.h"

namespace ui::test {

// What the user does, through the current application, as the real backend reports it.
// Every action checks that the user can reach its target: its form is the active one
// and the control is shown and enabled; otherwise the test fails and the scenario is
// abandoned (ScenarioAbort).
class User {
 public:
  // Clicks into control: the focus goes there (the control that had it gets its OnExit).
  void Focus(ui::WinControl& control);
  // Clicks into the edit, then replaces its text.
  void Type(ui::Edit& edit, std::string text);
  void Click(ui::Button& button);
  // Gives the focus to control, then presses the key there.
  // The key is first offered to the shortcuts of the form and of the application, as a
  // backend does (key as Form::SetShortcut names it).
  void PressKey(ui::WinControl& control, int key);
  // A key pressed in the form where its focus is: its active control, or the form itself.
  void PressKey(ui::Form& form, int key);
  void PressEnter(ui::WinControl& control) { PressKey(control, ui::kEnterKey); }
  // Tab, or Shift+Tab, in the active form.
  void Tab(bool backwards = false);
  void ClickItem(ui::ListBox& list, int index);
  // Clicks the item with this text.
  void ClickItem(ui::ListBox& list, const std::string& item);
  // Clicks the check box, which turns over.
  void Click(ui::CheckBox& box);
  // Chooses the item with this text in the drop-down list.
  void Choose(ui::ComboBox& box, const std::string& item);
  // Opens a top item of a menu.
  void OpenMenu(ui::MenuItem& item);
  // Opens the items above item, then chooses it.
  void Choose(ui::MenuItem& item);
  // The close box of the form's frame.
  void Close(ui::Form& form);
  void Resize(ui::Form& form, int clientWidth, int clientHeight);
  // Drops the file on the form.
  void DropFile(ui::Form& form, const std::string& path);
  // Paints the box as the backend would, and returns what was drawn; the boxes the painting
  // asked for come after it.
  std::vector<CanvasOp> Paint(ui::PaintBox& box);
  // The command of the box's context menu with this caption.
  void ChooseInPopup(ui::PaintBox& box, const std::string& caption);
  // Whether that command shows its tick as the menu would open now.
  bool TickedInPopup(ui::PaintBox& box, const std::string& caption);

 private:
  void RequireActive(ui::Form& form, const std::string& what);
  void RequireReachable(ui::Control& control);
};

}  // namespace ui::test
