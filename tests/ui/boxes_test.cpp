/*
 * Checks the boxes an application shows: the wording of errors, exceptions that leave a click
 * handler, questions with their answers, and the print preview. The test backend is given the
 * expected boxes and answers in order, and keeps what was shown in Boxes() and Printed() for the
 * checks that follow. Windows log to a journal, which tells whether a handler went on and how
 * often a window was activated.
 */
#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/errors.h"
#include "support/readable_name.h"
#include "ui/sample_windows.h"
#include "ui/test_backend.h"
#include "ui/user.h"

namespace {

using ui::test::SampleWindow;

struct ErrorTextCase {
  std::string message;
  std::string shown;
};

class ErrorTextTest : public ::testing::TestWithParam<ErrorTextCase> {};

// The last byte is compared as unsigned with '.', 0x2E: '/' (0x2F), a digit and the 0xA9 that ends
// é get a stop, while ')', '-', a blank and '.' itself do not. An empty message stays empty.
TEST_P(ErrorTextTest, AddsAFullStopWhenTheLastByteSortsAfterTheStop) {
  EXPECT_EQ(ErrorBoxText(GetParam().message), GetParam().shown);
}

// Test names must be unique and hold letters, digits and '_' only: "déjà." gives dejaDot and the
// empty text gives Empty.
INSTANTIATE_TEST_SUITE_P(
    LastCharacters, ErrorTextTest,
    ::testing::Values(ErrorTextCase{"Division par zéro en virgule flottante",
                                    "Division par zéro en virgule flottante."},
                      ErrorTextCase{"Indice de liste hors limites (12)",
                                    "Indice de liste hors limites (12)"},
                      ErrorTextCase{"déjà.", "déjà."}, ErrorTextCase{"fin ", "fin "},
                      ErrorTextCase{"moins-", "moins-"}, ErrorTextCase{"barre/", "barre/."},
                      ErrorTextCase{"chiffre 0", "chiffre 0."},
                      ErrorTextCase{"accent é", "accent é."}, ErrorTextCase{"", ""}),
    [](const auto& info) { return ReadableName(info.param.message); });

class GeneralErrorBoxTest : public ::testing::Test {
 protected:
  // Clicks OK on a shown window whose click handler is action.
  void ClickRunning(const std::function<void()>& action) {
    // The handler holds action by reference, which is enough since the click runs it before this
    // method returns. "after" is logged only if action returns normally.
    window.BtOk.OnClick = [&] {
      action();
      window.Log("after");
    };
    window.Show();
    user.Click(window.BtOk);
  }

  // The order matters: app is built on backend, and window is given journal.
  ui::test::Backend backend;
  ui::Application app{backend};
  ui::test::User user;
  std::vector<std::string> journal;
  SampleWindow window{"A", journal};
};

TEST_F(GeneralErrorBoxTest, ShowsWhatTheHandlerLetsEscapeAndAbandonsTheEvent) {
  app.SetTitle("Regressions");
  backend.ExpectError("'abc' n'est pas une valeur en virgule flottante correcte.");
  backend.ExpectError("Indice de liste hors limites (3)");
  backend.ExpectError("Mémoire insuffisante.");
  // The text of any other standard exception goes in brackets, and the ')' that ends it takes no
  // stop.
  backend.ExpectError("Erreur inattendue (plain standard error)");

  ClickRunning([] { throw ConversionError::Real("abc"); });
  ClickRunning([] { throw ListIndexError(3); });
  ClickRunning([] { throw std::bad_alloc(); });
  ClickRunning([] { throw std::runtime_error("plain standard error"); });

  ASSERT_EQ(backend.Boxes().size(), 4u);
  EXPECT_EQ(backend.Boxes()[0].caption, "Regressions");
  EXPECT_EQ(backend.Boxes()[0].icon, ui::BoxIcon::Error);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A: after"), 0);
  // Each box over the window activated it again when it closed.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A: activate"), 5);
}

TEST_F(GeneralErrorBoxTest, CancellingWithEAnnulerIsSilent) {
  ClickRunning([] { throw EAnnuler(); });

  EXPECT_TRUE(backend.Boxes().empty());
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A: after"), 0);
}

TEST(Boxes, ConfirmationAndInputReturnTheAnswers) {
  ui::test::Backend backend;
  ui::Application app(backend);
  app.SetTitle("Regressions");
  backend.ExpectConfirm("Voulez vous l'ECRASER ? (O/N)", true);
  backend.ExpectConfirm("Supprimer ?", false);
  backend.ExpectInput("Renommer", "  Donner le nouveau NOM ", "NOUVEAU");
  // InputBox passes a box left without an answer on as nullopt, and does not fall back to the
  // suggested ESSAI.
  backend.ExpectInput("  Ce NOM existe", "  Donner le nouveau NOM ", std::nullopt);

  EXPECT_TRUE(ui::Confirm("Voulez vous l'ECRASER ? (O/N)", ui::BoxIcon::Information));
  EXPECT_FALSE(ui::Confirm("Supprimer ?"));
  EXPECT_EQ(ui::InputBox("Renommer", "  Donner le nouveau NOM ", "ESSAI"), "NOUVEAU");
  EXPECT_EQ(ui::InputBox("  Ce NOM existe", "  Donner le nouveau NOM ", "ESSAI"), std::nullopt);

  ASSERT_EQ(backend.Boxes().size(), 4u);
  EXPECT_EQ(backend.Boxes()[0].caption, "Regressions");
  EXPECT_EQ(backend.Boxes()[0].icon, ui::BoxIcon::Information);
  EXPECT_EQ(backend.Boxes()[2].initial, "ESSAI");
}

TEST(Boxes, ThePrintPreviewKeepsTheDocumentAndActivatesTheWindowWhenClosed) {
  ui::test::Backend backend;
  ui::Application app(backend);
  ui::test::User user;
  std::vector<std::string> journal;
  SampleWindow window("A", journal);
  ui::PageDocument document;
  document.pages.push_back({{ui::PageText{10, 10, 50, 5, "en-tête"}}});
  window.BtOk.OnClick = [&] { ui::ShowPrintPreview(document); };
  window.Show();

  user.Click(window.BtOk);

  ASSERT_EQ(backend.Printed().size(), 1u);
  EXPECT_EQ(backend.Printed()[0].pages.at(0).texts.at(0).text, "en-tête");
  // The second activation comes from the preview closing, for which no step is scripted.
  EXPECT_EQ(journal, (std::vector<std::string>{"A: activate", "A: activate"}));
}

}  // namespace
