/*
 * Stores a window's properties and passes changes to the native peer once there is one; before
 * that they just wait in the members. Showing, closing and focus are handed to the application,
 * which also runs the create and destroy handlers.
 */
#include "ui/form.h"

#include "ui/application.h"
#include "ui/backend.h"

namespace ui {

Form::Form() : Container(*this), app_(Application::Current()) {}

Form::~Form() { app_.FormDestroyed(*this); }

void Form::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  if (peer_) peer_->FormChanged(FormProperty::Caption);
}

void Form::SetClientSize(int width, int height) {
  if (width == clientWidth_ && height == clientHeight_) return;
  // The old size is kept because the application gets it after the members have changed.
  const int oldWidth = clientWidth_;
  const int oldHeight = clientHeight_;
  clientWidth_ = width;
  clientHeight_ = height;
  if (peer_) peer_->FormChanged(FormProperty::ClientSize);
  app_.ClientSizeChanged(*this, oldWidth, oldHeight);
}

void Form::SetPosition(int left, int top) {
  left_ = left;
  top_ = top;
  // A separate flag, since 0, 0 is a valid position.
  hasPosition_ = true;
  if (peer_) peer_->FormChanged(FormProperty::Position);
}

void Form::SetFont(ui::Font font) {
  font_ = std::move(font);
  if (peer_) peer_->FormChanged(FormProperty::Font);
}

void Form::ShowModal() { app_.ShowModal(*this); }
void Form::Show() { app_.Show(*this); }
void Form::Close() { app_.Close(*this); }
void Form::Hide() { app_.Hide(*this); }
void Form::CloseByUser() {
  // Close() called directly does not ask OnCloseQuery.
  if (!OnCloseQuery || OnCloseQuery()) Close();
}
void Form::SetFocus(WinControl& control) { app_.MoveFocus(*this, &control); }

void Form::SetShortcut(int key, std::function<void()> action) {
  if (action)
    shortcuts_[key] = std::move(action);
  else
    shortcuts_.erase(key);
}

void FormDeleter::operator()(Form* form) const {
  // Must precede the delete, as the handler may use members of the derived window.
  form->App().Dispatch(form->OnDestroy);
  delete form;
}

void RunOnCreate(Form& form) { form.App().Dispatch(form.OnCreate); }

}  // namespace ui
