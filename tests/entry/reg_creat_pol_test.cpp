/*
 * Drives the entry window for polynomial data sets, from typing the title and series count to
 * saving the files and handing them to the calculation window. The steps queued on backend run in
 * order during ShowModal, with each expected error or question box queued right after the step
 * that causes it. A recorded series adds 11 values to Saisie.Donnees, X to the power 1 to 10 and
 * then Y, and one line to Saisie.Rapport; the tests count both to see that refusals, restarts and
 * repeated clicks neither lose nor double a series. Tests ending with unsaved series close through
 * CloseGivingUp, the others through Close.
 */
#include "entry/reg_creat_pol.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "data/errors.h"
#include "data/family_lock.h"
#include "data/line_file.h"
#include "entry_test.h"
#include "support/readable_name.h"

namespace {

// The series lines of "essai été", as the window shows them and its display file holds them.
const std::vector<std::string> kSeriesEssaiEte = {"  1" + Blanks(15) + "1,5" + Blanks(16) + "12",
                                                  "  2" + Blanks(17) + "2" + Blanks(17) + "3",
                                                  "  3" + Blanks(16) + "-4" + Blanks(14) + "0,25"};

// Takes the heading lines by value so that it can extend its own copy, and leaves the shared
// series lines in next unchanged for the other tests.
std::vector<std::string> Suivies(std::vector<std::string> lines,
                                 const std::vector<std::string>& next) {
  lines.insert(lines.end(), next.begin(), next.end());
  return lines;
}

TEST_F(EntryWindowTest, EachSeriesOfAPolynomialDataSetIsEnteredAndShown) {
  auto w = ui::MakeForm<TFRegCreatPol>(*calcul);
  backend.Then([&] {
    EXPECT_EQ(w->Caption(), kLegendePol + kSuffixe);
    EXPECT_EQ(w->StbCreat.SimpleText(), kOuverturePol);
    EXPECT_EQ(w->ActiveControl(), &w->EdTitReg);
    EXPECT_FALSE(w->BtNouvSeries.Showing());
    EXPECT_FALSE(w->PanSauvecr.Showing());
    EXPECT_EQ(calcul->ExtAffichage(), ".pya");

    // Compte gives the title and the count. Taking the count also fills in the degree and puts the
    // counter on 1, and the title is turned into capitals, accented letters included.
    Compte(*w, "essai été", "3");
    EXPECT_EQ(w->EdTitReg.Text(), "ESSAI ÉTÉ");
    EXPECT_EQ(w->EdDeg.Text(), "1") << "three series fit a line at most";
    EXPECT_EQ(w->EdN.Text(), "1");
    EXPECT_EQ(w->ActiveControl(), &w->EdX);
    EXPECT_EQ(w->StbCreat.SimpleText(),
              " Rentrer X puis Y et \"Enregistrer ou Corriger\",  n fois");

    // X is typed as "1,50" but its series line shows "1,5": the display reformats the number while
    // the field keeps the text.
    Serie(*w, "1,50", "12");
    EXPECT_EQ(w->EdN.Text(), "2");
    EXPECT_EQ(w->ActiveControl(), &w->EdX);
    EXPECT_EQ(w->EdX.Text(), "1,50") << "the fields keep the last values";
    Serie(*w, "2", "3");
    Serie(*w, "-4", "0,25");
    // The counter stays on 3 after the last series instead of moving to 4; the save panel
    // appearing is what shows that the set is complete.
    EXPECT_EQ(w->EdN.Text(), "3");
    EXPECT_TRUE(w->PanSauvecr.Showing());
    EXPECT_TRUE(w->BtNouvSeries.Showing());
    EXPECT_EQ(w->EdNomFcr.Text(), "WEssai");
    EXPECT_EQ(w->ActiveControl(), &w->EdNomFcr);
    EXPECT_EQ(w->StbCreat.SimpleText(),
              "  ENREGISTRER les données puis EXECUTER ou sortir pour corriger");
    EXPECT_EQ(w->MemCreat.Lines().ToVector(),
              Suivies({"ESSAI ÉTÉ", kEntetePol, "   "}, kSeriesEssaiEte));
  });
  CloseGivingUp(*w);
  w->ShowModal();
}

TEST_F(EntryWindowTest, SavingAPolynomialDataSetWritesItsDataAndDisplayFiles) {
  auto w = ui::MakeForm<TFRegCreatPol>(*calcul);
  backend.Then([&] {
    EntreEssaiEte(*w);
    EXPECT_TRUE(w->BtExecCalcul.Showing());
    EXPECT_EQ(w->ActiveControl(), &w->BtExecCalcul);
    // Each series is X, its powers 2 to 10, then Y. The first power keeps the typed text "1,50"
    // while the others are computed, as 1,5 x 1,5 = 2,25. The 33 values are followed by the series
    // count 3, the 11 values per series and the title, 36 lines in all. The title's accented
    // letters are one byte each.
    EXPECT_EQ(FileBytes("essai.pyd"), Crlf({"1,50",
                                            "2,25",
                                            "3,375",
                                            "5,0625",
                                            "7,59375",
                                            "11,390625",
                                            "17,0859375",
                                            "25,62890625",
                                            "38,443359375",
                                            "57,6650390625",
                                            "12",
                                            "2",
                                            "4",
                                            "8",
                                            "16",
                                            "32",
                                            "64",
                                            "128",
                                            "256",
                                            "512",
                                            "1024",
                                            "3",
                                            "-4",
                                            "16",
                                            "-64",
                                            "256",
                                            "-1024",
                                            "4096",
                                            "-16384",
                                            "65536",
                                            "-262144",
                                            "1048576",
                                            "0,25",
                                            "3",
                                            "11",
                                            "ESSAI \xC9T\xC9"}));
    // Six heading lines, then the same series lines as the window shows.
    EXPECT_EQ(
        FileBytes("essai.pya"),
        Crlf(Suivies({"       ESSAI \xC9T\xC9", "    ", "        REGRESSION   POLYNOMIALE  ", "   ",
                      "                DONNEES ", "N\xB0Serie      X                Y  "},
                     kSeriesEssaiEte)));
  });
  Close(*w);
  w->ShowModal();
}

TEST_F(EntryWindowTest, APolynomialDataSetSavedGoesToTheCalculationWindow) {
  auto w = ui::MakeForm<TFRegCreatPol>(*calcul);
  backend.Then([&] {
    EntreEssaiEte(*w);
    // Enter on the focused button must do what a click does, as the save has just put the focus
    // there.
    user.PressEnter(w->BtExecCalcul);
  });
  backend.Then([&] {
    EXPECT_EQ(app.ActiveForm(), calcul.get());
    EXPECT_FALSE(w->Visible()) << "the calculation window hides the entry window";
    EXPECT_EQ(w->StbCreat.SimpleText(), "   ");
    EXPECT_EQ(calcul->EdTitre.Text(), "ESSAI ÉTÉ");
    EXPECT_EQ(calcul->EdNbS.Text(), "3");
    EXPECT_EQ(calcul->EdDegre.Text(), "1") << "three series fit a line at most";
    EXPECT_EQ(calcul->EdNomFic.Text(), "essai");
    EXPECT_EQ(calcul->StBFDon.SimpleText(), "  Traiter les données crées");
    EXPECT_FALSE(calcul->BtChargeDon.Showing());
    EXPECT_EQ(calcul->MemDon.Lines().ToList(), ReadLines("essai.pya")) << "the report is its file";
    // Started straight from the handed-over data: the load button is hidden and nothing has to be
    // typed first.
    user.Click(calcul->BtCalBrut);
  });
  backend.Then([&] {
    EXPECT_TRUE(Contains(calcul->MemDon.Lines(), "               ANALYSE BRUTE (Degré max. 1)"));
    EXPECT_TRUE(FileExists("essai.pyr"));
    EXPECT_TRUE(FileExists("essai.coef"));
  });
  // Closing the calculation window also ends the entry window's ShowModal, since the entry window
  // is only hidden behind it.
  Close(*calcul);
  w->ShowModal();

  // Once closed, the entry window is ready for another set: the caption has lost its suffix, the
  // counter is back on 1, and the calculation window has the default base name again instead of
  // "essai".
  EXPECT_EQ(w->Caption(), kLegendePol);
  EXPECT_EQ(calcul->BaseName(), "WEssai");
  EXPECT_FALSE(w->BtExecCalcul.Visible());
  EXPECT_EQ(w->EdN.Text(), "1");
}

// An X and Y pair that must be refused as a whole, with the message expected.
struct BadSeries {
  std::string x;
  std::string y;
  std::string message;
};

// Adds the parameter to the existing window fixture, so the cases can use its user, backend and
// entry helpers.
class BadSeriesTest : public EntryWindowTest, public ::testing::WithParamInterface<BadSeries> {};

TEST_P(BadSeriesTest, NothingOfTheSeriesIsRecordedAndACorrectionRecordsItOnce) {
  auto w = ui::MakeForm<TFRegCreatPol>(*calcul);
  backend.Then([&] {
    // One good series comes first, so that the refused one has something to damage: 11 values and
    // one report line must remain exactly as they were.
    Compte(*w, "essai", "3");
    Serie(*w, "1", "2");
    Serie(*w, GetParam().x, GetParam().y);
  });
  backend.ExpectError(GetParam().message);
  backend.Then([&] {
    // In the "abc" case X is valid and Y is not. Had the ten powers of X been recorded before Y
    // was checked, there would be 21 values here, and every later value would be out of step with
    // its series.
    EXPECT_EQ(w->Saisie.Donnees.Values.size(), 11u);
    EXPECT_EQ(w->Saisie.Rapport.size(), 1u);
    EXPECT_EQ(w->EdN.Text(), "2");
    // The corrected series takes number 2, the one refused, and brings the totals to 2 x 11 = 22
    // values and two lines.
    Serie(*w, "3", "4");
    EXPECT_EQ(w->Saisie.Donnees.Values.size(), 22u);
    EXPECT_EQ(w->Saisie.Rapport.size(), 2u);
    EXPECT_EQ(w->EdN.Text(), "3");
  });
  CloseGivingUp(*w);
  w->ShowModal();
}

// "1.5" is refused because the decimal separator is a comma. The two overflow cases are valid as
// numbers, but their tenth powers are not: 1E31 gives 1E310, and 6,7E30 gives about 1,82E308, just
// above the largest double, about 1,80E308.
INSTANTIATE_TEST_SUITE_P(
    Refused, BadSeriesTest,
    ::testing::Values(
        BadSeries{"1", "abc", "'abc' n'est pas une valeur en virgule flottante correcte."},
        BadSeries{"1.5", "2", "'1.5' n'est pas une valeur en virgule flottante correcte."},
        BadSeries{"1E31", "2", "Débordement en virgule flottante."},
        BadSeries{"-6,7E30", "2", "Débordement en virgule flottante."}),
    [](const auto& info) {
      // X and Y both go into the name, since gtest needs unique names and readable ones identify
      // the failing case.
      return std::string("X")
          .append(ReadableName(info.param.x))
          .append("_Y")
          .append(ReadableName(info.param.y));
    });

// The count is taken when the focus leaves its field, so a bad one is reported on the way to EdX
// and the focus stays on the count. Recording before any count was taken is refused too.
TEST_F(EntryWindowTest, NumberOfSeriesIsRefusedWhenItIsTakenAndSaveNeedsOne) {
  auto w = ui::MakeForm<TFRegCreatPol>(*calcul);
  backend.Then([&] { user.Click(w->BtEnregSerie); });
  backend.ExpectError("Donner d'abord le NOMBRE de SERIES");
  backend.Then([&] {
    EXPECT_TRUE(w->Saisie.Donnees.Values.empty());
    EXPECT_FALSE(w->PanSauvecr.Showing());
    Compte(*w, "essai", "2");
  });
  backend.ExpectError("Le nbre de SERIES est INSUFFISANT : 3 au minimum");
  backend.Then([&] {
    // A refused count leaves no trace: SeriesCount is still 0 and no degree is proposed.
    EXPECT_EQ(w->ActiveControl(), &w->EdNbSeries) << "the focus stays on the refused count";
    EXPECT_EQ(w->Saisie.Donnees.SeriesCount, 0);
    EXPECT_EQ(w->EdDeg.Text(), "");
    user.Type(w->EdNbSeries, "trois");
    user.Focus(w->EdX);
  });
  backend.ExpectError("'trois' n'est pas une valeur entière correcte.");
  backend.Then([&] {
    EXPECT_EQ(w->ActiveControl(), &w->EdNbSeries);
    EXPECT_EQ(w->StbCreat.SimpleText(), kOuverturePol);
    // Typing a valid count and leaving the field is enough to recover from both refusals.
    user.Type(w->EdNbSeries, "3");
    user.Focus(w->EdX);
    EXPECT_EQ(w->Saisie.Donnees.SeriesCount, 3);
  });
  Close(*w);
  w->ShowModal();
}

TEST_F(EntryWindowTest, EnregistrerAfterTheLastSeriesOnlyShowsTheSavePanelAgain) {
  auto w = ui::MakeForm<TFRegCreatPol>(*calcul);
  backend.Then([&] {
    TroisSeries(*w);
    // The focus is moved away from the save panel first, so that finding it on EdNomFcr afterwards
    // proves the click brought it back.
    user.Focus(w->EdY);
    user.Click(w->BtEnregSerie);
    // Still 3 x 11 values, three report lines, and three heading lines plus three series lines in
    // the window: a fourth series was not added.
    EXPECT_EQ(w->Saisie.Donnees.Values.size(), 33u);
    EXPECT_EQ(w->Saisie.Rapport.size(), 3u);
    EXPECT_EQ(w->MemCreat.Lines().size(), 6u);
    EXPECT_EQ(w->ActiveControl(), &w->EdNomFcr);
    EXPECT_TRUE(w->PanSauvecr.Showing());
  });
  CloseGivingUp(*w);
  w->ShowModal();
}

TEST_F(EntryWindowTest, TakingTheCountAgainForgetsTheSeriesLinesButKeepsTheTitles) {
  auto w = ui::MakeForm<TFRegCreatPol>(*calcul);
  backend.Then([&] {
    Compte(*w, "essai", "3");
    Serie(*w, "1", "2");
    Serie(*w, "2", "3");
    // Typing the count again and leaving its field restarts the set, even though the count is the
    // same. The two series already entered go from the values, the report and the window, while
    // the first title's heading lines stay above the new ones.
    user.Type(w->EdTitReg, "autre");
    user.Type(w->EdNbSeries, "3");
    user.Focus(w->EdX);
    EXPECT_EQ(w->MemCreat.Lines().ToVector(),
              (std::vector<std::string>{"ESSAI", kEntetePol, "   ", "AUTRE", kEntetePol, "   "}));
    EXPECT_TRUE(w->Saisie.Rapport.empty());
    EXPECT_TRUE(w->Saisie.Donnees.Values.empty());
    EXPECT_EQ(w->EdN.Text(), "1");
    Serie(*w, "4", "5");
    Serie(*w, "5", "6");
    Serie(*w, "6", "8");
    Sauve(*w, "essai");
  });
  backend.Then([&] {
    const TextList display = ReadLines("essai.pya");
    ASSERT_EQ(display.size(), 9u);
    EXPECT_EQ(display[0], "       AUTRE");
    EXPECT_EQ(display[6], "  1" + Blanks(17) + "4" + Blanks(17) + "5");
    EXPECT_EQ(ReadLines("essai.pyd").size(), 36u);
  });
  Close(*w);
  w->ShowModal();
}

TEST_F(EntryWindowTest, OverwriteQuestionAnsweredNonWritesNothing) {
  // Stands for an earlier set of the same name, with its data, display, results and coefficients.
  WriteBytes("essai.pyd", "ancien\r\n");
  WriteBytes("essai.pya", "ancien\r\n");
  WriteBytes("essai.pyr", "ancien\r\n");
  WriteBytes("essai.coef", "1\r\n");
  const std::string question = "Le fichier essai.pyd existe déjà.\r\nVoulez vous l'ECRASER ? (O/N)";
  auto w = ui::MakeForm<TFRegCreatPol>(*calcul);
  backend.Then([&] {
    TroisSeries(*w);
    // The blanks around the name must be dropped, as the question below names essai.pyd.
    Sauve(*w, "  essai ");
  });
  backend.ExpectConfirm(question, false);
  // After Non the old files are untouched, EXECUTER stays hidden and the focus is on the file
  // name, so another name can be typed or the save tried again.
  backend.Then([&] {
    EXPECT_EQ(FileBytes("essai.pyd"), "ancien\r\n");
    EXPECT_EQ(FileBytes("essai.pya"), "ancien\r\n");
    EXPECT_EQ(FileBytes("essai.pyr"), "ancien\r\n");
    EXPECT_EQ(w->ActiveControl(), &w->EdNomFcr);
    EXPECT_FALSE(w->BtExecCalcul.Showing());
    EXPECT_NE(w->StbCreat.SimpleText(), "Série enregistrée");
    user.Click(w->BtSauveDon);
  });
  backend.ExpectConfirm(question, true);
  backend.Then([&] {
    EXPECT_EQ(w->StbCreat.SimpleText(), "Série enregistrée");
    EXPECT_EQ(ReadLines("essai.pyd").size(), 36u);
    EXPECT_EQ(ReadLines("essai.pya").size(), 9u);
    // The results and coefficients of the values replaced go with them.
    EXPECT_FALSE(FileExists("essai.pyr"));
    EXPECT_FALSE(FileExists("essai.coef"));
    EXPECT_TRUE(w->BtExecCalcul.Showing());
    // A second save under another name writes the same display file.
    Sauve(*w, "copie");
    EXPECT_EQ(FileBytes("copie.pya"), FileBytes("essai.pya"));
    EXPECT_EQ(FileBytes("copie.pyd"), FileBytes("essai.pyd"));
  });
  Close(*w);
  w->ShowModal();

  EXPECT_TRUE(FileExists("essai.pyd")) << "closing before EXECUTER CALCUL keeps the files";
  EXPECT_EQ(calcul->BaseName(), "WEssai");
}

// A folder that does not exist, or a name too long for the family's lock and temporary files
// beside it: nothing is written.
TEST_F(EntryWindowTest, AFileThatCannotBeWrittenLeavesExecuterHidden) {
  // With ".pyd" this name is 236 characters, still within the usual limit of 255 for a file name.
  // It is therefore the longer names derived from it that fail, and the save must give up before
  // leaving a data file without its companions.
  const std::string tooLong(232, 'n');
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"absent/essai", FamilyLockError("absent/essai", PathReason("absent/x", ENOENT)).what()},
      {tooLong, FileCreateError(tooLong + ".pyd", ENAMETOOLONG).what()}};
  // Each case gets a new window, so a failed save cannot affect the next one.
  for (const auto& [name, error] : cases) {
    auto w = ui::MakeForm<TFRegCreatPol>(*calcul);
    backend.Then([&] {
      TroisSeries(*w);
      Sauve(*w, name);
    });
    backend.ExpectError(ErrorBoxText(error));
    backend.Then([&] {
      EXPECT_FALSE(w->BtExecCalcul.Showing());
      EXPECT_FALSE(FileExists(name + ".pya"));
    });
    CloseGivingUp(*w);
    w->ShowModal();
  }
}

TEST_F(EntryWindowTest, CreerNouvSerieStartsAgainWithTheSavePanelHidden) {
  auto w = ui::MakeForm<TFRegCreatPol>(*calcul);
  backend.Then([&] {
    TroisSeries(*w);
    Sauve(*w, "essai");
    // The set has just been saved, so starting again asks no question.
    user.Click(w->BtNouvSeries);
    EXPECT_FALSE(w->PanSauvecr.Showing());
    EXPECT_FALSE(w->BtExecCalcul.Showing());
    EXPECT_TRUE(w->BtNouvSeries.Showing());
    EXPECT_EQ(w->EdTitReg.Text(), "");
    EXPECT_EQ(w->EdNbSeries.Text(), "");
    EXPECT_TRUE(w->MemCreat.Lines().empty());
    EXPECT_TRUE(w->Saisie.Donnees.Values.empty());
    EXPECT_TRUE(w->Saisie.Rapport.empty());
    EXPECT_EQ(w->ActiveControl(), &w->EdTitReg);
    EXPECT_EQ(w->StbCreat.SimpleText(), kOuverturePol);
    EXPECT_EQ(w->LaTitDon.Caption(),
              " Entrer les DONNEES  :          X                                       Y");
    EXPECT_EQ(w->LaDegre.Caption(), " Degré max. du polynome ");
    // A second click with nothing entered must not add the caption's suffix twice.
    user.Click(w->BtNouvSeries);
    EXPECT_EQ(w->Caption(), kLegendePol + kSuffixe);

    // The count already taken still holds: the new data set is entered straight away.
    Serie(*w, "4", "5");
    Serie(*w, "5", "6");
    // Two series do not complete the set and the third does, which shows that the count of 3 is
    // still in force although its field is empty.
    EXPECT_FALSE(w->PanSauvecr.Showing());
    Serie(*w, "6", "8");
    EXPECT_TRUE(w->PanSauvecr.Showing());
  });
  CloseGivingUp(*w);
  w->ShowModal();
}

// Escape closes an entry window at once while it holds nothing typed or only what it saved;
// typed series are given up only on Oui, and the multiple window asks as soon as one value is
// recorded.
TEST_F(EntryWindowTest, EscapeAsksBeforeTypedSeriesAreGivenUp) {
  auto w = ui::MakeForm<TFRegCreatPol>(*calcul);
  backend.Then([&] {
    Compte(*w, "essai", "3");
    user.PressKey(*w, ui::kEscapeKey);
  });
  w->ShowModal();
  EXPECT_FALSE(w->Visible()) << "a title and a count are no series";

  // The same window is shown a second time, now with three complete series that have not been
  // saved.
  backend.Then([&] {
    TroisSeries(*w);
    user.PressKey(w->EdNomFcr, ui::kEscapeKey);
  });
  backend.ExpectConfirm(ui::kAbandonnerModifications, false);
  // Non keeps the window open with its series, so they can still be saved; the next Escape then
  // closes it with no question queued.
  backend.Then([&] {
    EXPECT_TRUE(w->Visible());
    Sauve(*w, "essai");
    user.PressKey(*w, ui::kEscapeKey);
  });
  w->ShowModal();
  EXPECT_FALSE(w->Visible()) << "what was saved is not lost";

  auto m = ui::MakeForm<TFRegCreatMul>(*calculMul);
  backend.Then([&] {
    Compte(*m, "multi", "5", "2");
    // A single X value, not even a whole series, is enough for the question to be asked.
    Valeur(*m, "1,5");
    user.PressKey(*m, ui::kEscapeKey);
  });
  backend.ExpectConfirm(ui::kAbandonnerModifications, true);
  m->ShowModal();
}

TEST_F(EntryWindowTest, CorrigerSendsTheUserBackToX) {
  auto w = ui::MakeForm<TFRegCreatPol>(*calcul);
  backend.Then([&] {
    Compte(*w, "essai", "3");
    user.Type(w->EdX, "1");
    user.Type(w->EdY, "2");
    // Reaching Corriger and then asking for Y lands on X: a correction starts again from the first
    // field of the series, and what was typed has not been recorded.
    user.Focus(w->BtCorriger);
    user.Focus(w->EdY);
    EXPECT_EQ(w->ActiveControl(), &w->EdX);
    EXPECT_EQ(w->StbCreat.SimpleText(), " CORRIGER la/les VALEUR(S) et continuer");
    EXPECT_TRUE(w->Saisie.Donnees.Values.empty());
  });
  Close(*w);
  w->ShowModal();
}

}  // namespace
