#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/control.h"
#include "ui/font.h"

namespace ui {

class Application;
class FormPeer;
class MainMenu;

// A window. A window class derives from Form and owns its controls as members:
//
//   class TFCalculPoly : public ui::Form {
//    public:
//     TFCalculPoly();
//     ui::Button BtCalBrut{*this, "BtCalBrut"};
//     ui::Panel PanTest{*this, "PanTest"};
//     ui::Edit EdF1{PanTest, "EdF1"};
//     virtual void FormActivate();
//     ...
//   };
//
// The constructor sets the designed captions, bounds and hints and connects the events to
// member functions: OnActivate = [this] { FormActivate(); }. A derived window replaces a
// handler by overriding the virtual member function (or by assigning the event again).
//
// Every event reaches its handler through the application, which shows in the general
// error box whatever the handler lets escape. A form must not outlive the application.
class Form : public Container {
 public:
  Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form();

  Application& App() const { return app_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

  // The client area excludes the frame and the menu bar.
  int ClientWidth() const override { return clientWidth_; }
  int ClientHeight() const override { return clientHeight_; }
  // Resizing a shown form keeps its anchored controls in place and raises OnResize.
  void SetClientSize(int width, int height);

  // Where the frame is placed on the screen; unset, the backend chooses.
  void SetPosition(int left, int top);
  bool HasPosition() const { return hasPosition_; }
  // Shown beside the window it is opened from, where the screen has room, rather than where
  // designed; the frame stays within the screen either way.
  void SetBesideOwner(bool beside) { besideOwner_ = beside; }
  bool BesideOwner() const { return besideOwner_; }
  int Left() const { return left_; }
  int Top() const { return top_; }

  const ui::Font& Font() const override { return font_; }
  void SetFont(ui::Font font);

  MainMenu* Menu() const { return menu_; }

  bool Visible() const { return visible_; }

  // Shows the form modally; returns once it has closed (OnClose has run and it is hidden).
  void ShowModal();
  // Shows the form without waiting.
  void Show();
  // Asks the form to close. A modal form closes when its own modal loop gets control
  // again, that is at once from its own events, or after the modal windows shown over it
  // have closed; a form shown with Show() closes at once; closing the main form ends
  // the application.
  void Close();
  // Hides the form; a modal form stays modal until it is closed.
  void Hide();
  // What the user's Escape and the close box of the frame do: closes the form unless
  // OnCloseQuery keeps it open.
  void CloseByUser();

  // The control that has the focus, or last had it while the form was shown; may be null.
  // When it is hidden or disabled on a shown form the focus goes on to the next tab stop,
  // without an exit event.
  WinControl* ActiveControl() const { return activeControl_; }
  // Moves the focus to control. On a shown form, the control that had the focus gets its
  // OnExit first; what OnExit raises propagates to the caller and the focus stays. A
  // control that cannot take the focus (hidden or disabled) is ignored. On a hidden form
  // it only becomes the control that gets the focus when the form is shown.
  void SetFocus(WinControl& control);

  // A key that acts wherever the focus is in the form, before the control that has the focus
  // sees it: a key code of OnKeyDown, or Ctrl(key). No action removes the shortcut.
  void SetShortcut(int key, std::function<void()> action);

  std::function<void()> OnCreate;    // see MakeForm
  std::function<void()> OnShow;      // each time the form is shown, before OnActivate
  std::function<void()> OnActivate;  // when shown, and when a box or window over it closes
  std::function<void()> OnClose;
  // Asked before the user closes the form (CloseByUser); false keeps it open.
  std::function<bool()> OnCloseQuery;
  std::function<void()> OnDestroy;  // see MakeForm
  std::function<void()> OnResize;   // when first shown and whenever its client size changes
  // A file dropped on the form, by its path; a form without it takes no drop.
  std::function<void(const std::string& path)> OnFileDrop;

  // The native side, created by the backend when the form is first shown; null before, or
  // with a backend that has none.
  FormPeer* Peer() const { return peer_.get(); }

 private:
  friend class Application;
  friend class Control;
  friend class MainMenu;
  Application& app_;
  std::unique_ptr<FormPeer> peer_;
  std::string caption_;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  int left_ = 0;
  int top_ = 0;
  bool hasPosition_ = false;
  bool besideOwner_ = false;
  ui::Font font_;
  MainMenu* menu_ = nullptr;
  bool visible_ = false;
  bool modal_ = false;
  bool closeRequested_ = false;
  bool shownBefore_ = false;
  bool activating_ = false;
  WinControl* activeControl_ = nullptr;
  WinControl* exiting_ = nullptr;
  std::map<int, std::function<void()>> shortcuts_;
};

// The controls Tab goes through, in tab order: those that can take the focus.
std::vector<WinControl*> TabStops(const Form& form);

// The control after from in the tab order of form, coming round to the first, that can take the
// focus; null for none.
WinControl* NextTabStop(const Form& form, const WinControl& from);

// Frees a form the way the application does: OnDestroy runs (through the application)
// while the whole window still exists, then the object is deleted.
struct FormDeleter {
  void operator()(Form* form) const;
};

template <class T>
using FormPtr = std::unique_ptr<T, FormDeleter>;

// Runs OnCreate through the application.
void RunOnCreate(Form& form);

// Creates a window and runs its OnCreate once it is fully constructed. Freeing the pointer
// (reset, or its end) runs OnDestroy first.
template <class T, class... Args>
FormPtr<T> MakeForm(Args&&... args) {
  FormPtr<T> form(new T(std::forward<Args>(args)...));
  RunOnCreate(*form);
  return form;
}

}  // namespace ui
