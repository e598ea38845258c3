/*
 * Carries the user's actions to the forms and their controls, and keeps track of which form is
 * active and which control has the focus. Where a User function moves the focus, it runs the
 * control's handler only if the focus arrived. Dispatch shows a handler's exception in an error
 * box, or ends quietly on a cancellation. Forms shown plainly are listed in showing order and
 * modal ones stacked; from these ActiveForm finds the owner of the next window and the form to
 * activate when one goes away. A single Application exists at a time, and the free functions at
 * the end work through it.
 */
#include "ui/application.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "data/errors.h"
#include "ui/control_kinds.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/scope_exit.h"

namespace ui {

namespace {

Application* current = nullptr;

// The tab stops in tab order, panels entered where they stand: those the focus can reach, or
// all of them.
void CollectTabStops(const Container& container, std::vector<WinControl*>& stops,
                     bool reachable = true) {
  std::vector<Control*> children = container.Controls();
  std::stable_sort(children.begin(), children.end(), [](const Control* a, const Control* b) {
    return a->TabOrder() < b->TabOrder();
  });
  for (Control* child : children) {
    if (auto* control = dynamic_cast<WinControl*>(child)) {
      if (!reachable || control->CanFocus()) stops.push_back(control);
    } else if (auto* panel = dynamic_cast<Panel*>(child);
               panel && (!reachable || panel->VisibleInParents())) {
      CollectTabStops(*panel, stops, reachable);
    }
  }
}

void SetActive(Form& form, WinControl* control, WinControl*& active) {
  active = control;
  if (FormPeer* peer = form.Peer()) peer->FocusChanged(control);
}

}  // namespace

std::vector<WinControl*> TabStops(const Form& form) {
  std::vector<WinControl*> stops;
  CollectTabStops(form, stops);
  return stops;
}

WinControl* NextTabStop(const Form& form, const WinControl& from) {
  std::vector<WinControl*> stops;
  // Stops out of reach are collected too, since from may itself be disabled or hidden and its
  // place is still needed. With A B C D and from C, the rotation gives C D A B, and the search
  // tries D, A, then B.
  CollectTabStops(form, stops, false);
  const auto at = std::find(stops.begin(), stops.end(), &from);
  if (at == stops.end()) return nullptr;
  std::rotate(stops.begin(), at, stops.end());
  const auto next = std::find_if(stops.begin() + 1, stops.end(),
                                 [](const WinControl* stop) { return stop->CanFocus(); });
  return next == stops.end() ? nullptr : *next;
}

Application::Application(Backend& backend) : backend_(backend) {
  // A constructor that throws never runs its destructor, so the refusal leaves the first
  // application in place.
  if (current != nullptr) throw std::logic_error("there is already an application");
  current = this;
}

Application::~Application() { current = nullptr; }

Application& Application::Current() {
  if (current == nullptr) throw std::logic_error("no application");
  return *current;
}

void Application::Run(Form& mainForm) {
  mainForm_ = &mainForm;
  Show(mainForm);
  backend_.RunLoop([&] { return terminated_ || !mainForm.Visible(); });
  terminated_ = true;
}

void Application::Terminate() { terminated_ = true; }

Form* Application::ActiveForm() const {
  if (!modalStack_.empty()) return modalStack_.back();
  // Hidden forms stay in shown_, so the search goes from the latest back to one still visible; a
  // modal form comes before all of these.
  const auto shown = std::find_if(shown_.rbegin(), shown_.rend(),
                                  [](const Form* form) { return form->Visible(); });
  return shown == shown_.rend() ? nullptr : *shown;
}

void Application::ShowPrintPreview(const PageDocument& document) {
  backend_.ShowPrintPreview(ActiveForm(), document);
  Reactivate();
}

BoxAnswer Application::ShowBox(const Box& box) {
  BoxAnswer answer = backend_.ShowBox(ActiveForm(), box);
  Reactivate();
  return answer;
}

std::optional<std::string> Application::AskOpenFileName(const OpenFileDialog& dialog) {
  std::optional<std::string> path = backend_.AskOpenFileName(ActiveForm(), dialog);
  Reactivate();
  return path;
}

void Application::Work(StatusBar& bar, const std::function<void(WorkProgress&)>& work) {
  WorkProgress progress;
  const std::string before = bar.SimpleText();
  std::string shown;
  // Runs even when the work throws, and restores the old text only if the bar still shows the last
  // one written here; a text set by something else stands.
  const ScopeExit restore([&] {
    if (!shown.empty() && bar.SimpleText() == shown) bar.SetSimpleText(before);
  });
  backend_.RunWork([&] { work(progress); },
                   [&] {
                     std::string text = progress.Text();
                     if (text.empty() || text == shown) return;
                     bar.SetSimpleText(text);
                     shown = std::move(text);
                   });
}

void Application::InWindows(const std::function<void()>& action) { backend_.InWindows(action); }

// Returns true for an empty handler as for one that ends normally, so callers can go on to their
// next step. EAnnuler stops the action without a box; exceptions not derived from std::exception
// pass through.
bool Application::Dispatch(const std::function<void()>& handler) {
  if (!handler) return true;
  try {
    handler();
    return true;
  } catch (const EAnnuler&) {
    return false;
  } catch (const std::exception& error) {
    ShowError(error);
    return false;
  }
}

void Application::ShowError(const std::exception& error) { ui::ErrorBox(ErrorBoxText(error)); }

bool Application::UserFocus(WinControl& control) {
  if (!control.CanFocus()) return false;
  Form& form = control.OwnerForm();
  // Success means the control really has the focus: the exit handler of the old one may have
  // thrown or sent the focus elsewhere.
  return Dispatch([&] { MoveFocus(form, &control); }) && form.ActiveControl() == &control;
}

void Application::UserTab(Form& form, bool backwards) {
  std::vector<WinControl*> stops;
  CollectTabStops(form, stops);
  if (stops.empty()) return;
  // Reversing lets one search serve both ways. With A B C and A active, going backwards gives C B
  // A; A is last, so the focus wraps to C. An active control not in the list leads to the first
  // stop.
  if (backwards) std::reverse(stops.begin(), stops.end());
  auto next = std::find(stops.begin(), stops.end(), form.ActiveControl());
  next = (next == stops.end() || next + 1 == stops.end()) ? stops.begin() : next + 1;
  UserFocus(**next);
}

void Application::UserClick(Button& button) {
  if (UserFocus(button)) Dispatch(button.OnClick);
}

void Application::UserClickItem(ListBox& list, int index) {
  if (!UserFocus(list)) return;
  // The index is set through Dispatch as well, so a failure there shows its box and OnClick is not
  // run.
  if (Dispatch([&] { list.SetItemIndex(index); })) Dispatch(list.OnClick);
}

void Application::UserClickCheck(CheckBox& box) {
  if (!UserFocus(box)) return;
  if (Dispatch([&] { box.SetChecked(!box.Checked()); })) Dispatch(box.OnClick);
}

void Application::UserChooseItem(ComboBox& box, int index) {
  if (!UserFocus(box)) return;
  if (Dispatch([&] { box.SetItemIndex(index); })) Dispatch(box.OnChange);
}

void Application::UserKeyDown(WinControl& control, int key) {
  if (const auto keyDown = KindOf(control).keyDown) keyDown(*this, control, key);
}

// The form's own shortcuts win over its menu's, and these over the application's. True means that
// the key was taken, even if the handler failed or the menu item is disabled.
bool Application::UserShortcut(Form& form, int key) {
  auto found = form.shortcuts_.find(key);
  if (found == form.shortcuts_.end() && form.Menu() != nullptr) {
    if (MenuItem* item = ItemWithShortcut(*form.Menu(), key)) {
      ChooseWithShortcut(*item);
      return true;
    }
  }
  if (found == form.shortcuts_.end()) {
    found = shortcuts_.find(key);
    if (found == shortcuts_.end()) return false;
  }
  // A copy: the action may replace the shortcuts, or free the form.
  const std::function<void()> action = found->second;
  Dispatch(action);
  return true;
}

void Application::SetShortcut(int key, std::function<void()> action) {
  if (action)
    shortcuts_[key] = std::move(action);
  else
    shortcuts_.erase(key);
}

void Application::UserClose(Form& form) {
  Dispatch([&] { form.CloseByUser(); });
}

void Application::UserOpenMenu(MenuItem& item) {
  if (item.Enabled()) Dispatch(item.OnOpen);
}

void Application::UserChooseMenu(MenuItem& item) {
  if (item.Enabled()) Dispatch(item.OnClick);
}

// As the user would choose it: each menu above it opens first; a disabled one stops it.
void Application::ChooseWithShortcut(MenuItem& item) {
  std::vector<MenuItem*> above;
  for (MenuItem* parent = item.Parent(); parent != nullptr; parent = parent->Parent())
    above.insert(above.begin(), parent);
  // Outermost first. Enabled is read as each menu is reached, because the OnOpen of the one above
  // may have changed it.
  for (MenuItem* parent : above) {
    if (!parent->Enabled() || !Dispatch(parent->OnOpen)) return;
  }
  UserChooseMenu(item);
}

void Application::UserResize(Form& form, int clientWidth, int clientHeight) {
  form.SetClientSize(clientWidth, clientHeight);
}

void Application::UserDropFile(Form& form, const std::string& path) {
  if (form.OnFileDrop) Dispatch([&] { form.OnFileDrop(path); });
}

void Application::Paint(PaintBox& box, Canvas& canvas) {
  if (!box.OnPaint) return;
  try {
    box.OnPaint(canvas);
  } catch (const EAnnuler&) {
  } catch (const std::exception& error) {
    // No box opens during painting: it waits for Painted. The text is made now, as the exception
    // is gone by then.
    AfterPaint([text = ErrorBoxText(error)] { ui::ErrorBox(text); });
  }
}

void Application::Painted() {
  // The list is emptied before its actions run, so one that calls AfterPaint adds to the next
  // round and not to the list being walked.
  for (const std::function<void()>& action : std::exchange(afterPaint_, {})) Dispatch(action);
}

void Application::AfterPaint(std::function<void()> action) {
  afterPaint_.push_back(std::move(action));
}

void Application::ShowModal(Form& form) {
  if (form.visible_ || form.modal_)
    throw RegressionsError("Impossible de rendre modale une fenêtre visible");
  form.modal_ = true;
  form.closeRequested_ = false;
  // Found before the form goes on the stack, or the form would be its own owner.
  Form* owner = ActiveForm();
  modalStack_.push_back(&form);
  {
    // Taken off the stack however the showing ends; the form below is activated only
    // when it ended normally.
    const ScopeExit unstack([&] {
      HideForm(form);
      form.modal_ = false;
      std::erase(modalStack_, &form);
    });
    ShowForm(form, owner);
    backend_.RunLoop([&] { return form.closeRequested_ || terminated_; });
    if (!terminated_) Dispatch(form.OnClose);
  }
  Reactivate();
}

void Application::Show(Form& form) {
  if (form.visible_) return;
  Form* owner = ActiveForm();
  // Shown again, a form moves to the end of the list, which ActiveForm takes as the latest.
  std::erase(shown_, &form);
  shown_.push_back(&form);
  ShowForm(form, owner);
}

void Application::Close(Form& form) {
  // A modal form is only asked to close: ShowModal's loop sees the request, then runs OnClose and
  // hides the form.
  if (form.modal_) {
    form.closeRequested_ = true;
    return;
  }
  // Called without Dispatch, so an exception from OnClose leaves the form open and goes to the
  // caller.
  if (form.OnClose) form.OnClose();
  HideForm(form);
  if (&form == mainForm_) Terminate();
  Reactivate();
}

void Application::Hide(Form& form) { HideForm(form); }

void Application::MoveFocus(Form& form, WinControl* control) {
  if (control != nullptr && !control->CanFocus()) return;
  WinControl* old = form.activeControl_;
  if (!form.visible_ || old == control) {
    SetActive(form, control, form.activeControl_);
    return;
  }
  // exiting_ names the control whose OnExit is running. If A's handler moves the focus to C, the
  // inner call finds A exiting and sets C without calling OnExit again; the outer call then sees C
  // active and gives up its own target. A handler that throws before moving anything leaves the
  // focus on A.
  if (old != nullptr && old != form.exiting_ && old->OnExit) {
    WinControl* outer = form.exiting_;
    form.exiting_ = old;
    const ScopeExit done([&] { form.exiting_ = outer; });
    old->OnExit();
    // The exit handler may have sent the focus elsewhere itself; that stands.
    if (form.activeControl_ != old) return;
  }
  SetActive(form, control, form.activeControl_);
}

void Application::ClientSizeChanged(Form& form, int oldWidth, int oldHeight) {
  if (form.shownBefore_) {
    form.Realign(oldWidth, oldHeight);
  } else {
    form.Realign(form.ClientWidth(), form.ClientHeight());
  }
  if (form.visible_) Dispatch(form.OnResize);
}

void Application::FormDestroyed(Form& form) {
  std::erase(shown_, &form);
  std::erase(modalStack_, &form);
  if (mainForm_ == &form) mainForm_ = nullptr;
}

void Application::ShowForm(Form& form, Form* owner) {
  if (!form.peer_) form.peer_ = backend_.CreatePeer(form);
  form.visible_ = true;
  if (form.peer_) form.peer_->Show(form.modal_, owner);
  FocusOnShow(form);
  const bool first = !form.shownBefore_;
  // Set before the handlers, so a size change made in OnShow counts as a change from the old size
  // in ClientSizeChanged.
  form.shownBefore_ = true;
  Dispatch(form.OnShow);
  if (first) Dispatch(form.OnResize);
  Activate(form);
}

void Application::HideForm(Form& form) {
  if (!form.visible_) return;
  form.visible_ = false;
  if (form.peer_) form.peer_->Hide();
}

// The control that had the focus gets it back, or else the first tab stop; no exit event.
void Application::FocusOnShow(Form& form) {
  WinControl* control = form.activeControl_;
  if (control == nullptr || !control->CanFocus()) {
    std::vector<WinControl*> stops;
    CollectTabStops(form, stops);
    control = stops.empty() ? nullptr : stops.front();
  }
  SetActive(form, control, form.activeControl_);
}

void Application::Activate(Form& form) {
  // A box opened by OnActivate ends in Reactivate, which would call OnActivate again without this
  // flag.
  if (form.activating_) return;
  form.activating_ = true;
  const ScopeExit done([&] { form.activating_ = false; });
  Dispatch(form.OnActivate);
}

void Application::Reactivate() {
  Form* form = ActiveForm();
  // The top of the modal stack may have been hidden, so its visibility is tested here.
  if (form != nullptr && form->visible_) Activate(*form);
}

namespace {

BoxAnswer Ask(BoxKind kind, BoxIcon icon, const std::string& text) {
  Application& application = Application::Current();
  return application.ShowBox({kind, icon, application.Title(), text, {}});
}

}  // namespace

void ShowMessage(const std::string& text) { Ask(BoxKind::Message, BoxIcon::None, text); }
void Information(const std::string& text) { Ask(BoxKind::Message, BoxIcon::Information, text); }
void Warning(const std::string& text) { Ask(BoxKind::Message, BoxIcon::Warning, text); }
void ErrorBox(const std::string& text) { Ask(BoxKind::Message, BoxIcon::Error, text); }

bool Confirm(const std::string& text, BoxIcon icon) {
  return Ask(BoxKind::Confirm, icon, text).accepted;
}

std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                    const std::string& initial) {
  const BoxAnswer answer =
      Application::Current().ShowBox({BoxKind::Input, BoxIcon::None, caption, prompt, initial});
  // No value means the box was not accepted, which differs from accepting an empty text.
  if (!answer.accepted) return std::nullopt;
  return answer.text;
}

void ShowPrintPreview(const PageDocument& document) {
  Application::Current().ShowPrintPreview(document);
}

std::optional<std::string> AskOpenFileName(const OpenFileDialog& dialog) {
  return Application::Current().AskOpenFileName(dialog);
}

void CopyToClipboard(const std::string& text) {
  Application::Current().GetBackend().SetClipboardText(text);
}

std::string ClipboardText() { return Application::Current().GetBackend().ClipboardText(); }

}  // namespace ui
