/*
 * Plays a test's script in place of a user, with one queue of steps shared by the modal loops, the
 * boxes and the file dialogs. RunLoop takes actions from its front until the window is done; an
 * action that raises a box makes ShowBox take the next step, within the same call. A step of the
 * wrong sort goes to Abandon, which records a failure and unwinds the scenario. Works run on a
 * second thread: InWindows queues their requests, and RunWork serves them on the window's thread
 * while it waits.
 */
#include "ui/test_backend.h"

#include <gtest/gtest.h>

#include <ostream>

#include "ui/application.h"
#include "ui/form.h"

namespace ui::test {

namespace {

std::string Describe(const ui::Box& box) {
  std::string kind;
  switch (box.kind) {
    case ui::BoxKind::Message:
      switch (box.icon) {
        case ui::BoxIcon::Information:
          kind = "information box";
          break;
        case ui::BoxIcon::Warning:
          kind = "warning box";
          break;
        case ui::BoxIcon::Error:
          kind = "error box";
          break;
        default:
          kind = "message box";
      }
      break;
    case ui::BoxKind::Confirm:
      kind = "confirmation box";
      break;
    case ui::BoxKind::Input:
      kind = "input box \"" + box.caption + "\"";
      break;
  }
  return kind + " \"" + box.text + "\"";
}

std::string ActiveCaption() {
  const ui::Form* form = ui::Application::Current().ActiveForm();
  return form == nullptr ? std::string("(no form)") : "\"" + form->Caption() + "\"";
}

// Captions of message and confirmation boxes are not compared, as the script records them empty.
bool SameBox(const ui::Box& expected, const ui::Box& shown) {
  // A confirmation may carry any icon; input boxes are told apart by caption and prompt.
  const bool iconMatters = expected.kind == ui::BoxKind::Message;
  const bool captionMatters = expected.kind == ui::BoxKind::Input;
  return expected.kind == shown.kind && (!iconMatters || expected.icon == shown.icon) &&
         (!captionMatters || expected.caption == shown.caption) && expected.text == shown.text;
}

int SixPixelsACharacter(const std::string& text) {
  int characters = 0;
  for (const char c : text) {
    // Counts the bytes that start a UTF-8 character and skips the continuation bytes, 10xxxxxx in
    // binary: "é2" is C3 A9 32, of which A9 is skipped, so 2 characters and 12 pixels.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  }
  return 6 * characters;
}

}  // namespace

int RecordingCanvas::TextWidth(const std::string& text) { return SixPixelsACharacter(text); }

int Backend::TextWidth(const ui::Font&, const std::string& text) {
  return SixPixelsACharacter(text);
}

std::optional<std::string> Backend::AskSaveFileName(ui::Form*, const ui::SaveFileDialog& dialog) {
  saveDialogs_.push_back(dialog);
  if (script_.empty() || !script_.front().saveFile)
    Abandon("unexpected save-file dialog \"" + dialog.caption + "\"");
  const Step step = std::move(script_.front());
  script_.pop_front();
  return step.fileName;
}

void Backend::ExpectSaveFile(std::optional<std::string> answer) {
  Step step;
  step.saveFile = true;
  step.fileName = std::move(answer);
  script_.push_back(std::move(step));
}

Backend::~Backend() {
  for (const Step& step : script_) {
    ADD_FAILURE() << "unused step of the script: "
                  << (step.expected ? Describe(*step.expected) : std::string("an action"));
  }
}

void Backend::Then(std::function<void()> action) { script_.push_back({std::move(action), {}, {}}); }

void Backend::ExpectMessage(std::string text) {
  Expect(ui::BoxKind::Message, ui::BoxIcon::None, {}, std::move(text), {});
}

void Backend::ExpectInformation(std::string text) {
  Expect(ui::BoxKind::Message, ui::BoxIcon::Information, {}, std::move(text), {});
}

void Backend::ExpectWarning(std::string text) {
  Expect(ui::BoxKind::Message, ui::BoxIcon::Warning, {}, std::move(text), {});
}

void Backend::ExpectError(std::string text) {
  Expect(ui::BoxKind::Message, ui::BoxIcon::Error, {}, std::move(text), {});
}

void Backend::ExpectConfirm(std::string text, bool yes) {
  Expect(ui::BoxKind::Confirm, ui::BoxIcon::Question, {}, std::move(text), {yes, {}});
}

void Backend::ExpectInput(std::string caption, std::string prompt,
                          std::optional<std::string> answer) {
  // A cancelled box and an accepted empty text both carry an empty string; only the flag tells
  // them apart.
  Expect(ui::BoxKind::Input, ui::BoxIcon::None, std::move(caption), std::move(prompt),
         {answer.has_value(), answer.value_or("")});
}

void Backend::Expect(ui::BoxKind kind, ui::BoxIcon icon, std::string caption, std::string text,
                     ui::BoxAnswer answer) {
  script_.push_back({{}, ui::Box{kind, icon, std::move(caption), std::move(text), {}}, answer});
}

// A peer that only watches which thread changes the form.
class WatchingPeer : public ui::FormPeer {
 public:
  WatchingPeer(const Backend& backend, const ui::Form& form) : backend_(backend), form_(form) {}
  void Show(bool, ui::Form*) override { Check("shown"); }
  void Hide() override { Check("hidden"); }
  void FormChanged(ui::FormProperty) override { Check("changed"); }
  void ControlChanged(ui::Control& control, ui::Property) override {
    backend_.CheckWindowThread("the control " + control.Name() + " of \"" + form_.Caption() + "\"");
  }
  void MenuChanged(ui::MenuItem&) override { Check("menu changed"); }
  void FocusChanged(ui::WinControl*) override { Check("focus moved"); }

 private:
  void Check(const std::string& what) const {
    backend_.CheckWindowThread("the form \"" + form_.Caption() + "\" " + what);
  }
  const Backend& backend_;
  const ui::Form& form_;
};

std::unique_ptr<ui::FormPeer> Backend::CreatePeer(ui::Form& form) {
  return std::make_unique<WatchingPeer>(*this, form);
}

void Backend::CheckWindowThread(const std::string& what) const {
  // Only records: the caller goes on, so a box shown from a work still takes its step.
  if (std::this_thread::get_id() != windowThread_)
    ADD_FAILURE() << what << " touched from a work's thread";
}

void Backend::RunLoop(const std::function<bool()>& done) {
  while (!done()) {
    if (script_.empty()) Abandon("the script ended while " + ActiveCaption() + " is still shown");
    // The step leaves the queue before it runs, because its action may show a box or open a modal
    // window, whose loop then takes the steps that follow. With a click, a confirmation and a
    // close, the click runs here, ShowBox takes the confirmation inside it, and the close comes
    // next.
    Step step = std::move(script_.front());
    script_.pop_front();
    if (step.expected) Abandon("expected " + Describe(*step.expected) + ", but no box was shown");
    if (step.openFile) Abandon("expected an open-file dialog, but none was shown");
    if (step.saveFile) Abandon("expected a save-file dialog, but none was shown");
    step.action();
  }
}

ui::BoxAnswer Backend::ShowBox(ui::Form*, const ui::Box& box) {
  CheckWindowThread("the " + Describe(box));
  boxes_.push_back(box);
  if (script_.empty() || !script_.front().expected) Abandon("unexpected " + Describe(box));
  const Step step = std::move(script_.front());
  script_.pop_front();
  // A box that differs from the expected one is a failure but not the end: it still uses up the
  // step and gets the scripted answer.
  if (!SameBox(*step.expected, box)) {
    ADD_FAILURE() << "expected " << Describe(*step.expected) << ", but the " << Describe(box)
                  << " was shown";
  }
  return step.answer;
}

void Backend::ExpectOpenFile(std::optional<std::string> answer) {
  Step step;
  step.openFile = true;
  step.fileName = std::move(answer);
  script_.push_back(std::move(step));
}

std::optional<std::string> Backend::AskOpenFileName(ui::Form*, const ui::OpenFileDialog& dialog) {
  if (script_.empty() || !script_.front().openFile)
    Abandon("unexpected open-file dialog \"" + dialog.caption + "\"");
  const Step step = std::move(script_.front());
  script_.pop_front();
  return step.fileName;
}

void Backend::Abandon(const std::string& message) {
  ADD_FAILURE() << message;
  // Dropped so that the destructor does not report the leftover steps as further failures.
  script_.clear();
  throw ScenarioAbort{};
}

void Backend::ShowPrintPreview(ui::Form*, const ui::PageDocument& document) {
  printed_.push_back(document);
}

void Backend::RunWork(const std::function<void()>& work,
                      const std::function<void()>& showProgress) {
  // Written by the work's thread and read after join(), so it needs no lock.
  std::exception_ptr failure;
  bool ended = false;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    // ended changes under the mutex so that the waiting thread cannot check it and then miss the
    // notification that follows.
    const std::lock_guard lock(mutex_);
    ended = true;
    changed_.notify_all();
  });
  for (std::unique_lock lock(mutex_);;) {
    changed_.wait(lock, [&] { return ended || !sent_.empty(); });
    // Woken with nothing queued, the loop can only be here because the work has ended.
    if (sent_.empty()) break;
    // sent lives on the stack of the thread waiting in InWindows, which returns once done is set
    // and the lock released; nothing here may touch it after that.
    Sent& sent = *sent_.front();
    sent_.pop_front();
    // The action runs unlocked, since one that starts a work of its own would lock this mutex
    // again.
    lock.unlock();
    try {
      (*sent.action)();
    } catch (...) {
      // Back to the work, which ends with it.
      sent.failure = std::current_exception();
    }
    lock.lock();
    sent.done = true;
    changed_.notify_all();
  }
  // Joined before any rethrow: destroying a std::thread that is still joinable ends the program.
  worker.join();
  showProgress();
  if (failure) std::rethrow_exception(failure);
}

void Backend::InWindows(const std::function<void()>& action) {
  // The window's thread serves the queue itself, so waiting for its own request would block it for
  // good.
  if (std::this_thread::get_id() == windowThread_) return action();
  Sent sent{&action, nullptr};
  std::unique_lock lock(mutex_);
  sent_.push_back(&sent);
  changed_.notify_all();
  changed_.wait(lock, [&] { return sent.done; });
  if (sent.failure) std::rethrow_exception(sent.failure);
}

}  // namespace ui::test
