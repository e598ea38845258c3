/*
 * Checks that the scripted backend reports what goes wrong in a scenario, and that paintings are
 * recorded and their errors shown at the right time. A scenario given to RunScenario sets the
 * handlers and fills the script; the steps then run inside ShowModal, and the macro around the
 * call wants exactly one failure with the given text. The painting tests call the application's
 * input entry points or the user's Paint directly, with no modal loop.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "data/errors.h"
#include "ui/sample_windows.h"
#include "ui/test_backend.h"
#include "ui/user.h"

namespace {

using Journal = std::vector<std::string>;
using ui::test::CanvasOp;
using ui::test::SampleWindow;

// Runs a scenario on a fresh window shown modally; the failures it records are what the
// test looks at.
void RunScenario(const std::function<void(ui::test::Backend&, SampleWindow&)>& script) {
  // Declared first, the backend is destroyed last but still inside this function, so a failure its
  // destructor records for unused steps reaches the macro around the call.
  ui::test::Backend backend;
  ui::Application app(backend);
  Journal journal;
  SampleWindow window("A", journal);
  script(backend, window);
  try {
    window.ShowModal();
  } catch (const ui::test::ScenarioAbort&) {
  }
}

TEST(Script, ABoxTheScriptDidNotExpectFailsWithItsText) {
  ui::test::User user;
  EXPECT_NONFATAL_FAILURE(RunScenario([&](ui::test::Backend& backend, SampleWindow& window) {
                            window.BtOk.OnClick = [] { ui::Warning("Attention !"); };
                            // The click is the last step and has already left the script when the
                            // box asks for one, so the box finds nothing and abandons.
                            backend.Then([&] { user.Click(window.BtOk); });
                          }),
                          "unexpected warning box \"Attention !\"");
}

TEST(Script, AnExpectedBoxThatDoesNotComeFails) {
  ui::test::User user;
  EXPECT_NONFATAL_FAILURE(RunScenario([&](ui::test::Backend& backend, SampleWindow& window) {
                            backend.ExpectError("Erreur.");
                            // Never runs: the loop meets the box expectation first and abandons,
                            // which drops this step, so it is not reported as unused as well.
                            backend.Then([&] { user.Close(window); });
                          }),
                          "expected error box \"Erreur.\", but no box was shown");
}

TEST(Script, AnotherBoxThanTheOneExpectedFails) {
  ui::test::User user;
  EXPECT_NONFATAL_FAILURE(RunScenario([&](ui::test::Backend& backend, SampleWindow& window) {
                            window.BtOk.OnClick = [] { ui::Information("deux"); };
                            backend.Then([&] { user.Click(window.BtOk); });
                            backend.ExpectInformation("un");
                            // A wrong box only records a failure and goes on with the scripted
                            // answer, so the window still has to be closed.
                            backend.Then([&] { user.Close(window); });
                          }),
                          "but the information box \"deux\" was shown");
}

// A work runs away from the windows: what it changes there itself, or a box it shows without
// InWindows, fails; what it sends through InWindows runs on the window's thread.
TEST(Script, AWorkThatTouchesAControlOrShowsABoxItselfFails) {
  ui::test::User user;
  // Turns what the work does into a scenario: a click on BtOk starts it, then the box is expected.
  // inWork is copied into the lambdas because they run after this one has returned.
  const auto work = [&user](std::function<void()> inWork) {
    return [&user, inWork](ui::test::Backend& backend, SampleWindow& window) {
      window.BtOk.OnClick = [&window, inWork] {
        ui::Application::Current().Work(window.Stb, [&](ui::WorkProgress&) { inWork(); });
      };
      backend.Then([&] { user.Click(window.BtOk); });
      backend.ExpectInformation("fait");
      backend.Then([&] { user.Close(window); });
    };
  };
  // The failure is recorded on the work's thread, which the plain macro does not watch. The box
  // still arrives through InWindows and uses its step, so the forbidden change is the single
  // failure.
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
      RunScenario(work([] {
        ui::Application::Current().ActiveForm()->SetCaption("B");
        ui::Application::Current().InWindows([] { ui::Information("fait"); });
      })),
      "the form \"B\" changed touched from a work's thread");
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(RunScenario(work([] { ui::Information("fait"); })),
                                         "the information box \"fait\" touched from a work's");
  RunScenario(work([] { ui::Application::Current().InWindows([] { ui::Information("fait"); }); }));
}

TEST(Script, TheUserCannotReachAHiddenControl) {
  ui::test::User user;
  EXPECT_NONFATAL_FAILURE(RunScenario([&](ui::test::Backend& backend, SampleWindow& window) {
                            window.Pan.Hide();
                            backend.Then([&] { user.Type(window.EdC, "1"); });
                          }),
                          "the user cannot reach EdC: hidden");
}

TEST(Script, TheUserCannotReachAWindowUnderAModalOne) {
  ui::test::User user;
  Journal journal;
  EXPECT_NONFATAL_FAILURE(RunScenario([&](ui::test::Backend& backend, SampleWindow& window) {
                            window.BtOk.OnClick = [&] {
                              SampleWindow modal("B", journal);
                              modal.ShowModal();
                            };
                            backend.Then([&] { user.Click(window.BtOk); });
                            // Taken by the loop of the modal window B, which the first click
                            // opened from inside its handler; A is then not the active window.
                            backend.Then([&] { user.Click(window.BtOk); });
                          }),
                          "its form \"A\" is not the active window");
}

TEST(Script, AModalWindowStillOpenWhenTheScriptEndsFails) {
  EXPECT_NONFATAL_FAILURE(RunScenario([](ui::test::Backend&, SampleWindow&) {}),
                          "the script ended while \"A\" is still shown");
}

TEST(Script, UnusedStepsFailWhenTheBackendGoes) {
  // The inner block destroys the backend before the macro counts the failures.
  EXPECT_NONFATAL_FAILURE(
      {
        ui::test::Backend backend;
        backend.ExpectConfirm("Continuer ?", true);
      },
      "unused step of the script: confirmation box \"Continuer ?\"");
}

TEST(Script, PaintingRecordsTheCanvasOperations) {
  ui::test::Backend backend;
  ui::Application app(backend);
  ui::test::User user;
  Journal journal;
  SampleWindow window("A", journal);
  ui::PaintBox box(window, "PBGraph");
  box.SetBounds(15, 39, 508, 326);
  int width = 0;
  box.OnPaint = [&](ui::Canvas& canvas) {
    canvas.MoveTo(0, canvas.Height() / 2);
    canvas.LineTo(canvas.Width(), canvas.Height() / 2);
    canvas.TextOut(3, 4, "12");
    width = canvas.TextWidth("é2");
  };
  window.Show();

  const std::vector<CanvasOp> ops = user.Paint(box);

  // Half of the height 326 is 163. The width checked below is two characters of 6 pixels, though é
  // takes two bytes.
  EXPECT_EQ(ops, (std::vector<CanvasOp>{{CanvasOp::Kind::MoveTo, 0, 163, {}},
                                        {CanvasOp::Kind::LineTo, 508, 163, {}},
                                        {CanvasOp::Kind::TextOut, 3, 4, "12"}}));
  EXPECT_EQ(width, 12);
}

TEST(Script, BoxesOfAPaintingComeOnceItHasEnded) {
  ui::test::Backend backend;
  ui::Application app(backend);
  Journal journal;
  SampleWindow window("A", journal);
  ui::PaintBox box(window, "PBGraph");
  box.SetBounds(0, 0, 100, 50);
  box.OnPaint = [&](ui::Canvas& canvas) {
    canvas.MoveTo(1, 2);
    app.AfterPaint([] { ui::Warning("Attention"); });
    throw RegressionsError("Panne");
  };
  window.Show();
  ui::test::RecordingCanvas canvas(100, 50);

  // The script is empty during the painting, so a box shown here would abandon the test. The
  // painting draws, queues its warning, then throws; Painted() shows the two in that order, and a
  // second call finds nothing left.
  app.Input().Paint(box, canvas);
  EXPECT_TRUE(backend.Boxes().empty()) << "no box inside the painting";
  EXPECT_EQ(canvas.Ops().size(), 1u);
  backend.ExpectWarning("Attention");
  backend.ExpectError("Panne.");
  app.Input().Painted();
  EXPECT_EQ(backend.Boxes().size(), 2u);
  app.Input().Painted();
  EXPECT_EQ(backend.Boxes().size(), 2u) << "each box shown once";
}

// A standard exception reads as the system's own words whether an event or a painting
// raised it.
TEST(Script, PaintingAndEventsShowAnErrorInTheSameWords) {
  ui::test::Backend backend;
  ui::Application app(backend);
  Journal journal;
  SampleWindow window("A", journal);
  ui::PaintBox box(window, "PBGraph");
  box.SetBounds(0, 0, 100, 50);
  box.OnPaint = [](ui::Canvas&) { throw std::out_of_range("vector::_M_range_check"); };
  window.Show();
  ui::test::RecordingCanvas canvas(100, 50);

  app.Input().Paint(box, canvas);
  backend.ExpectError("Indice hors limites.");
  app.Input().Painted();
  // Dispatch shows the error at once, where the painting kept it until Painted(), so this
  // expectation goes right before the call.
  backend.ExpectError("Indice hors limites.");
  app.Dispatch([] { throw std::out_of_range("vector::_M_range_check"); });
}

}  // namespace
