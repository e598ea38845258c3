/*
 * Drives the calculation windows through simulated clicks and typing, and checks the statistics,
 * diagnostic and comparison windows opened from them. SetUp writes the data sets that the tests
 * pick in the file list. A test queues its steps with backend.Then and ShowModal plays them, so
 * code after ShowModal sees the state left by the closed window. Message boxes and save dialogs
 * are announced in the same script, at the place where they will appear. A click that opens a
 * window or a box ends its step, because the next step acts on what it opened.
 */
#include "calc/stats_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "calc/comparison_window.h"
#include "calc/diagnostic_window.h"
#include "calc/regres_multip.h"
#include "calc/regres_poly.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "engine/report.h"
#include "stats/texte_statistiques.h"
#include "support/saved_data.h"
#include "support/window_test.h"
#include "workspace/workspace.h"

namespace {

// Saves a polynomial data set as the entry window does.
void SavePolynomial(const std::string& base, const std::vector<std::pair<double, double>>& xy) {
  // Cells are text, in the order X then Y.
  std::vector<std::vector<std::string>> rows;
  for (const auto& [x, y] : xy) rows.push_back({NumberText(x), NumberText(y)});
  SaveData(base, rkPolynomial, rows);
}

// Y = 3 + 2 X with a little noise, on X = offset + k / 10.
std::vector<std::pair<double, double>> Line(double offset) {
  std::vector<std::pair<double, double>> xy;
  // Y is computed from k alone, so offset moves X and leaves Y as it is: k = 4 gives Y = 3 + 0.8 +
  // 0.1 = 3.9 with any offset. The slope is therefore the same for each offset, and the constant
  // changes. There are 21 points, the N expected in kDroite.
  for (int k = 0; k <= 20; ++k)
    xy.push_back({offset + k / 10.0, 3 + 2 * k / 10.0 + (k % 3) / 10.0});
  return xy;
}

// A row of the statistics table: its label and its first figure.
struct Row {
  // Matched as a prefix of the line, so the leading space counts.
  std::string label;
  // Compared as text, digit for digit. An empty value asks that nothing but spaces and colons
  // follow the label, or that the label be followed by nothing.
  std::string value;
};

// True when at least one line starts with the label and its next word equals the value. Several
// lines may share a label, as " X(1)" does in the tables of values and of probabilities; one that
// matches is enough. From " R² : 1" the label leaves " : 1", then "1".
bool ShowsRow(const LineSource& lines, const Row& row) {
  return std::any_of(lines.begin(), lines.end(), [&](std::string_view line) {
    if (!line.starts_with(row.label)) return false;
    std::string_view rest = line.substr(row.label.size());
    // find_first_not_of gives npos when just spaces and colons remain, and remove_prefix must not
    // go past the end; the minimum then empties rest instead.
    rest.remove_prefix(std::min(rest.find_first_not_of(" :"), rest.size()));
    // Without a further space, find gives npos and substr takes the whole remainder.
    return rest.substr(0, rest.find(' ')) == row.value;
  });
}

// The least-squares fits of "droite" (Y on X) and of "multi" (Y on X1 and X2), solved in exact
// fractions: B0 = 117/110, B1 = 111/55; B0 = 37/34, B1 = 409/204, B2 = -305/306.
const std::vector<Row> kDroite = {{" Nombre de séries N", "21"},
                                  {" R²", "0.995636363636364"},
                                  {" B0", "1.06363636363636"},
                                  {" X(1)", "2.01818181818182"}};
// Figures carry 15 significant digits, as the table prints them: 37/34 is 1.08823529411765.
const std::vector<Row> kMulti = {{" Nombre de séries N", "12"},
                                 {" R²", "0.999678194903268"},
                                 {" B0", "1.08823529411765"},
                                 {" X(1)", "2.00490196078431"},
                                 {" X(2)", "-0.996732026143791"}};

// Compared whole with the text of the box, so the digit counts 3 and 1 and the "\r\n" breaks are
// part of what is checked.
const std::string kAvertissementMillion =
    " Attention : précision limitée.\r\nLes coefficients ne sont justes qu'à environ 3 chiffres "
    "significatifs (données mal conditionnées).\r\nL'écart type sur Y et les écarts types des "
    "coefficients du rapport ne sont justes qu'à environ 1 chiffres significatifs.\r\nCentrer "
    "les X (X - moyenne) améliore la précision.";

// Holds the data sets and the steps shared by the tests. The helpers below only queue steps and
// return before these run, so strings and rows are captured by value, while a window is captured
// by reference and must live until ShowModal has returned.
class StatsWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    // Set before any number is turned into text, since the expected figures are written with a
    // point.
    SetDecimalSeparator('.');
    SavePolynomial("droite", Line(1));
    // The same Y as "droite" with X near 1000000 and a spread of just 2, which makes the data
    // ill-conditioned and brings up kAvertissementMillion.
    SavePolynomial("million", Line(1000000));
    // Y about 1E12: the report's sums fail, the accurate fit does not.
    std::vector<std::pair<double, double>> haut;
    // The noise (k * 7) % 5 / 10 runs through 0.2, 0.4, 0.1, 0.3, 0. For k = 1, Y is
    // 1000000000003.2, whose 14 digits still fit in a double.
    for (int k = 1; k <= 30; ++k) haut.push_back({double(k), 1e12 + 3 * k + (k * 7) % 5 / 10.0});
    SavePolynomial("haut", haut);
    std::vector<std::vector<std::string>> rows;
    // X1 = k, X2 = (5 k) mod 7 and Y = 1 + 2 X1 - X2, plus 0.25 when k is odd. For k = 3 the row
    // is 3, 1, 6.25.
    for (int k = 0; k < 12; ++k)
      rows.push_back({IntegerText(k), IntegerText((k * 5) % 7),
                      NumberText(1 + 2 * k - (k * 5) % 7 + (k % 2) / 4.0)});
    SaveData("multi", rkMultiple, rows, "MULTI");
  }

  // Serves both calculation windows, which name their load button and file list alike. The file is
  // given with its extension, .pyd for a polynomial set and .mud for a multiple one.
  template <class Window>
  void Choose(Window& window, const std::string& file) {
    backend.Then([&window, this] { user.Click(window.BtChargeDon); });
    backend.Then([&window, file, this] { user.ClickItem(window.FlbListDon, file); });
  }
  // A brute analysis limited to the first power.
  void BruteDegreeOne(TFCalculPoly& w) {
    // The limit typed has to be applied with BtModDeg before BtCalBrut starts the calculation.
    backend.Then([&w, this] {
      user.Type(w.EdDegre, "1");
      user.Click(w.BtModDeg);
      user.Click(w.BtCalBrut);
    });
  }
  // Opens the statistics from the calculation window and checks the table shown: its head, and
  // for each row of rows, a line of that label whose first figure is that value.
  void OpenStatistics(TFCalculPoly& w, const std::string& head, const std::vector<Row>& rows) {
    // Showing is checked first because the button appears with the results of a calculation.
    backend.Then([&w, this] {
      EXPECT_TRUE(w.BtStats.Showing());
      user.Click(w.BtStats);
    });
    backend.Then([&w, head, rows, this] {
      // The pointer form of the cast gives null when another window is active, which ASSERT_NE
      // reports; it then leaves this lambda, not the whole test. The reference casts used in the
      // tests throw std::bad_cast instead.
      auto* fenetre = dynamic_cast<TFStatistiques*>(app.ActiveForm());
      ASSERT_NE(fenetre, nullptr);
      EXPECT_EQ(fenetre->Caption(), "Statistiques de l'ajustement");
      EXPECT_EQ(fenetre->MemStats.Lines().front(), head);
      for (const Row& row : rows)
        EXPECT_TRUE(ShowsRow(fenetre->MemStats.Lines(), row)) << row.label << " " << row.value;
      user.Click(fenetre->BtImprim);
      ASSERT_FALSE(backend.Printed().empty());
      // The last job's first page must hold the title, and a line from inside the table exactly as
      // it is displayed.
      std::vector<std::string> texts;
      for (const ui::PageText& text : backend.Printed().back().pages[0].texts)
        texts.push_back(text.text);
      EXPECT_NE(std::find(texts.begin(), texts.end(), "    Statistiques de l'ajustement"),
                texts.end());
      EXPECT_NE(std::find(texts.begin(), texts.end(), fenetre->MemStats.Lines()[4]), texts.end());
      // Closing gives control back to the calculation window, on which the caller's next step
      // acts.
      user.Close(*fenetre);
    });
  }
};

TEST_F(StatsWindowTest, StatistiquesComesWithImprimerAndShowsAndPrintsTheTable) {
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  EXPECT_FALSE(w->BtStats.Visible());
  EXPECT_EQ(w->BtStats.Caption(), "STATISTIQUES");
  EXPECT_EQ(w->BtStats.Hint(), "R², tests F et t, précision");
  // Pins the place and size of the button: left, top, width, height.
  EXPECT_EQ((std::vector<int>{w->BtStats.Left(), w->BtStats.Top(), w->BtStats.Width(),
                              w->BtStats.Height()}),
            (std::vector<int>{155, 131, 105, 25}));
  Choose(*w, "droite.pyd");
  BruteDegreeOne(*w);
  OpenStatistics(*w, " Equation finale : ANALYSE BRUTE", kDroite);
  backend.Then([&] {
    ASSERT_TRUE(w->Statistiques());
    // The one variable is X(1). The constant is kept apart, in Constante, and is not counted here.
    EXPECT_EQ(w->Statistiques()->DansEquation.size(), 1u);
    // Enough digits agree, so no warning box is announced in this script, unlike in those using
    // "million".
    EXPECT_GE(w->Statistiques()->ChiffresAccord, kChiffresSuffisants);
    user.Click(w->BtImprim);
  });
  backend.Then([&] {
    EXPECT_FALSE(w->BtImprim.Showing());
    EXPECT_FALSE(w->BtStats.Showing()) << "hidden with IMPRIMER";
    // BtCalcul followed by BtTest leads to the equation headed OPTIMISATION. With a single useful
    // power it is the same fit, so kDroite serves again.
    user.Click(w->BtCalcul);
    user.Click(w->BtTest);
  });
  OpenStatistics(*w, " Equation finale : OPTIMISATION", kDroite);
  backend.Then([&] { user.Close(*w); });
  w->ShowModal();
  EXPECT_FALSE(w->BtStats.Visible()) << "the statistics of a closed data set are gone";
  EXPECT_FALSE(w->Statistiques());
}

TEST_F(StatsWindowTest, MultipleWindowShowsTheStatisticsOfItsCalculations) {
  auto w = ui::MakeForm<TFCalculMultiple>();
  w->DepuisFichier = true;
  Choose(*w, "multi.mud");
  backend.Then([&] { user.Click(w->BtCalBrut); });
  OpenStatistics(*w, " Equation finale : ANALYSE BRUTE", kMulti);
  backend.Then([&] {
    // Both X1 and X2 are in the equation; the optimisation below keeps them too, which is why
    // kMulti is checked twice.
    EXPECT_EQ(w->Statistiques()->DansEquation.size(), 2u);
    // Choosing the file again forgets the statistics with the report they belong to.
    user.Click(w->BtChargeDon);
    user.ClickItem(w->FlbListDon, "multi.mud");
    EXPECT_FALSE(w->BtStats.Showing());
    EXPECT_FALSE(w->BtImprim.Showing());
    user.Click(w->BtCalcul);
    user.Click(w->BtTest);
  });
  OpenStatistics(*w, " Equation finale : OPTIMISATION", kMulti);
  backend.Then([&] { user.Close(*w); });
  w->ShowModal();
}

TEST_F(StatsWindowTest, CopierOrCtrlCPutTheTableOnTheClipboardOneCellPerColumn) {
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  Choose(*w, "million.pyd");
  BruteDegreeOne(*w);
  // The calculation raises this box before the statistics can be opened, so it is announced
  // between the two.
  backend.ExpectInformation(kAvertissementMillion);
  backend.Then([&] { user.Click(w->BtStats); });
  backend.Then([&] {
    auto& fenetre = dynamic_cast<TFStatistiques&>(*app.ActiveForm());
    EXPECT_EQ(fenetre.StbStats.SimpleText(), "");
    user.Click(fenetre.BtCopier);
    EXPECT_EQ(fenetre.StbStats.SimpleText(), "Table copiée");
    const std::string text = backend.Clipboard();
    std::vector<std::string> lines;
    // Cuts the copied text at each '\n' so that lines can be compared one by one.
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
      end = text.find('\n', start);
      lines.push_back(text.substr(start, end - start));
    }
    // One copied line per table line, blank ones included, which is why "" is among the expected
    // lines.
    ASSERT_EQ(lines.size(), fenetre.MemStats.Lines().size());
    const TStatistiques& stats = *w->Statistiques();
    const TCoefficientStat& x1 = stats.DansEquation.at(0);
    // Copying drops the leading space and puts a tab where the table aligns or writes a colon: "
    // Equation finale : ANALYSE BRUTE" becomes "Equation finale\tANALYSE BRUTE". Figures are taken
    // from Statistiques(), so what is tested is the layout of the cells.
    for (const std::string& expected :
         std::vector<std::string>{"Equation finale\tANALYSE BRUTE", "Nombre de séries N\t21", "",
                                  "Var.\tP(>|t|)\tIC 95 % inférieur\tIC 95 % supérieur",
                                  "X(1)\t" + NumberText(x1.Valeur) + "\t" +
                                      NumberText(x1.EcartType) + "\t" + NumberText(*x1.T),
                                  "B0\t" + NumberText(*stats.Constante.ProbabiliteT) + "\t" +
                                      NumberText(stats.Constante.Inferieur) + "\t" +
                                      NumberText(stats.Constante.Superieur)})
      EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    // Emptied so that the text found next can only come from Ctrl+C.
    backend.SetClipboardText("");
    // The key goes to BtImprim to show that the shortcut works while a button other than COPIER
    // receives the keys.
    user.PressKey(fenetre.BtImprim, ui::Ctrl('C'));
    EXPECT_EQ(backend.Clipboard().size(), text.size()) << "Ctrl+C copies as COPIER does";
    // Escape closes the statistics here, and the next step can then close the calculation window.
    user.PressKey(fenetre.BtImprim, ui::kEscapeKey);
  });
  backend.Then([&] { user.Close(*w); });
  w->ShowModal();
}

// When the report's sums fail, the error is told as always and STATISTIQUES still shows the
// requested fit, saying that the report could not be made.
TEST_F(StatsWindowTest, AFailedReportLeavesTheRequestedFitToSee) {
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  Choose(*w, "haut.pyd");
  BruteDegreeOne(*w);
  // The box comes from the calculation itself, before the next step looks for BtStats.
  backend.ExpectError("Opération en virgule flottante incorrecte.");
  backend.Then([&] {
    EXPECT_TRUE(w->BtStats.Showing());
    ASSERT_TRUE(w->Statistiques());
    EXPECT_TRUE(w->Statistiques()->RapportImpossible);
    user.Click(w->BtStats);
  });
  backend.Then([&] {
    auto& fenetre = dynamic_cast<TFStatistiques&>(*app.ActiveForm());
    EXPECT_EQ(fenetre.MemStats.Lines().front(),
              " Rapport impossible (Opération en virgule flottante incorrecte) : seul "
              "l'ajustement demandé est calculé.");
    // The slope is 3 plus that of the noise. Over each five points the noise gives -0.5, so -3
    // over 30 points; divided by 30 * 899 / 12 = 2247.5 this is -0.0013348, hence 2.9986652.
    EXPECT_TRUE(ShowsRow(fenetre.MemStats.Lines(), {" X(1)", "2.99866518353726"}));
    user.Close(fenetre);
  });
  backend.Then([&] { user.Close(*w); });
  w->ShowModal();
}

// "Sans constante" refits the requested model through the origin, which PRÉVOIR then predicts
// from; cleared, the table is the calculation's again.
TEST_F(StatsWindowTest, SansConstanteRefitsTheRequestedModelThroughTheOrigin) {
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  Choose(*w, "droite.pyd");
  BruteDegreeOne(*w);
  backend.Then([&] { user.Click(w->BtStats); });
  backend.Then([&] {
    auto& fenetre = dynamic_cast<TFStatistiques&>(*app.ActiveForm());
    EXPECT_TRUE(fenetre.CbSansConstante.Showing());
    EXPECT_FALSE(fenetre.CbSansConstante.Checked());
    user.Click(fenetre.CbSansConstante);
    // The box acts at once: the table is read right after the click, without a new calculation.
    const std::vector<std::string> lignes = fenetre.MemStats.Lines().ToVector();
    EXPECT_EQ(lignes.front(),
              " Ajustement demandé : degré 1, toutes les puissances, sans constante");
    // The first rule of 56 dashes bounds the search for a " B0 " row. The ASSERT matters, as a
    // missing rule would let the count run over the whole text.
    const auto fin = std::find(lignes.begin(), lignes.end(), " " + std::string(56, '-'));
    ASSERT_NE(fin, lignes.end());
    EXPECT_EQ(std::count_if(lignes.begin(), fin,
                            [](const std::string& l) { return l.starts_with(" B0 "); }),
              0);
    // At X = 0 a fit through the origin predicts exactly 0, whereas the fit with its constant
    // would give B0 = 1.0636, so this tells which of the two PRÉVOIR uses.
    user.Type(*fenetre.EdX[0], "0");
    user.Click(fenetre.BtPrevoir);
    EXPECT_TRUE(ShowsRow(fenetre.MemStats.Lines(), {" Y prévu", "0"}));
    user.Click(fenetre.CbSansConstante);
    // Equality with the bare table also shows that the prediction appended above has gone.
    EXPECT_EQ(fenetre.MemStats.Lines().ToVector(), TexteStatistiques(*w->Statistiques()));
    user.Close(fenetre);
  });
  backend.Then([&] { user.Close(*w); });
  w->ShowModal();
}

// PRÉVOIR appends the prediction at the values typed; Enter in an edit does as PRÉVOIR.
TEST_F(StatsWindowTest, PrevoirAppendsThePredictionOfTheRequestedFitAtTheValuesTyped) {
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  Choose(*w, "droite.pyd");
  BruteDegreeOne(*w);
  // Lives outside the steps because one step sets it and a later one reads it.
  std::size_t shown = 0;
  backend.Then([&] { user.Click(w->BtStats); });
  backend.Then([&] {
    auto& fenetre = dynamic_cast<TFStatistiques&>(*app.ActiveForm());
    EXPECT_EQ(fenetre.BtPrevoir.Caption(), "PRÉVOIR");
    EXPECT_EQ(fenetre.LbX[0]->Caption(), "X =");
    EXPECT_TRUE(fenetre.EdX[0]->Showing());
    EXPECT_FALSE(fenetre.EdX[1]->Showing());
    // The line count before the prediction is also the index of its first line, and TopLine must
    // equal it: the table scrolls to what was just added.
    const std::size_t table = fenetre.MemStats.Lines().size();
    // X runs from 1 to 3 in "droite", so 2 is its mean and the prediction there is the mean of Y,
    // 5.1.
    user.Type(*fenetre.EdX[0], "2");
    user.Click(fenetre.BtPrevoir);
    const TStatistiques& stats = *w->Statistiques();
    std::vector<std::string> expected = TexteStatistiques(stats);
    const std::vector<std::string> prediction = TextePrevision(stats, Prevoit(stats, {2}));
    expected.insert(expected.end(), prediction.begin(), prediction.end());
    EXPECT_EQ(fenetre.MemStats.Lines().ToVector(), expected);
    EXPECT_EQ(fenetre.MemStats.TopLine(), table);
    // B0 + 2 B1 = 117/110 + 222/55.
    EXPECT_TRUE(ShowsRow(fenetre.MemStats.Lines(), {" Y prévu", "5.1"}));
    EXPECT_FALSE(ShowsRow(fenetre.MemStats.Lines(), {" Extrapolation", ":"}));

    // 40 lies outside the range 1 to 3, which adds the extrapolation line at the end.
    user.Type(*fenetre.EdX[0], "40");
    user.PressKey(*fenetre.EdX[0], ui::kEnterKey);
    EXPECT_EQ(fenetre.MemStats.Lines().back(),
              " Extrapolation : une valeur est hors de l'étendue des données");
    shown = fenetre.MemStats.Lines().size();
    // A text that is no number brings up the error box, and the step after it checks that no line
    // was added.
    user.Type(*fenetre.EdX[0], "deux");
    user.Click(fenetre.BtPrevoir);
  });
  backend.ExpectError("'deux' n'est pas une valeur en virgule flottante correcte.");
  backend.Then([&] {
    auto& fenetre = dynamic_cast<TFStatistiques&>(*app.ActiveForm());
    EXPECT_EQ(fenetre.MemStats.Lines().size(), shown);
    user.Close(fenetre);
  });
  backend.Then([&] { user.Close(*w); });
  w->ShowModal();

  auto m = ui::MakeForm<TFCalculMultiple>();
  m->DepuisFichier = true;
  Choose(*m, "multi.mud");
  backend.Then([&] { user.Click(m->BtCalBrut); });
  backend.Then([&] { user.Click(m->BtStats); });
  backend.Then([&] {
    auto& fenetre = dynamic_cast<TFStatistiques&>(*app.ActiveForm());
    EXPECT_EQ(fenetre.LbX[1]->Caption(), "X2 =");
    EXPECT_TRUE(fenetre.EdX[1]->Showing());
    // One edit per variable is displayed: "multi" has two, so the third stays hidden.
    EXPECT_FALSE(fenetre.EdX[2]->Showing());
    // Over 612 the sum is (666 + 3681 - 610) / 612 = 3737 / 612 = 6.10620915032680 to 15 digits,
    // printed without its final zero.
    user.Type(*fenetre.EdX[0], "3");
    user.Type(*fenetre.EdX[1], "1");
    user.Click(fenetre.BtPrevoir);
    // 37/34 + 3 * 409/204 - 305/306.
    EXPECT_TRUE(ShowsRow(fenetre.MemStats.Lines(), {" Y prévu", "6.1062091503268"}));
    user.Close(fenetre);
  });
  backend.Then([&] { user.Close(*m); });
  m->ShowModal();
}

// Y = X + 70: the calculation ends with its equation and its files, a box tells why, and the
// statistics have no test to show.
TEST_F(StatsWindowTest, AnExactFitEndsAsACalculationWithItsFilesAndStatistics) {
  std::vector<std::pair<double, double>> xy;
  // Whole numbers up to 80 are held exactly, so the line passes through the 11 points with a
  // residual of 0.
  for (int x = 0; x <= 10; ++x) xy.push_back({x, x + 70.0});
  SavePolynomial("exacte", xy);
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  Choose(*w, "exacte.pyd");
  BruteDegreeOne(*w);
  // Announced before OpenStatistics, since the box closes the calculation and the statistics are
  // opened after it.
  backend.ExpectInformation(kMessageAjustementExact);
  OpenStatistics(*w, " Equation finale : ANALYSE BRUTE",
                 {{" Ecart type résiduel", "0"},
                  {" R²", "1"},
                  {" " + kNoteAjustementExact, ""},
                  {" B0", "70"},
                  {" X(1)", "1"}});
  backend.Then([&] {
    EXPECT_TRUE(w->Statistiques()->Exact);
    EXPECT_EQ(ReadLines("exacte.coef").size(), 11u);
    // The "\r\n" in the text sought makes sure that nothing follows the note on its line.
    EXPECT_NE(FileBytes("exacte.pyr").find(" Niveau F              : Ajustement exact\r\n"),
              std::string::npos);
    user.Close(*w);
  });
  w->ShowModal();
}

TEST_F(StatsWindowTest, LostDigitsAreToldOnceAndTheFilesStayAsTheEngineWritesThem) {
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  Choose(*w, "million.pyd");
  BruteDegreeOne(*w);
  backend.ExpectInformation(kAvertissementMillion);
  backend.Then([&] {
    EXPECT_LT(w->Statistiques()->ChiffresAccord, kChiffresSuffisants);
    user.Close(*w);
  });
  w->ShowModal();
  // Counted after the window has closed, so a second warning at any moment of the session, closing
  // included, would be caught.
  EXPECT_EQ(std::count_if(backend.Boxes().begin(), backend.Boxes().end(),
                          [](const ui::Box& box) { return box.text == kAvertissementMillion; }),
            1);

  // The same calculation without any window, its report left in its file, writes the same
  // bytes.
  WriteBytes("moteur.pyd", FileBytes("million.pyd"));
  // The inputs are copied under another base name so that the engine's results do not overwrite
  // those of the window, with which they are compared.
  WriteBytes("moteur.pya", FileBytes("million.pya"));
  TWorkspace moteur({"moteur", rkPolynomial});
  // Brute mode and the limit of 1 repeat what BruteDegreeOne does in the window. They are set
  // before the workspace opens and calculates.
  moteur.Etat().ModeBrut = true;
  LimiteDegre(moteur.Etat(), "1");
  moteur.OpenForOneCalculation();
  moteur.Calculate({});
  EXPECT_EQ(FileBytes("million.coef"), FileBytes("moteur.coef"));
  EXPECT_EQ(FileBytes("million.pyr"), FileBytes("moteur.pyr"));
}

}  // namespace

namespace {

// DIAGNOSTIC shows the requested fit's table and plots and writes the residuals file;
// COMPARER the fits of each degree up to the limit.
TEST_F(StatsWindowTest, DiagnosticAndComparerJudgeTheFitInTheirWindows) {
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  Choose(*w, "droite.pyd");
  backend.Then([&] {
    // A limit of 3 gives the diagnostic three powers to name and the comparison three degrees to
    // list.
    user.Type(w->EdDegre, "3");
    user.Click(w->BtModDeg);
    user.Click(w->BtCalBrut);
  });
  backend.Then([&] { user.Click(w->BtStats); });
  backend.Then([&] {
    auto& stats = dynamic_cast<TFStatistiques&>(*app.ActiveForm());
    EXPECT_TRUE(stats.BtDiagnostic.Showing());
    user.Click(stats.BtDiagnostic);
  });
  backend.Then([&] {
    auto& d = dynamic_cast<TFDiagnostic&>(*app.ActiveForm());
    EXPECT_EQ(d.MemDiag.Lines().front(), " Diagnostic des résidus : X^1, X^2, X^3");
    EXPECT_TRUE(std::any_of(d.MemDiag.Lines().begin(), d.MemDiag.Lines().end(),
                            [](std::string_view l) { return l.starts_with(" Durbin-Watson"); }));
    // A cross per series on each plot.
    for (ui::PaintBox* boite : {&d.PBResidus, &d.PBHenry, &d.PBLevier}) {
      // A cross takes two strokes, each begun by a MoveTo, so 21 series need at least 42; axes and
      // other lines may add more.
      const auto ops = user.Paint(*boite);
      EXPECT_GE(std::count_if(
                    ops.begin(), ops.end(),
                    [](const ui::CanvasOp& op) { return op.kind == ui::CanvasOp::Kind::MoveTo; }),
                2 * 21);
    }
    user.Click(d.BtResidus);
  });
  backend.ExpectSaveFile("résidus.csv");
  backend.Then([&] {
    auto& d = dynamic_cast<TFDiagnostic&>(*app.ActiveForm());
    const TextList lignes = ReadLines("résidus.csv");
    // A heading line and one line for each of the 21 series.
    ASSERT_EQ(lignes.size(), 22u);
    EXPECT_TRUE(std::string_view(lignes[0]).starts_with("serie,ligne,ajuste,residu"));
    EXPECT_TRUE(std::string_view(lignes[1]).starts_with("1,1,"));
    user.ChooseInPopup(d.PBHenry, "Enregistrer l'image…");
  });
  backend.ExpectSaveFile("henry.svg");
  backend.Then([&] {
    // The residuals were read back from disk, while the image is found in backend.Saved(), where
    // it is the sole entry.
    ASSERT_EQ(backend.Saved().size(), 1u);
    EXPECT_EQ(backend.Saved().back().path, "henry.svg");
    // The windows are nested, so they are closed from the innermost outwards: the statistics are
    // active again for the next step.
    user.Close(*app.ActiveForm());
  });
  backend.Then([&] {
    auto& stats = dynamic_cast<TFStatistiques&>(*app.ActiveForm());
    user.Click(stats.BtComparer);
  });
  backend.Then([&] {
    auto& c = dynamic_cast<TFComparaison&>(*app.ActiveForm());
    const LineSource& lignes = c.MemComp.Lines();
    EXPECT_EQ(lignes.front(), " Comparaison des degrés");
    // Degrees 1 to 3, the first the best by BIC and PRESS for a noisy line.
    ASSERT_EQ(lignes.size(), 7u);
    // Four lines come before the degrees, which puts degree 1 at index 4 and degree 3 at index 6.
    EXPECT_TRUE(std::string_view(lignes[4]).starts_with("      1"));
    EXPECT_TRUE(std::string_view(lignes[6]).starts_with("      3"));
    // The marks b and p side by side on this line say that degree 1 wins on both criteria.
    EXPECT_NE(std::string_view(lignes[4]).find("bp"), std::string_view::npos) << lignes[4];
    user.Close(c);
  });
  backend.Then([&] { user.Close(*app.ActiveForm()); });
  backend.Then([&] { user.Close(*w); });
  w->ShowModal();
}

}  // namespace
