#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/page_document.h"
#include "ui/picture.h"

namespace ui {

class Form;
class MenuItem;

enum class BoxIcon { None, Information, Warning, Error, Question };
enum class BoxKind {
  Message,  // one button "OK"
  Confirm,  // "Oui" and "Non"
  Input,    // a prompt over a text field, "OK" and "Annuler"
};

// A modal box. Texts may hold "\r\n", a line break.
struct Box {
  BoxKind kind = BoxKind::Message;
  BoxIcon icon = BoxIcon::None;
  std::string caption;
  std::string text;     // the message, the question, or the input box's prompt
  std::string initial;  // input box: the text the field starts with
};

struct BoxAnswer {
  bool accepted = true;  // "OK" or "Oui"
  std::string text;      // input box: the text of the field
};

// An open-file dialog: its caption and the kinds of file it offers, such as
// "Tableaux (*.csv *.txt)", the first chosen at first.
struct OpenFileDialog {
  std::string caption;
  std::vector<std::string> filters;
};

// A save-file dialog: its caption, the file name it proposes, and the kinds of file it
// offers, such as "Image PNG (*.png)", the first chosen at first.
struct SaveFileDialog {
  std::string caption;
  std::string fileName;
  std::vector<std::string> filters;
};

enum class FormProperty { Caption, ClientSize, Position, Font };

// The native side of one form and of its controls and menu. The layer tells it every
// change of the model; the native side reports what the user does to the Application.
class FormPeer {
 public:
  virtual ~FormPeer() = default;

  // owner: the form it was opened from, which it stays above and is centred on when it has
  // no position of its own; null for none.
  virtual void Show(bool modal, Form* owner) = 0;
  virtual void Hide() = 0;
  virtual void FormChanged(FormProperty property) = 0;
  virtual void ControlChanged(Control& control, Property property) = 0;
  virtual void MenuChanged(MenuItem& item) = 0;
  // The form's focus moved to control (null: no control has it).
  virtual void FocusChanged(WinControl* control) = 0;
};

// What differs between the real windows and the tests.
class Backend {
 public:
  virtual ~Backend() = default;

  // The native side of a form, created when the form is first shown; null for none.
  virtual std::unique_ptr<FormPeer> CreatePeer(Form& form) = 0;
  // Processes the user's actions until done() is true; a modal showing runs in it.
  virtual void RunLoop(const std::function<bool()>& done) = 0;
  // Shows a modal box over owner (null: no form is shown) and returns how it was answered.
  virtual BoxAnswer ShowBox(Form* owner, const Box& box) = 0;
  // Shows the document in a modal print preview, from which the user prints.
  virtual void ShowPrintPreview(Form* owner, const PageDocument& document) = 0;
  // Puts a UTF-8 text on the system clipboard, lines ended by "\n".
  virtual void SetClipboardText(const std::string& text) = 0;
  // The UTF-8 text on the system clipboard; empty when it holds none.
  virtual std::string ClipboardText() = 0;
  // Runs work away from the windows, and returns when it has ended, raising what it raised.
  // Meanwhile the windows stay painted and what the user does to them is dropped; from half
  // a second on the cursor shows that the application is busy, and showProgress runs now
  // and then among the windows.
  virtual void RunWork(const std::function<void()>& work,
                       const std::function<void()>& showProgress) = 0;
  // Runs action among the windows and waits for it, from within work; raises what it raised.
  virtual void InWindows(const std::function<void()>& action) = 0;
  // An open-file dialog over owner, giving the path of an existing file chosen, or nothing
  // when it was cancelled.
  virtual std::optional<std::string> AskOpenFileName(Form* owner, const OpenFileDialog& dialog) = 0;

  // Pictures of windows: the width of a text in a font as the windows write it; the picture
  // put on the clipboard as an image; the picture written as SVG (a path ending in .svg) or
  // PNG, replaced whole; a save-file dialog over owner, giving the path chosen, with the
  // extension of the kind chosen when none was typed, or nothing when it was cancelled.
  virtual int TextWidth(const Font& font, const std::string& text) = 0;
  virtual void CopyPicture(const Picture& picture) = 0;
  virtual void SavePicture(const Picture& picture, const std::string& path) = 0;
  virtual std::optional<std::string> AskSaveFileName(Form* owner, const SaveFileDialog& dialog) = 0;
};

}  // namespace ui
