#pragma once

namespace ui {

class Button;
class Canvas;
class Form;
class ListBox;
class MenuItem;
class PaintBox;
class WinControl;

// What the user does, as the backends report it to the application (Application::Input()),
// so that focus, exit events and activation follow the same rules under every backend; and
// the painting of paint boxes, which the backends ask for.
class UserInput {
 public:
  // The user puts the focus on control (a click, or Tab); false if an OnExit refused it.
  virtual bool UserFocus(WinControl& control) = 0;
  // Moves the focus to the next (or previous) tab stop of the form.
  virtual void UserTab(Form& form, bool backwards) = 0;
  // A click on a button: the focus goes to it, then OnClick.
  virtual void UserClick(Button& button) = 0;
  // A click on an item of a list: the focus goes to the list, the item is selected, then
  // OnClick.
  virtual void UserClickItem(ListBox& list, int index) = 0;
  // A key pressed in the control that has the focus: OnKeyDown of an edit; Enter on a
  // button clicks it; in a list, the keys of ListBox.
  virtual void UserKeyDown(WinControl& control, int key) = 0;
  // The close box of the form's frame.
  virtual void UserClose(Form& form) = 0;
  virtual void UserOpenMenu(MenuItem& item) = 0;
  virtual void UserChooseMenu(MenuItem& item) = 0;
  // The user resized the form to this client size.
  virtual void UserResize(Form& form, int clientWidth, int clientHeight) = 0;
  // The backend paints a paint box on canvas (cleared to the window's colour already), then
  // calls Painted() once it has done with the canvas. An error escaping the painting is shown
  // then: a box shown inside a painting would have the picture painted again under it.
  virtual void Paint(PaintBox& box, Canvas& canvas) = 0;
  virtual void Painted() = 0;

 protected:
  ~UserInput() = default;
};

}  // namespace ui
