#include "stats/statistiques.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>

#include "data/cp1252.h"
#include "data/line_file.h"
#include "data/parallel.h"
#include "engine/calcul.h"
#include "engine/engine_fixtures.h"
#include "engine/report.h"
#include "engine/sums.h"
#include "stats/diagnostics.h"
#include "stats/texte_statistiques.h"
#include "support/saved_data.h"
#include "support/temp_folder.h"

namespace {

// The state a calculation ends with; degree limits a brute analysis when not negative.
TEtatCalcul Select(const TSeriesData& data, bool brute, int degree = -1) {
  // The steps build on one another through the state: sums first, then centring, then
  // correlations, and only then the selection. The degree limit is set before all of them, and a
  // negative degree sets none.
  TEtatCalcul state;
  state.ModeBrut = brute;
  if (degree >= 0) LimiteDegre(state, IntegerText(degree));
  RecordingHooks recording;
  const SelectionHooks hooks = recording.Hooks(rkMultiple);
  TReportLines report;
  // With no variable entered yet, only the mean is taken off, which leaves the number of series
  // less one.
  state.DDL = data.SeriesCount - 1;
  CumulSommes(data, state);
  CentreSommes(state, data.SeriesCount, data.VariableCount);
  Correlations(state, data.VariableCount);
  if (brute)
    AnalyseBrute(state, data.VariableCount, report, hooks);
  else
    Optimisation(state, data.VariableCount, report, hooks);
  return state;
}

std::vector<std::vector<double>> Rows(int series, unsigned seed) {
  std::vector<std::vector<double>> rows = PseudoRandomRows(series, 3, seed, 1000, 10);
  // Adds a known linear part to the third column, which the tests use as Y, so the first two
  // columns really explain some of it.
  for (auto& row : rows) row[2] += 0.5 * row[0] - 0.25 * row[1];
  return rows;
}

// X runs over 1, 2, ... count, and y receives that same integer.
std::vector<std::pair<double, double>> Pairs(int count, double (*y)(int)) {
  std::vector<std::pair<double, double>> pairs;
  for (int k = 0; k < count; ++k) pairs.push_back({static_cast<double>(k + 1), y(k + 1)});
  return pairs;
}

std::vector<std::int32_t> Variables(const std::vector<TCandidatStat>& candidates) {
  std::vector<std::int32_t> variables;
  for (const TCandidatStat& c : candidates) variables.push_back(c.Variable);
  return variables;
}

TEST(Statistiques, AnEquationWithoutVariableIsTheMeanAndEveryCandidateItsSimpleRegression) {
  const std::vector<std::vector<double>> rows = Rows(15, 7);
  const TSeriesData data = MultipleData(rows);
  // Degree 0 keeps the brute analysis from entering anything, which leaves both variables as
  // candidates.
  const TStatistiques stats = CalculStatistiques(data, Select(data, true, 0));

  EXPECT_TRUE(stats.DansEquation.empty());
  EXPECT_FALSE(stats.F);
  EXPECT_FALSE(stats.Conditionnement);
  EXPECT_EQ(stats.R2, 0);
  EXPECT_EQ(stats.DDL, 14);
  double mean = 0, ss = 0;
  for (const auto& row : rows) mean += row[2] / rows.size();
  for (const auto& row : rows) ss += (row[2] - mean) * (row[2] - mean);
  EXPECT_NEAR(stats.Constante.Valeur, mean, 1e-13 * mean);
  // The standard error of a mean: the variance ss / 14 divided by the 15 series, then the square
  // root.
  EXPECT_NEAR(stats.Constante.EcartType, std::sqrt(ss / 14 / 15), 1e-13);
  ASSERT_EQ(Variables(stats.HorsEquation), (std::vector<std::int32_t>{1, 2}));
  for (const TCandidatStat& c : stats.HorsEquation) {
    // Entering one variable alone: F = (N - 2) r² / (1 - r²).
    double mx = 0, sxy = 0, sxx = 0;
    for (const auto& row : rows) mx += row[c.Variable - 1] / rows.size();
    for (const auto& row : rows) {
      sxy += (row[c.Variable - 1] - mx) * (row[2] - mean);
      sxx += (row[c.Variable - 1] - mx) * (row[c.Variable - 1] - mx);
    }
    const double r2 = sxy * sxy / (sxx * ss);
    ASSERT_TRUE(c.FIntroduction);
    // 13 is N - 2 for the 15 series. The tolerance below is 1 because no variable in the equation
    // shares anything with the candidate.
    EXPECT_NEAR(*c.FIntroduction, 13 * r2 / (1 - r2), 1e-10 * *c.FIntroduction);
    EXPECT_NEAR(c.Tolerance, 1, 1e-15);
  }
  const std::vector<std::string> text = TexteStatistiques(stats);
  EXPECT_NE(std::find(text.begin(), text.end(),
                      " F global                               : sans objet, aucune variable dans "
                      "l'équation"),
            text.end());
}

TEST(Statistiques, AVariableMadeOfTheOthersCannotBeMeasuredAndMembersLikeThatAreRefused) {
  std::vector<std::vector<double>> rows = Rows(12, 3);
  // Inserted before Y, the sum of the first two columns becomes variable 3 and Y moves to the
  // fourth column.
  for (auto& row : rows) row.insert(row.begin() + 2, row[0] + row[1]);
  const TSeriesData data = MultipleData(rows);
  TEtatCalcul state = Select(data, true);
  const TStatistiques stats = CalculStatistiques(data, state);
  ASSERT_EQ(Variables(stats.HorsEquation), std::vector<std::int32_t>{3});
  EXPECT_FALSE(stats.HorsEquation[0].FIntroduction);
  // Rounding may leave a trace instead of an exact zero, so the tolerance is compared with a tiny
  // bound.
  EXPECT_LT(stats.HorsEquation[0].Tolerance, 1e-24);
  const std::vector<std::string> text = TexteStatistiques(stats);
  EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](const std::string& line) {
    return line.starts_with(" X(3)") && line.find("non mesurable") != std::string::npos;
  }));

  // The brute analysis asked for all three: the one the others make is named and left out.
  EXPECT_EQ(stats.VariablesDemandees, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(stats.Demande.Dependantes, std::vector<std::int32_t>{3});
  // The requested fit keeps X1 and X2, the same members as the equation in the state, so their
  // coefficients must agree.
  ASSERT_EQ(stats.Demande.DansEquation.size(), 2u);
  EXPECT_NEAR(stats.Demande.DansEquation[1].Valeur, stats.DansEquation[1].Valeur,
              1e-15 * std::fabs(stats.DansEquation[1].Valeur));
  EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](const std::string& line) {
    return line == " X(3) : reproduite par les autres variables, coefficient non déterminé";
  }));

  // An equation holding all three has no single solution.
  state.Coef[3] = 1;
  // The nonzero coefficient puts variable 3 in the equation beside the two it is the sum of, which
  // must raise an error instead of giving figures.
  EXPECT_THROW(CalculStatistiques(data, state), RegressionsError);
}

struct SkippedCase {
  const char* Name;
  bool Brute;
  int Degree;  // negative: no limit
  std::vector<std::int32_t> Skipped;
};

class SkippedPowers : public testing::TestWithParam<SkippedCase> {};

// On X = 1 ... 7 the tolerance leaves out X^4 once X^3 is in; the brute analysis then enters
// X^5 and goes on until no degree of freedom is left. Seven series ask for degree 5 at most.
TEST_P(SkippedPowers, AreThoseTheToleranceLeftOutOfTheRequestedDegree) {
  // The x % 3 term keeps Y off a straight line: X = 1, 2, 3 give 5, 7, 6.
  const TSeriesData data = PolynomialData(Pairs(7, [](int x) { return 3.0 + x + (x % 3); }));
  const TEtatCalcul state = Select(data, GetParam().Brute, GetParam().Degree);
  EXPECT_EQ(CalculStatistiques(data, state).PuissancesEcartees, GetParam().Skipped);
}

// X^4 counts as left out only when it was asked for: with a limit of 3 the list is empty, with 4
// or no limit it holds 4. The optimised selection is expected to report none.
INSTANTIATE_TEST_SUITE_P(
    Statistiques, SkippedPowers,
    testing::Values(SkippedCase{"Unlimited", true, -1, {4}}, SkippedCase{"UpToFour", true, 4, {4}},
                    SkippedCase{"UpToThree", true, 3, {}}, SkippedCase{"Optimised", false, -1, {}}),
    [](const testing::TestParamInfo<SkippedCase>& info) { return info.param.Name; });

// Every figure of a fit, with what it is.
std::vector<std::pair<std::string, Extended>> Figures(const TAjustementStat& fit) {
  // The order depends only on the variables in the fit, so two fits of the same equation can be
  // compared index by index. A missing F is entered as 0.
  std::vector<std::pair<std::string, Extended>> figures = {
      {"R2", fit.R2}, {"écart résiduel", fit.EcartTypeResiduel}, {"F", fit.F ? fit.F->Valeur : 0}};
  for (const TCoefficientStat& c : fit.DansEquation)
    figures.push_back({"B" + IntegerText(c.Variable), c.Valeur});
  figures.push_back({"B0", fit.Constante.Valeur});
  for (const TCoefficientStat& c : fit.DansEquation)
    figures.push_back({"écart B" + IntegerText(c.Variable), c.EcartType});
  figures.push_back({"écart B0", fit.Constante.EcartType});
  return figures;
}

// The fit of the last column on the others by the normal equations of the centred data, in long
// double: B0, B1 ... Bp, then the residual deviation.
std::vector<Extended> NormalEquations(const TSeriesData& data) {
  const int n = data.VariableCount, p = n - 1;
  const std::int32_t series = data.SeriesCount;
  std::vector<Extended> means(n, 0);
  for (int j = 0; j < n; ++j) {
    for (std::int32_t s = 0; s < series; ++s) means[j] += data.Number(s, j);
    means[j] /= series;
    // A second pass: the mean of the deviations is what rounding left in the first mean, and
    // adding it back corrects the centre.
    Extended deviation = 0;
    for (std::int32_t s = 0; s < series; ++s) deviation += data.Number(s, j) - means[j];
    means[j] += deviation / series;
  }
  // [X'X | X'y] of the centred columns, solved by Gauss-Jordan.
  std::vector<std::vector<Extended>> system(p, std::vector<Extended>(n, 0));
  for (std::int32_t s = 0; s < series; ++s)
    for (int i = 0; i < p; ++i)
      for (int j = 0; j < n; ++j)
        system[i][j] += (data.Number(s, i) - means[i]) * (data.Number(s, j) - means[j]);
  for (int k = 0; k < p; ++k)
    for (int i = 0; i < p; ++i) {
      if (i == k) continue;
      // No rows are exchanged, so each pivot must be nonzero. Columns before k are already cleared
      // in the pivot row, which lets the update start at j = k.
      const Extended factor = system[i][k] / system[k][k];
      for (int j = k; j < n; ++j) system[i][j] -= factor * system[k][j];
    }
  // B0 starts as the mean of Y and loses each coefficient times the mean of its variable, which
  // undoes the centring.
  std::vector<Extended> fit(1, means[p]);
  for (int k = 0; k < p; ++k) {
    fit.push_back(system[k][p] / system[k][k]);
    fit[0] -= fit.back() * means[k];
  }
  Extended residuals = 0;
  // The residuals come from the original values, not from the reduced system, so they test the
  // coefficients as they stand.
  for (std::int32_t s = 0; s < series; ++s) {
    Extended residual = data.Number(s, p) - fit[0];
    for (int k = 0; k < p; ++k) residual -= fit[k + 1] * data.Number(s, k);
    residuals += residual * residual;
  }
  // One degree of freedom goes to each of the p coefficients and one to B0.
  fit.push_back(std::sqrt(residuals / (series - p - 1)));
  return fit;
}

TEST(Statistiques, TheBlocksOfALongSetJoinIntoTheFitOfTheWholeSetWhateverTheCores) {
  // X1 grows along the set: most of its variance lies between the means of its blocks of
  // series, the last of which is short.
  std::vector<std::vector<double>> rows = PseudoRandomRows(3 * 4096 + 17, 3, 5, 1000, 100);
  for (std::size_t s = 0; s < rows.size(); ++s) {
    rows[s][0] += static_cast<double>(s) / 64;
    rows[s][2] += 2 * rows[s][0] - 3 * rows[s][1];
  }
  const TSeriesData data = MultipleData(rows);
  const TEtatCalcul state = Select(data, true);
  const std::vector<Extended> reference = NormalEquations(data);
  {
    const TStatistiques stats = CalculStatistiques(data, state);
    ASSERT_EQ(stats.DansEquation.size(), 2u);
    const std::vector<Extended> fit = {stats.Constante.Valeur, stats.DansEquation[0].Valeur,
                                       stats.DansEquation[1].Valeur, stats.EcartTypeResiduel};
    for (std::size_t k = 0; k < fit.size(); ++k)
      EXPECT_NEAR(fit[k], reference[k], 1e-13L * std::fabs(reference[k])) << k;
  }

  SetSliceCountForTesting(1);
  const TStatistiques alone = CalculStatistiques(data, state);
  for (std::size_t parts : {2, 5, 8}) {
    SetSliceCountForTesting(parts);
    const TStatistiques shared = CalculStatistiques(data, state);
    EXPECT_EQ(Figures(shared), Figures(alone)) << parts;
    EXPECT_EQ(Figures(shared.Demande), Figures(alone.Demande)) << parts;
  }
  SetSliceCountForTesting(0);
}

// The cells of a line of a table: the texts between runs of at least two blanks.
std::vector<std::string> Cells(const std::string& line) {
  // A single blank stays inside a cell: " X(3)   non mesurable" gives "X(3)" and "non mesurable".
  // Trailing blanks add no empty cell, since the search for the next start then ends the loop.
  std::vector<std::string> cells;
  for (std::size_t start = line.find_first_not_of(' '); start != std::string::npos;) {
    const std::size_t end = line.find("  ", start);
    cells.push_back(line.substr(start, end - start));
    start = end == std::string::npos ? end : line.find_first_not_of(' ', end);
  }
  return cells;
}

// The estimate of the digits a fit keeps: all of them on the powers of X solved on their
// well-spread basis, few on X and X^3 alone, far from zero, whose columns are nearly the same;
// the warning then says so.
TEST(Statistiques, TheEstimatedDigitsFallWithTheConditioningAndAreToldBelowSix) {
  const TSeriesData data = PolynomialData(
      Pairs(25, [](int k) { return 5 + 0.3 * k + 0.01 * k * k + (k * 7) % 5 / 10.0; }));
  std::vector<std::pair<double, double>> loin;
  for (const auto& [x, y] : Pairs(25, [](int k) { return 5 + 0.3 * k + (k * 7) % 5 / 10.0; }))
    loin.push_back({1e14 + x, y});
  const TSeriesData far = PolynomialData(loin);
  EXPECT_EQ(CalculStatistiques(data, Select(data, true, 3)).Demande.ChiffresEstimes, 15);
  // The report's sums fail this far from zero: equations set by hand.
  TEtatCalcul state;
  state.ModeBrut = state.DegreLimite = true;
  state.DegreMax = 3;
  state.Coef[1] = state.Coef[2] = state.Coef[3] = 1;
  EXPECT_GE(CalculStatistiques(far, state).Demande.ChiffresEstimes, 12);
  // An optimised equation of X and X^3 is what the fit is asked for.
  state.ModeBrut = false;
  state.Coef[2] = 0;
  const TStatistiques deux = CalculStatistiques(far, state);
  EXPECT_EQ(deux.VariablesDemandees, (std::vector<std::int32_t>{1, 3}));
  EXPECT_LT(deux.Demande.ChiffresEstimes, kChiffresSuffisants);
  EXPECT_NE(
      AvertissementPrecision(deux)->find("L'ajustement demandé lui-même ne garde qu'environ " +
                                         IntegerText(deux.Demande.ChiffresEstimes) +
                                         " chiffres significatifs (estimation)."),
      std::string::npos);
}

// A prediction extrapolates when a value lies outside the data's range, or when the point lies
// farther from the data's centre, by its leverage, than every series: the data's own points,
// the ends of the range included, do not.
TEST(Statistiques, APredictionExtrapolatesBeyondTheDataNotAtItsEdges) {
  const TSeriesData polynomial =
      PolynomialData(Pairs(21, [](int x) { return 2.0 + 0.5 * x - 0.03 * x * x + x % 3; }));
  const TStatistiques quadratic = CalculStatistiques(polynomial, Select(polynomial, true, 2));
  for (const double x : {1.0, 10.5, 21.0}) EXPECT_FALSE(Prevoit(quadratic, {x}).Extrapolation) << x;
  for (const double x : {0.999, 21.001}) EXPECT_TRUE(Prevoit(quadratic, {x}).Extrapolation) << x;

  // Two variables that rise together: (1, 20) lies inside both ranges, far from the data.
  std::vector<std::vector<double>> rows;
  for (int k = 1; k <= 20; ++k) rows.push_back({double(k), k + (k % 3) * 0.5, 3.0 * k + k % 4});
  const TSeriesData multiple = MultipleData(rows);
  const TStatistiques plane = CalculStatistiques(multiple, Select(multiple, true));
  EXPECT_FALSE(Prevoit(plane, {20, 21}).Extrapolation);
  EXPECT_FALSE(Prevoit(plane, {10, 10.5}).Extrapolation);
  EXPECT_TRUE(Prevoit(plane, {1, 20}).Extrapolation);
}

TEST(Statistiques, TheTableFitsThePrintedLineKeepsItsColumnsApartAndUsesTheDecimalSeparator) {
  SetDecimalSeparator(',');
  const TSeriesData cubic =
      PolynomialData(Pairs(30, [](int x) { return 0.01 * x * x - x / 7.0 + x % 4; }));
  // Its report leaves X^4 out of the degree 5 asked for: the requested fit comes first.
  const TSeriesData skipped = PolynomialData(Pairs(7, [](int x) { return 3.0 + x + x % 3; }));
  for (const TStatistiques& stats : {CalculStatistiques(cubic, Select(cubic, true, 3)),
                                     CalculStatistiques(skipped, Select(skipped, true))}) {
    std::vector<std::string> lines = TexteStatistiques(stats);
    const std::vector<std::string> prediction = TextePrevision(stats, Prevoit(stats, {-1e-7}));
    lines.insert(lines.end(), prediction.begin(), prediction.end());
    for (const std::string& line : lines) {
      EXPECT_LE(CharacterCount(line), 87u) << line;
      // The second data set is a polynomial of degree 5: its requested fit is exact.
      if (line.starts_with(" R² ") && !line.ends_with(": 1")) {
        EXPECT_NE(line.find("0,"), std::string::npos) << line;
        EXPECT_EQ(line.find('.'), std::string::npos) << line;
      }
      // A row: the variable, then three numbers or texts of one or two words.
      if (line.starts_with(" B0 ") || line.starts_with(" X(") || line.starts_with(" Var. ")) {
        EXPECT_EQ(Cells(line).size(), 4u) << line;
      }
    }
  }
  // The names a family keeps stand beside X(k), cut short enough for the line.
  TStatistiques named = CalculStatistiques(cubic, Select(cubic, true, 3));
  named.NomsX = {"température moyenne de la parcelle", "température moyenne de la parcelle^2"};
  bool shown = false;
  for (const std::string& line : TexteStatistiques(named)) {
    EXPECT_LE(CharacterCount(line), 87u) << line;
    shown |= line.starts_with(" X(2) températ  ");
  }
  EXPECT_TRUE(shown);
  SetDecimalSeparator('.');
}

TEST(Statistiques, TheWarningSaysWhatWentWrongAndNothingOtherwise) {
  TStatistiques stats;
  // Exactly at the threshold there is no warning yet.
  stats.ChiffresAccord = kChiffresSuffisants;
  EXPECT_FALSE(AvertissementPrecision(stats));
  stats.ChiffresAccord = 4;
  EXPECT_EQ(AvertissementPrecision(stats),
            " Attention : précision limitée.\r\nLes coefficients ne sont justes qu'à environ 4 "
            "chiffres significatifs (données mal conditionnées).\r\nCentrer les X (X - moyenne) "
            "améliore la précision.");
  stats.ChiffresAccord = 15;
  stats.PuissancesEcartees = {5, 7};
  // With 15 digits in agreement the sentence about digits is absent, so the powers left out are
  // enough to cause the warning.
  EXPECT_EQ(AvertissementPrecision(stats),
            " Attention : précision limitée.\r\nLa tolérance a écarté X^5, X^7 : l'équation ne "
            "contient pas toutes les puissances demandées.\r\nL'ajustement précis du modèle "
            "demandé est dans STATISTIQUES (regressions-batch stats).\r\nCentrer les X (X - "
            "moyenne) améliore la précision.");
  // For a multiple regression the same list of numbers is worded as variables, X(3), and no longer
  // as powers, X^5.
  stats.Kind = rkMultiple;
  stats.PuissancesEcartees = {3};
  EXPECT_NE(AvertissementPrecision(stats)->find("La tolérance a écarté X(3) : l'équation ne "
                                                "contient pas toutes les variables demandées."),
            std::string::npos);
  // A variable the others make is no loss of precision: no fit has its coefficient.
  stats.Demande.Dependantes = {3};
  // The list of variables left out still holds 3, yet the whole text is compared: a dependent
  // variable gets its own message in place of the one about the tolerance.
  EXPECT_EQ(AvertissementPrecision(stats),
            " Attention : variables liées.\r\nX(3) est reproduite par les autres variables : son "
            "coefficient n'est pas déterminé.");
}

// What a brute calculation on data writes (the results and coefficient files of family base)
// and tells (its statistics and residuals), up to the error it meets.
std::vector<std::string> Calculation(const TSeriesData& data, const std::string& base) {
  std::vector<std::string> told;
  try {
    TEtatCalcul state;
    state.ModeBrut = true;
    const TFamily family{base, rkPolynomial};
    WriteLines(family.FileName(FileRole::Display), TextList{"affichage"});
    const CalculRequest request{.Information = [](const std::string&) {},
                                .Progress = [](const std::string&) {}};
    TReportLines block;
    Selectionne(data, state, request, block);
    SauveCalcul(data, state, family, block, CoefficientTexts(state, data.VariableCount), request);
    told.push_back(FileBytes(family.FileName(FileRole::Results)));
    told.push_back(FileBytes(family.FileName(FileRole::Coefficients)));
    const TStatistiques stats = CalculStatistiques(data, state);
    for (const std::string& line : TexteStatistiques(stats)) told.push_back(line);
    for (const std::string& line : LignesResidus(CalculDiagnostics(data, stats)))
      told.push_back(line);
  } catch (const RegressionsError& error) {
    told.push_back(error.what());
  }
  return told;
}

TEST(Statistiques, APolynomialSetReadFromItsFileGivesWhatItsValueTextsGiveOneByOne) {
  const TempFolder folder;
  const std::vector<std::string> texts = OddPolynomialValues(300, false);
  WritePolynomialFile("lu.pyd", texts);
  const TSeriesData read = LoadDataFile("lu.pyd", rkPolynomial);
  TSeriesData typed = read;
  typed.Values = TSeriesValues(TextList(texts));
  const std::vector<std::string> told = Calculation(read, "lu");
  EXPECT_EQ(told, Calculation(typed, "tape"));
  EXPECT_GT(told.size(), 300u) << told.back();
}

}  // namespace
