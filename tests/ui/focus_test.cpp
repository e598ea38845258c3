/*
 * Checks which control holds the focus, and when leaving one raises its exit event, on two sample
 * windows driven by a simulated user instead of a real display. Handlers write to one shared
 * journal, and the tests compare its lines and their order. For modal windows the user's steps are
 * queued on the backend before ShowModal, which returns once a step has closed the window; with
 * Show the user acts directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/errors.h"
#include "ui/sample_windows.h"
#include "ui/test_backend.h"
#include "ui/user.h"

namespace {

using Journal = std::vector<std::string>;
using ui::test::SampleWindow;

// Both windows write to the same journal, so their lines come out in one order, told apart by the
// prefix "A: " or "B: ". The journal is declared before the windows, which are built with it.
class FocusTest : public ::testing::Test {
 protected:
  FocusTest() {
    for (SampleWindow* w : {&window, &other}) {
      // Activation and closing would add lines of their own; without these handlers the journal
      // holds what the focus tests are about.
      w->OnActivate = nullptr;
      w->OnClose = nullptr;
      w->EdA.OnExit = [w] { w->Log("exit EdA"); };
      w->EdB.OnExit = [w] { w->Log("exit EdB"); };
      w->EdC.OnExit = [w] { w->Log("exit EdC"); };
    }
    window.BtOk.OnClick = [&] { window.Log("click"); };
  }

  ui::test::Backend backend;
  ui::Application app{backend};
  ui::test::User user;
  Journal journal;
  SampleWindow window{"A", journal};
  SampleWindow other{"B", journal};
};

// Typing in EdB leaves EdA, hence "A: exit EdA". Enter in EdB then opens a box and a second
// window, and neither raises an exit for EdB: its line comes after "B: exit EdA", when the click
// on BtOk moves the focus within window A.
TEST_F(FocusTest, OnlyMovingTheFocusWithinTheFormRaisesTheExitEvent) {
  window.EdB.OnKeyDown = [&](int key) {
    window.Log("key " + std::to_string(key));
    ui::ShowMessage("box");
    other.ShowModal();
  };
  backend.Then([&] { user.Type(window.EdA, "1"); });
  backend.Then([&] { user.Type(window.EdB, "2"); });
  backend.Then([&] { user.PressEnter(window.EdB); });
  backend.ExpectMessage("box");
  backend.Then([&] { user.Type(other.EdB, "3"); });
  backend.Then([&] { user.Close(other); });
  backend.Then([&] { user.Click(window.BtOk); });
  backend.Then([&] { user.Close(window); });

  window.ShowModal();

  EXPECT_EQ(journal,
            (Journal{"A: exit EdA", "A: key 13", "B: exit EdA", "A: exit EdB", "A: click"}));
  EXPECT_EQ(window.EdA.Text(), "1");
  EXPECT_EQ(window.ActiveControl(), &window.BtOk);
}

// The click itself takes the focus from EdA, and the handler passes it on to EdB. "A: exit EdB"
// when EdC is focused proves that EdB really held it.
TEST_F(FocusTest, GivingTheFocusFromAHandlerRaisesTheExitEventToo) {
  window.BtOk.OnClick = [&] { window.EdB.SetFocus(); };
  window.Show();
  user.Click(window.BtOk);
  user.Focus(window.EdC);

  EXPECT_EQ(journal, (Journal{"A: exit EdA", "A: exit EdB"}));
  EXPECT_TRUE(window.EdC.Focused());
}

// The fixture's click handler would log "A: click", so an empty journal shows that the click was
// dropped along with the move of the focus.
TEST_F(FocusTest, AnErrorInTheExitEventKeepsTheFocusAndCancelsTheClick) {
  window.EdA.OnExit = [] { throw ConversionError::Integer("x"); };
  backend.ExpectError("'x' n'est pas une valeur entière correcte.");
  window.Show();

  user.Click(window.BtOk);

  EXPECT_EQ(window.ActiveControl(), &window.EdA);
  EXPECT_TRUE(journal.empty());
}

TEST_F(FocusTest, AnExitEventThatSendsTheFocusElsewhereHasTheLastWord) {
  // The handler moves the focus while the click is already moving it. One "A: exit EdA" shows that
  // the inner move does not raise the event again, and no click follows.
  window.EdA.OnExit = [&] {
    window.Log("exit EdA");
    window.EdC.SetFocus();
  };
  window.Show();

  user.Click(window.BtOk);

  EXPECT_EQ(window.ActiveControl(), &window.EdC);
  EXPECT_EQ(journal, (Journal{"A: exit EdA"}));
}

// The focus goes on in tab order: EdB, BtOk, EdC inside Pan, then round to EdA. The one exit line
// comes from the user's move to EdB at the start.
TEST_F(FocusTest, HidingTheFocusedControlMovesTheFocusOnWithoutExit) {
  window.Show();
  user.Focus(window.EdB);
  window.EdB.Hide();
  EXPECT_EQ(window.ActiveControl(), &window.BtOk);
  window.BtOk.SetEnabled(false);
  EXPECT_EQ(window.ActiveControl(), &window.EdC);
  window.Pan.Hide();
  EXPECT_EQ(window.ActiveControl(), &window.EdA) << "round to the first";
  window.EdA.Hide();
  EXPECT_EQ(window.ActiveControl(), nullptr) << "none left";
  window.EdB.Show();
  user.Focus(window.EdB);

  EXPECT_EQ(window.ActiveControl(), &window.EdB);
  EXPECT_EQ(journal, (Journal{"A: exit EdA"}));
}

TEST_F(FocusTest, FocusRequestsForHiddenOrDisabledControlsAreIgnored) {
  window.Show();
  window.EdB.Hide();
  window.EdB.SetFocus();
  // EdC itself stays enabled; its request is refused because of the panel that holds it.
  window.Pan.SetEnabled(false);
  window.EdC.SetFocus();

  EXPECT_EQ(window.ActiveControl(), &window.EdA);
  EXPECT_TRUE(journal.empty());
}

TEST_F(FocusTest, TabFollowsTheTabOrderThroughPanelsAndSkipsWhatCannotTakeTheFocus) {
  // Order 5 puts EdB last: EdA, BtOk, EdC, EdB. The fourth Tab therefore goes round from EdB to
  // EdA, and the backward one from EdA to EdB.
  window.EdB.SetTabOrder(5);
  window.Show();
  std::vector<std::string> visited;
  auto tab = [&](bool backwards) {
    user.Tab(backwards);
    visited.push_back(window.ActiveControl()->Name());
  };
  tab(false);
  tab(false);
  tab(false);
  window.BtOk.SetEnabled(false);
  tab(false);
  tab(true);

  EXPECT_EQ(visited, (std::vector<std::string>{"BtOk", "EdC", "EdB", "EdA", "EdB"}));
}

TEST_F(FocusTest, AShownFormFocusesItsFirstTabStopOrTheControlThatHadTheFocus) {
  // EdB is now the first tab stop, so typing in EdC leaves EdB and not EdA.
  window.EdA.SetTabOrder(10);
  backend.Then([&] { user.Type(window.EdC, "c"); });
  backend.Then([&] { user.Close(window); });
  window.ShowModal();
  ASSERT_EQ(journal, (Journal{"A: exit EdB"}));
  backend.Then([&] { EXPECT_EQ(window.ActiveControl(), &window.EdC); });
  backend.Then([&] { user.Close(window); });
  window.ShowModal();
}

// EdB has a key handler, so it receives 13 and keeps the focus; EdA has none, so Enter moves on
// from it.
TEST_F(FocusTest, EnterInAnEditMovesOnAsTabUnlessTheEditTakesItsKeys) {
  window.EdB.OnKeyDown = [&](int key) { window.Log("key " + std::to_string(key)); };
  window.Show();
  user.PressEnter(window.EdA);
  EXPECT_EQ(window.ActiveControl(), &window.EdB);
  user.PressEnter(window.EdB);

  EXPECT_EQ(window.ActiveControl(), &window.EdB);
  EXPECT_EQ(journal, (Journal{"A: exit EdA", "A: key 13"}));
}

TEST_F(FocusTest, AfterABoxTheFocusIsBackOnTheControlThatOpenedIt) {
  window.BtOk.OnClick = [] { ui::ShowMessage("Fin du calcul"); };
  window.EdB.OnKeyDown = [](int) { ui::Confirm("Continuer ?"); };
  backend.ExpectMessage("Fin du calcul");
  backend.ExpectConfirm("Continuer ?", false);
  window.Show();
  user.Click(window.BtOk);
  EXPECT_EQ(window.ActiveControl(), &window.BtOk);
  user.PressEnter(window.EdB);
  EXPECT_EQ(window.ActiveControl(), &window.EdB);
}

TEST_F(FocusTest, EnterOnAButtonClicksIt) {
  window.Show();
  // The button takes the focus before it is clicked, so the exit of EdA comes first.
  user.PressEnter(window.BtOk);

  EXPECT_EQ(journal, (Journal{"A: exit EdA", "A: click"}));
}

}  // namespace
