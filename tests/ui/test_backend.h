#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/backend.h"
#include "ui/canvas.h"
#include "ui/page_document.h"

// The test backend of the windowing layer: no display. A test writes a script of what the
// user does and of the boxes it expects, in the order they happen, then shows the window.
// The steps run one after the other inside the innermost modal loop, so that one script
// drives a whole session through nested modal windows; a box takes the next step, which
// must be the expectation of that box. A box nobody expected, an expected box that does
// not come, a click on a control the user cannot reach, or a modal window still open when
// the script ends fails the test with what happened and abandons the scenario.
//
//   ui::test::Backend backend;
//   ui::Application app(backend);
//   ui::test::User user;
//   TFCalculPoly w;
//   backend.Then([&] { user.Click(w.BtChargeDon); });
//   backend.Then([&] { user.ClickFile(w.FlbListDon, "essai.pyd"); });
//   backend.Then([&] { user.Type(w.EdDegre, "12"); });
//   backend.Then([&] { user.Click(w.BtModDeg); });
//   backend.ExpectMessage("Degré doit être <= 9");
//   backend.Then([&] { EXPECT_EQ(w.ActiveControl(), &w.EdDegre); });
//   backend.Then([&] { user.Close(w); });
//   w.ShowModal();
//
// User actions may also be called directly on a form shown with Show(); boxes they raise
// take the next steps of the script all the same.
//
// A work runs on a thread of its own, as under the real windows: the window's thread waits
// for it, running what it sends through InWindows. A work that changes a control or a form
// of a window shown, or shows a box, itself fails the test.
namespace ui::test {

// Thrown to abandon a scenario after a failure has been recorded; it is no std::exception,
// so that the application's error handling lets it through to the test.
struct ScenarioAbort {};

using ui::CanvasOp;

// Records what is drawn. A text is 6 pixels wide per character.
class RecordingCanvas : public ui::RecordingCanvas {
 public:
  using ui::RecordingCanvas::RecordingCanvas;
  int TextWidth(const std::string& text) override;
};

class Backend : public ui::Backend {
 public:
  Backend() = default;
  // Fails the test when steps of the script were never used.
  ~Backend() override;

  // The script.
  void Then(std::function<void()> action);
  void ExpectMessage(std::string text);  // a plain box with OK (ShowMessage)
  void ExpectInformation(std::string text);
  void ExpectWarning(std::string text);
  // An error box, the general error box included: text as shown, full stop and all.
  void ExpectError(std::string text);
  void ExpectConfirm(std::string text, bool yes);
  // answer: the text typed before OK, or nothing for Annuler.
  void ExpectInput(std::string caption, std::string prompt, std::optional<std::string> answer);
  // An open-file dialog: the path chosen, or nothing for Annuler.
  void ExpectOpenFile(std::optional<std::string> answer);
  // A save-file dialog: the path chosen, or nothing for Annuler.
  void ExpectSaveFile(std::optional<std::string> answer);

  // Fails the test with message and abandons the scenario: the rest of the script is
  // dropped and ScenarioAbort thrown.
  [[noreturn]] void Abandon(const std::string& message);

  // What happened: every box shown, and every document sent to the print preview.
  const std::vector<ui::Box>& Boxes() const { return boxes_; }
  const std::vector<ui::PageDocument>& Printed() const { return printed_; }
  // Pictures put on the clipboard, and saved with their paths.
  struct SavedPicture {
    std::string path;
    ui::Picture picture;
  };
  const std::vector<ui::Picture>& Copied() const { return copied_; }
  const std::vector<SavedPicture>& Saved() const { return saved_; }
  const std::vector<ui::SaveFileDialog>& SaveDialogs() const { return saveDialogs_; }
  // The text last put on the clipboard.
  const std::string& Clipboard() const { return clipboard_; }

  std::unique_ptr<ui::FormPeer> CreatePeer(ui::Form& form) override;
  void RunLoop(const std::function<bool()>& done) override;
  ui::BoxAnswer ShowBox(ui::Form* owner, const ui::Box& box) override;
  void ShowPrintPreview(ui::Form* owner, const ui::PageDocument& document) override;
  void SetClipboardText(const std::string& text) override { clipboard_ = text; }
  std::string ClipboardText() override { return clipboard_; }
  // A work runs on its own thread, the user's next step waiting for it.
  void RunWork(const std::function<void()>& work,
               const std::function<void()>& showProgress) override;
  void InWindows(const std::function<void()>& action) override;
  // Fails the test when the caller is a work's thread: what it names was touched from there.
  void CheckWindowThread(const std::string& what) const;
  std::optional<std::string> AskOpenFileName(ui::Form* owner,
                                             const ui::OpenFileDialog& dialog) override;
  // 6 pixels a character, as the canvas.
  int TextWidth(const ui::Font& font, const std::string& text) override;
  void CopyPicture(const ui::Picture& picture) override { copied_.push_back(picture); }
  void SavePicture(const ui::Picture& picture, const std::string& path) override {
    saved_.push_back({path, picture});
  }
  std::optional<std::string> AskSaveFileName(ui::Form* owner,
                                             const ui::SaveFileDialog& dialog) override;

 private:
  struct Step {
    std::function<void()> action;     // set for an action
    std::optional<ui::Box> expected;  // set for a box expectation
    ui::BoxAnswer answer;
    bool openFile = false;  // an open-file dialog expected, answered by fileName
    bool saveFile = false;  // a save-file dialog expected, answered by fileName
    std::optional<std::string> fileName = std::nullopt;
  };
  void Expect(ui::BoxKind kind, ui::BoxIcon icon, std::string caption, std::string text,
              ui::BoxAnswer answer);

  // What works send to the window's thread, while one runs.
  struct Sent {
    const std::function<void()>* action;
    std::exception_ptr failure;
    bool done = false;
  };

  std::thread::id windowThread_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Sent*> sent_;
  std::deque<Step> script_;
  std::vector<ui::Box> boxes_;
  std::vector<ui::PageDocument> printed_;
  std::vector<ui::Picture> copied_;
  std::vector<SavedPicture> saved_;
  std::vector<ui::SaveFileDialog> saveDialogs_;
  std::string clipboard_;
};

}  // namespace ui::test
