#pragma once

#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/page_document.h"

namespace ui {

class Button;
class CheckBox;
class ComboBox;
class Canvas;
class Control;
class Form;
class ListBox;
class MenuItem;
class PaintBox;
class StatusBar;
class WinControl;

// What a work tells of its progress, from the thread it runs on.
class WorkProgress {
 public:
  void Set(std::string text) {
    const std::lock_guard lock(mutex_);
    text_ = std::move(text);
  }
  std::string Text() const {
    const std::lock_guard lock(mutex_);
    return text_;
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

// What the backends report of what the user does, so that focus, exit events and activation
// follow the same rules under every backend. The Application answers it; a backend reaches it
// through Application::Input(), the forms never do.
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
  // A click on a check box: the focus goes to it, it turns over, then OnClick.
  virtual void UserClickCheck(CheckBox& box) = 0;
  // An item chosen in a drop-down list: the focus goes to it, the item is selected, then
  // OnChange.
  virtual void UserChooseItem(ComboBox& box, int index) = 0;
  // A key pressed in the control that has the focus: what its kind does with it (see
  // ControlKinds): Enter on a button clicks it, an edit's OnKeyDown, the keys of ListBox.
  virtual void UserKeyDown(WinControl& control, int key) = 0;
  // A key pressed in the form, before the control that has the focus sees it (key as
  // Form::SetShortcut names it); true when a shortcut of the form or of the application took
  // it, and then the control does not see it.
  virtual bool UserShortcut(Form& form, int key) = 0;
  // The close box of the form's frame.
  virtual void UserClose(Form& form) = 0;
  virtual void UserOpenMenu(MenuItem& item) = 0;
  virtual void UserChooseMenu(MenuItem& item) = 0;
  // The user resized the form to this client size.
  virtual void UserResize(Form& form, int clientWidth, int clientHeight) = 0;
  // A file dropped on the form: its OnFileDrop.
  virtual void UserDropFile(Form& form, const std::string& path) = 0;
  // The backend paints a paint box on canvas (cleared to the window's colour already), then
  // calls Painted() once it has done with the canvas. An error escaping the painting is shown
  // then: a box shown inside a painting would have the picture painted again under it.
  virtual void Paint(PaintBox& box, Canvas& canvas) = 0;
  virtual void Painted() = 0;

 protected:
  ~UserInput() = default;
};

// The application: its title, the modal stack, activation, the boxes and the general
// error box. There is one at a time (Current()); forms and the box functions below use it.
//
// Activation: a form's OnActivate runs when it is shown, and again whenever a modal
// window or a box over it closes (if it is still shown).
//
// Every event reaches its handler through Dispatch(), which shows what the handler lets
// escape in the general error box ("Regressions", error icon, OK, the error's text with a
// full stop added when its last byte sorts after "."). EAnnuler escapes silently.
class Application : private UserInput {
 public:
  explicit Application(Backend& backend);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  static Application& Current();
  Backend& GetBackend() const { return backend_; }

  // Boxes are captioned with the title.
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }

  // Shows the main form and processes events until it closes or Terminate() is called.
  void Run(Form& mainForm);
  void Terminate();
  bool Terminated() const { return terminated_; }
  // The form the user works in: the innermost modal form, else the last form shown
  // without a modal loop that is still visible; null if none.
  Form* ActiveForm() const;

  // A modal box over the active form (the box functions below show theirs here), and the
  // print preview.
  BoxAnswer ShowBox(const Box& box);
  std::optional<std::string> AskOpenFileName(const OpenFileDialog& dialog);
  void ShowPrintPreview(const PageDocument& document);

  // Runs a long work while the windows stay painted and drop what the user does; after half a
  // second the status bar shows the progress the work tells, and then the text it had again.
  // The work touches no control itself: what it shows goes through InWindows. What it raises
  // is raised here.
  void Work(StatusBar& bar, const std::function<void(WorkProgress&)>& work);
  void InWindows(const std::function<void()>& action);

  // Runs an event handler; false when it failed (its error has been shown, or it was
  // EAnnuler).
  bool Dispatch(const std::function<void()>& handler);
  // The general error box.
  void ShowError(const std::exception& error);

  // A key that acts in every form that has no shortcut of its own for it.
  void SetShortcut(int key, std::function<void()> action);

  // Runs action when the painting in progress has ended (at Painted()).
  void AfterPaint(std::function<void()> action);

  // What the backends call.
  UserInput& Input() { return *this; }

 private:
  // What the forms ask of the application.
  friend class Form;
  void ShowModal(Form& form);
  void Show(Form& form);
  void Close(Form& form);
  void Hide(Form& form);
  // Moves the focus within a form; the OnExit of the control that had it runs directly,
  // so that what it raises reaches the caller.
  void MoveFocus(Form& form, WinControl* control);
  void ClientSizeChanged(Form& form, int oldWidth, int oldHeight);
  void FormDestroyed(Form& form);

  bool UserFocus(WinControl& control) override;
  void UserTab(Form& form, bool backwards) override;
  void UserClick(Button& button) override;
  void UserClickItem(ListBox& list, int index) override;
  void UserClickCheck(CheckBox& box) override;
  void UserChooseItem(ComboBox& box, int index) override;
  void UserKeyDown(WinControl& control, int key) override;
  bool UserShortcut(Form& form, int key) override;
  void UserClose(Form& form) override;
  void UserOpenMenu(MenuItem& item) override;
  void UserChooseMenu(MenuItem& item) override;
  void ChooseWithShortcut(MenuItem& item);
  void UserResize(Form& form, int clientWidth, int clientHeight) override;
  void UserDropFile(Form& form, const std::string& path) override;
  void Paint(PaintBox& box, Canvas& canvas) override;
  void Painted() override;
  // owner: the form the user was in, which the shown form stays above.
  void ShowForm(Form& form, Form* owner);
  void HideForm(Form& form);
  void FocusOnShow(Form& form);
  void Activate(Form& form);
  void Reactivate();

  Backend& backend_;
  std::string title_;
  Form* mainForm_ = nullptr;
  bool terminated_ = false;
  std::vector<Form*> modalStack_;
  std::vector<Form*> shown_;  // forms shown with Show(), in the order shown
  std::vector<std::function<void()>> afterPaint_;
  std::map<int, std::function<void()>> shortcuts_;
};

// The boxes of the current application, captioned with its title.
void ShowMessage(const std::string& text);  // no icon
void Information(const std::string& text);
void Warning(const std::string& text);
void ErrorBox(const std::string& text);
// "Oui" and "Non": true for Oui.
bool Confirm(const std::string& text, BoxIcon icon = BoxIcon::Question);
// What a window that holds work not saved asks before the user closes it.
inline const std::string kAbandonnerModifications = "Abandonner les modifications ?";
// "OK" and "Annuler": the text typed, or nothing on Annuler.
std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                    const std::string& initial);
void ShowPrintPreview(const PageDocument& document);
// The open-file dialog: the path of the file chosen, or nothing when it was cancelled.
std::optional<std::string> AskOpenFileName(const OpenFileDialog& dialog);
// Puts text on the clipboard, for the user to paste elsewhere.
void CopyToClipboard(const std::string& text);
// The text on the clipboard, for a command that pastes it; empty when it holds none.
std::string ClipboardText();

}  // namespace ui
