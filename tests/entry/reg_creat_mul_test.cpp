/*
 * Drives the entry window for multiple-regression data sets as a user would, and checks its
 * fields, status texts, recorded values and saved files. Apart from the layout test, the tests
 * queue their steps on backend before calling ShowModal, and the steps run in that order while the
 * window is open. A step that brings up an error box is followed in the queue by the ExpectError
 * that answers it. Values are entered one at a time, the X values of a series and then its Y, so n
 * series hold n times (variables + 1) values.
 */
#include "entry/reg_creat_mul.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/line_file.h"
#include "entry_test.h"
#include "support/readable_name.h"

namespace {

// The multiple window recaptions the polynomial one's controls where they stand and adds O K.
TEST_F(EntryWindowTest, MultipleWindowHasItsDesignedLayout) {
  // The labels are pointers to members of TFRegCreatPol applied to both windows, which compiles
  // because TFRegCreatMul derives from it. Positions are compared with a live polynomial window
  // rather than with fixed numbers, so moving a label in both keeps the test valid.
  auto pol = ui::MakeForm<TFRegCreatPol>(*calcul);
  auto w = ui::MakeForm<TFRegCreatMul>(*calculMul);
  EXPECT_EQ(w->LaEquation.Caption(), "Y = B0 + B1 x X1 + B2 x X2 + ... +  Bn-1 x Xn-1");
  EXPECT_EQ(w->LaDegre.Caption(), "Nbre de var. indépendantes  X :");
  for (auto label :
       {&TFRegCreatPol::LaEquation, &TFRegCreatPol::LaTitDon, &TFRegCreatPol::LaDegre}) {
    EXPECT_EQ(((*w).*label).Left(), ((*pol).*label).Left()) << ((*w).*label).Name();
    EXPECT_EQ(((*w).*label).Top(), ((*pol).*label).Top()) << ((*w).*label).Name();
  }
  EXPECT_EQ(w->BtOK.Caption(), " O K");
  EXPECT_EQ((std::vector<int>{w->BtOK.Left(), w->BtOK.Top(), w->BtOK.Width(), w->BtOK.Height()}),
            (std::vector<int>{455, 62, 49, 25}));
  w->Show();
  // O K comes between the two counts and the series fields, so someone using the keyboard confirms
  // the counts before reaching EdN and EdX.
  std::vector<const ui::Control*> visited;
  for (int i = 0; i < 5; ++i) {
    user.Tab();
    visited.push_back(w->ActiveControl());
  }
  EXPECT_EQ(visited, (std::vector<const ui::Control*>{&w->EdNbSeries, &w->EdDeg, &w->BtOK, &w->EdN,
                                                      &w->EdX}));
  w->Close();
}

// Follows five series of two variables from the first value to the last. EdX names the value
// awaited while the focus stays in EdY, where X1, X2 and Y are typed in turn; Y completes the
// series, which adds its line and moves the counter on.
TEST_F(EntryWindowTest, EachValueOfAMultipleDataSetIsEnteredAndShown) {
  auto w = ui::MakeForm<TFRegCreatMul>(*calculMul);
  backend.Then([&] {
    EXPECT_EQ(w->Caption(), "FRegCreatM - REGRESSION MUTIPLE     CREATION DONNEES");
    EXPECT_EQ(w->StbCreat.SimpleText(), kOuvertureMul);
    EXPECT_EQ(w->ActiveControl(), &w->EdTitReg);
    EXPECT_TRUE(w->BtOK.Showing());
    EXPECT_FALSE(w->BtCorriger.Showing());
    EXPECT_EQ(calculMul->ExtAffichage(), ".mua");

    user.Type(w->EdTitReg, "multi");
    user.Tab();
    EXPECT_EQ(w->ActiveControl(), &w->EdNbSeries);
    EXPECT_EQ(w->MemCreat.Lines().ToVector(),
              (std::vector<std::string>{"MULTI", kEnteteMul, "   "}));
    Compte(*w, "multi", "5", "2");
    EXPECT_FALSE(w->BtOK.Showing());
    EXPECT_EQ(w->ActiveControl(), &w->EdY);
    EXPECT_EQ(w->EdN.Text(), "1");
    EXPECT_EQ(w->StbCreat.SimpleText(),
              "  Rentrer Xi puis \"Enregistrer ou Corriger\" n fois, puis Enregistrer Y");

    EXPECT_EQ(w->EdX.Text(), "   X1");
    Valeur(*w, "1,5");
    EXPECT_EQ(w->EdX.Text(), "   X2");
    EXPECT_EQ(w->ActiveControl(), &w->EdY);
    Valeur(*w, "10");
    EXPECT_EQ(w->EdX.Text(), "     Y");
    Valeur(*w, "7");
    EXPECT_EQ(w->EdX.Text(), "  X1");
    EXPECT_EQ(w->EdN.Text(), "2");
    // The series number takes 3 columns and each value is right-aligned in 10: 7 blanks and "1,5",
    // 8 blanks and "10", 9 blanks and "7".
    EXPECT_EQ(w->MemCreat.Lines().back(),
              "  1" + Blanks(7) + "1,5" + Blanks(8) + "10" + Blanks(9) + "7");
    // These 12 values are series 2 to 5; with the 3 typed above they make the 15 counted below.
    for (const char* value : {" 2", "3", "9,5", "3", "8", "16", "4", "1", "11", "5", "6", "20"})
      Valeur(*w, value);
    // The counter runs on to 6 after the fifth series, whereas the polynomial window's stays on
    // its last series.
    EXPECT_EQ(w->EdN.Text(), "6");
    EXPECT_TRUE(w->PanSauvecr.Showing());
    EXPECT_TRUE(w->BtNouvSeries.Showing());
    EXPECT_EQ(w->ActiveControl(), &w->EdNomFcr);
    EXPECT_EQ(w->StbCreat.SimpleText(), "  ENREGISTRER les données puis EXECUTER");
    EXPECT_EQ(calculMul->FlbListDon.Mask(), "*.mud");

    user.Click(w->BtEnregSerie);
    EXPECT_EQ(w->Saisie.Donnees.Values.size(), 15u) << "nothing more is recorded";
    EXPECT_EQ(w->ActiveControl(), &w->EdNomFcr);
  });
  CloseGivingUp(*w);
  w->ShowModal();
}

TEST_F(EntryWindowTest, SavingAMultipleDataSetWritesItsDataAndDisplayFiles) {
  auto w = ui::MakeForm<TFRegCreatMul>(*calculMul);
  backend.Then([&] {
    EntreMulti(*w);
    // The data file holds the values as typed, one to a line and series after series, so the blank
    // before the first 2 is kept. After them come the series count 5, the column count 3 (two
    // variables and Y) and the title in capitals.
    EXPECT_EQ(FileBytes("multi.mud"), Crlf({"1,5", "10", "7", " 2", "3", "9,5", "3", "8", "16", "4",
                                            "1", "11", "5", "6", "20", "5", "3", "MULTI"}));
    // Six heading lines precede the series. The degree sign and the accented letter take one byte
    // each in the file, hence the escapes.
    EXPECT_EQ(
        FileBytes("multi.mua"),
        Crlf({"       MULTI", "       ", "        REGRESSION   MULTIPLE ", "    ",
              "                DONNEES ", "N\xB0Serie     X1..Xn var ind\xE9pendantes         Y  ",
              "  1" + Blanks(7) + "1,5" + Blanks(8) + "10" + Blanks(9) + "7",
              "  2" + Blanks(8) + " 2" + Blanks(9) + "3" + Blanks(7) + "9,5",
              "  3" + Blanks(9) + "3" + Blanks(9) + "8" + Blanks(8) + "16",
              "  4" + Blanks(9) + "4" + Blanks(9) + "1" + Blanks(8) + "11",
              "  5" + Blanks(9) + "5" + Blanks(9) + "6" + Blanks(8) + "20"}));
  });
  Close(*w);
  w->ShowModal();
}

TEST_F(EntryWindowTest, AMultipleDataSetSavedGoesToTheCalculationWindow) {
  auto w = ui::MakeForm<TFRegCreatMul>(*calculMul);
  backend.Then([&] {
    EntreMulti(*w);
    user.Click(w->BtExecCalcul);
  });
  // The calculation window must already hold the counts, title and file name, since the brute
  // analysis is started without typing anything there.
  backend.Then([&] {
    EXPECT_EQ(app.ActiveForm(), calculMul.get());
    EXPECT_FALSE(w->Visible());
    EXPECT_EQ(calculMul->EdDegre.Text(), "2");
    EXPECT_EQ(calculMul->EdNbS.Text(), "5");
    EXPECT_EQ(calculMul->EdTitre.Text(), "MULTI");
    EXPECT_EQ(calculMul->EdNomFic.Text(), "multi");
    user.Click(calculMul->BtCalBrut);
  });
  backend.Then([&] {
    EXPECT_TRUE(Contains(calculMul->MemDon.Lines(),
                         "                ANALYSE BRUTE ( 2 var. indépendantes )"));
    // Two variables give three coefficients: B0, B1 and B2.
    EXPECT_EQ(ReadLines("multi.coef").size(), 3u);
    EXPECT_TRUE(FileExists("multi.mur"));
  });
  // The entry window is hidden by now, so the calculation window is the one to close.
  Close(*calculMul);
  w->ShowModal();
}

// A pair of counts that O K refuses, with its message. When focusOnSeries is false the test leaves
// the focus unchecked; it does not claim that the focus is elsewhere.
struct BadCounts {
  std::string series;
  std::string variables;
  std::string message;
  bool focusOnSeries;
};

// WithParamInterface adds the parameter to a fixture that is already a gtest Test; TestWithParam
// would bring in a second Test base.
class BadCountsTest : public EntryWindowTest, public ::testing::WithParamInterface<BadCounts> {};

TEST_P(BadCountsTest, OkRefusesAndKeepsTheWindowAsItWas) {
  auto w = ui::MakeForm<TFRegCreatMul>(*calculMul);
  backend.Then([&] { Compte(*w, "multi", GetParam().series, GetParam().variables); });
  backend.ExpectError(GetParam().message);
  backend.Then([&] {
    EXPECT_TRUE(w->BtOK.Showing());
    EXPECT_EQ(w->StbCreat.SimpleText(), kOuvertureMul);
    EXPECT_EQ(w->Saisie.Donnees.SeriesCount, 0);
    if (GetParam().focusOnSeries) {
      EXPECT_EQ(w->ActiveControl(), &w->EdNbSeries);
    }
    // The refused counts left SeriesCount at 0, so recording a value must ask for the counts
    // first.
    user.Click(w->BtEnregSerie);
  });
  backend.ExpectError("Donner d'abord le NOMBRE de SERIES et de VAR. INDEPENDANTES puis O K");
  Close(*w);
  w->ShowModal();
}

const std::string kVariablesRefusees =
    "Le nbre de VAR. INDEPENDANTES doit être compris entre 1 et 10";

// Three series are too few for two variables, while other tests here have 4 accepted for 2 and 12
// for 10. The variable counts 0 and 11 lie just outside the range, and the last two cases do not
// convert to integers.
INSTANTIATE_TEST_SUITE_P(
    Refused, BadCountsTest,
    ::testing::Values(BadCounts{"3", "2", "Le nbre de SERIES est INSUFFISANT", true},
                      BadCounts{"20", "0", kVariablesRefusees, false},
                      BadCounts{"20", "11", kVariablesRefusees, false},
                      BadCounts{"cinq", "2", "'cinq' n'est pas une valeur entière correcte.",
                                false},
                      BadCounts{"5", "", "'' n'est pas une valeur entière correcte.", false}),
    [](const auto& info) {
      // Both counts go into the name because gtest needs unique names and three cases share the 20
      // or the 2.
      return std::string("Series")
          .append(ReadableName(info.param.series))
          .append("_Variables")
          .append(ReadableName(info.param.variables));
    });

TEST_F(EntryWindowTest, MultipleAcceptsTenVariablesAndRestartsOnOkAgain) {
  auto w = ui::MakeForm<TFRegCreatMul>(*calculMul);
  backend.Then([&] {
    Compte(*w, "multi", "4", "2");
    // Five values are one whole series of three and two values of the next: three heading lines
    // plus one series line, with Y awaited.
    for (const char* value : {"1", "2", "3", "4", "5"}) Valeur(*w, value);
    EXPECT_EQ(w->MemCreat.Lines().size(), 4u);
    EXPECT_EQ(w->EdX.Text(), "     Y");

    // Leaving the title shows O K again, which restarts the series.
    Compte(*w, "autre", "12", "10");
    EXPECT_EQ(w->MemCreat.Lines().ToVector(),
              (std::vector<std::string>{"MULTI", kEnteteMul, "   ", "AUTRE", kEnteteMul, "   "}));
    EXPECT_TRUE(w->Saisie.Donnees.Values.empty());
    EXPECT_TRUE(w->Saisie.Rapport.empty());
    // VariableCount includes Y, so ten variables give 11, and a series line is 3 + 11 x 10 = 113
    // characters long.
    EXPECT_EQ(w->Saisie.Donnees.VariableCount, 11);
    EXPECT_EQ(w->EdX.Text(), "   X1");
    for (int i = 1; i <= 10; ++i) Valeur(*w, std::to_string(i));
    EXPECT_EQ(w->EdX.Text(), "     Y");
    Valeur(*w, "99");
    EXPECT_EQ(w->MemCreat.Lines().back().size(), 3u + 11 * 10);
    EXPECT_EQ(w->EdN.Text(), "2");
  });
  CloseGivingUp(*w);
  w->ShowModal();
}

TEST_F(EntryWindowTest, MultipleCreerNouvSerieHidesTheSavePanelAndShowsOk) {
  auto w = ui::MakeForm<TFRegCreatMul>(*calculMul);
  backend.Then([&] {
    Compte(*w, "multi", "4", "2");
    // Twelve values complete the 4 series of 3, which brings up the save panel that Sauve needs.
    for (int i = 1; i <= 12; ++i) Valeur(*w, std::to_string(i));
    Sauve(*w, "multi");
    user.Click(w->BtNouvSeries);
    EXPECT_FALSE(w->PanSauvecr.Showing());
    EXPECT_FALSE(w->BtExecCalcul.Showing());
    EXPECT_TRUE(w->BtOK.Showing());
    EXPECT_TRUE(w->MemCreat.Lines().empty());
    EXPECT_TRUE(w->Saisie.Donnees.Values.empty());
    EXPECT_EQ(w->ActiveControl(), &w->EdTitReg);
    EXPECT_EQ(w->StbCreat.SimpleText(), kOuvertureMul);
    EXPECT_EQ(w->Caption(), "FRegCreatM - REGRESSION MUTIPLE     CREATION DONNEES");
  });
  Close(*w);
  w->ShowModal();
}

}  // namespace
