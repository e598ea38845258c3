#include "engine/selection.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/errors.h"
#include "engine/report.h"
#include "engine/sums.h"
#include "engine_fixtures.h"

namespace {

// Runs the selection as the calculation does, and keeps the report.
struct Selection {
  TEtatCalcul State;
  TReportLines Report;
  RecordingHooks Recorder;

  void Run(const TSeriesData& data, bool brute) {
    const std::int32_t n = data.VariableCount;
    State.ModeBrut = brute;
    State.DDL = data.SeriesCount - 1;
    CumulSommes(data, State);
    CentreSommes(State, data.SeriesCount, n);
    Correlations(State, n);
    const SelectionHooks hooks = Recorder.Hooks(data.Kind);
    if (brute) {
      AnalyseBrute(State, n, Report, hooks);
    } else {
      EnteteRapport(data.Kind, Report, State, n);
      Optimisation(State, n, Report, hooks);
    }
  }
};

// Y = 1 + 1.6 X: B0 = 1, B1 = 1.6, residual standard deviation sqrt(0.6).
const std::vector<std::vector<double>> kLine = {{1, 3}, {2, 4}, {3, 5}, {4, 8}};

TEST(SelectionTest, BruteAnalysisWritesHeadAndStepBlockLineByLine) {
  Selection run;
  run.Run(MultipleData(kLine), true);
  const std::vector<std::string> expected = {
      "                ANALYSE BRUTE ( 1 var. indépendantes )",
      "   ",
      "  ",
      " Pas N° : 1",
      " Introduct. de la variable : 1",
      " Niveau F              : 21.3333333333333",
      " Ecart type sur Y      : 0.774596669241484",
      " Constante B0          : 1",
      "   ",
      " Variable    Coefficient    Ecart type/Coefficient",
      "   ",
      " X(1)  1.6   0.346410161513776"};
  EXPECT_EQ(run.Report.ToVector(), expected);
  EXPECT_EQ(run.State.DDL, 2);
  EXPECT_EQ(run.State.Pas, 1);
}

TEST(SelectionTest, PolynomialHeadGivesTheStandardDeviationOfYAndTheDegreeLimit) {
  Selection run;
  run.State.DegreLimite = true;
  run.State.DegreMax = 3;
  run.Run(PolynomialData({{1, 3}, {2, 4}, {3, 5}, {4, 8}, {5, 9}, {6, 13}}), true);
  EXPECT_EQ(run.Report[0], "               ANALYSE BRUTE (Degré max. 3)");
  EXPECT_EQ(run.Report[2], " Ecart type sur données Y = 3.74165738677394\r\n");
  EXPECT_EQ(LastStepMembers(run.Report), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(run.State.Coef[4], 0);
}

TEST(SelectionTest, BruteAnalysisLimitedToDegreeZeroStopsBeforeItsFirstStep) {
  Selection run;
  run.State.DegreLimite = true;
  run.State.DegreMax = 0;
  run.Run(MultipleData(kLine), true);
  EXPECT_EQ(run.Report.size(), 2u);
  EXPECT_EQ(run.State.Coef[0], 5);
  EXPECT_EQ(run.State.Coef[1], 0);
  EXPECT_EQ(run.State.Mat[1][1], 1);
}

TEST(SelectionTest, BruteAnalysisStopsWhenTheDegreesOfFreedomRunOut) {
  // Ten independent variables and eleven series: the tenth pivot takes DDL to 0.
  Selection run;
  run.Run(MultipleData(PseudoRandomRows(11, 11, 12345, 1000, 10.0)), true);
  EXPECT_EQ(run.State.DDL, 0);
  EXPECT_EQ(run.State.Pas, 9);
  EXPECT_EQ(LastStepMembers(run.Report), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(run.State.Coef[10], 0);
}

// Y follows X1 and X3; X2 is noise.
const std::vector<std::vector<double>> kThree = {
    {1, 7, 2, 10.1}, {2, 3, 1, 9.9},  {3, 8, 4, 16.2}, {4, 1, 3, 16.8}, {5, 6, 6, 23.1},
    {6, 2, 5, 22.9}, {7, 9, 8, 30.2}, {8, 4, 7, 29.8}, {9, 5, 9, 34.1}, {10, 3, 10, 36.0}};

TEST(SelectionTest, OptimisationEntersTheInfluentialVariablesOnly) {
  Selection run;
  run.State.F1 = run.State.F2 = 4;
  run.Run(MultipleData(kThree), false);
  EXPECT_EQ(run.Report[0], "                OPTIMISATION ");
  EXPECT_EQ(LastStepMembers(run.Report), (std::vector<int>{1, 3}));
  EXPECT_EQ(run.State.Coef[2], 0);
  EXPECT_TRUE(run.Recorder.Informations.empty());
}

TEST(SelectionTest, OptimisationWithAllLevelsLowEntersEverythingAndThenStops) {
  Selection run;
  run.State.F1 = run.State.F2 = 0.0001f;
  run.Run(MultipleData(kThree), false);
  EXPECT_EQ(LastStepMembers(run.Report), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(run.State.Pas, 3);
}

TEST(SelectionTest, OptimisationThatEmptiesTheEquationSaysSoAndKeepsStepOne) {
  Selection run;
  run.State.F1 = run.State.F2 = 1000;
  run.Run(MultipleData(kLine), false);
  EXPECT_EQ(run.Recorder.Informations, std::vector<std::string>{kMessageF1TropEleve});
  EXPECT_EQ(LastStepMembers(run.Report), std::vector<int>{1});
  EXPECT_DOUBLE_EQ(run.State.Coef[1], 1.6);
}

TEST(SelectionTest, OptimisationKeepsAVariableWhoseLevelEqualsF2) {
  Selection run;
  // The level of step 1 is 21.3333333333333: as a float F2 just below or at it keeps it in.
  run.State.F1 = run.State.F2 = 21.0f;
  run.Run(MultipleData(kLine), false);
  EXPECT_TRUE(run.Recorder.Informations.empty());
  EXPECT_EQ(run.State.Pas, 1);
}

TEST(SelectionTest, OptimisationWithNegativeLevelsStopsWhenNothingIsLeftToEnter) {
  // F1 >= F2 and F1 != 0 lets negative levels through; every entry test then passes, and the
  // selection must stop for want of a candidate rather than pivot on no variable.
  Selection run;
  run.State.F1 = -1;
  run.State.F2 = -2;
  run.Run(MultipleData(kThree), false);
  EXPECT_EQ(LastStepMembers(run.Report), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(run.State.Pas, 3);
}

TEST(SelectionTest, OptimisationWithNoCandidateEndsWithTheConstant) {
  Selection run;
  run.Run(MultipleData({{1, 1}, {2, 2}, {3, 0}, {4, 2}, {5, 1}}), false);
  EXPECT_EQ(run.Recorder.Informations, std::vector<std::string>{kMessageAucuneVariable});
  EXPECT_EQ(run.Report.size(), 2u);
  EXPECT_DOUBLE_EQ(run.State.Coef[0], 1.2);
  EXPECT_EQ(run.State.Coef[1], 0);
}

struct CyclingCase {
  const char* Name;
  std::vector<std::vector<double>> Rows;
  float F1, F2;
  std::int32_t Variable;  // enters and leaves
  std::vector<int> LastMembers;
  std::int32_t Pas;
};

class CyclingSelection : public testing::TestWithParam<CyclingCase> {};

TEST_P(CyclingSelection, StopsBeforeASetOfVariablesComesBackAndSaysWhy) {
  const CyclingCase& c = GetParam();
  Selection run;
  run.State.F1 = c.F1;
  run.State.F2 = c.F2;
  run.Run(MultipleData(c.Rows), false);
  EXPECT_EQ(run.Recorder.Informations,
            std::vector<std::string>{MessageSelectionBoucle(c.Variable)});
  EXPECT_EQ(LastStepMembers(run.Report), c.LastMembers);
  EXPECT_EQ(run.State.Pas, c.Pas);
  for (int i = 1; i < static_cast<int>(c.Rows.front().size()); ++i)
    EXPECT_EQ(run.State.Coef[i] != 0, std::ranges::count(c.LastMembers, i) == 1)
        << "X(" << i << ")";
}

// Entering counts the degrees of freedom before the entry and removing one fewer, so with few
// series a variable can enter above F1 and leave below F2 even when F1 is above F2.
INSTANTIATE_TEST_SUITE_P(
    Optimisation, CyclingSelection,
    testing::Values(CyclingCase{"CementAtLevelsOf2", kCement, 2, 2, 4, {1, 2}, 4},
                    CyclingCase{"SevenSeriesAtLevels2And1_9",
                                {{-1.47, -0.48, 7.32, 0.73},
                                 {-24.04, -0.22, -8.89, 29.25},
                                 {-6.1, 1.48, 21.77, -2.275},
                                 {-11.25, -14.12, -23.95, -3.778},
                                 {3.65, -6.38, -18.68, -15.511},
                                 {6.17, -7.75, -3.67, -3.526},
                                 {13.56, 19.41, 10.32, -12.411}},
                                2,
                                1.9f,
                                2,
                                {1, 2},
                                2}),
    [](const testing::TestParamInfo<CyclingCase>& info) { return std::string(info.param.Name); });

// The variable of each step of a report ("Introduct. de la variable"), entered or removed.
std::vector<int> StepVariables(const TReportLines& report) {
  const std::string_view label = " Introduct. de la variable : ";
  std::vector<int> variables;
  for (std::string_view line : report)
    if (line.starts_with(label))
      variables.push_back(std::stoi(std::string(line.substr(label.size()))));
  return variables;
}

struct PathCase {
  const char* Name;
  const std::vector<std::vector<double>>& Rows;
  float F1, F2;
  std::vector<int> Variables;  // of each step
  std::vector<int> LastMembers;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.Name; }

class SelectionPath : public testing::TestWithParam<PathCase> {};

TEST_P(SelectionPath, EntersAboveF1AndRemovesBelowF2) {
  const PathCase& c = GetParam();
  Selection run;
  run.State.F1 = c.F1;
  run.State.F2 = c.F2;
  run.Run(MultipleData(c.Rows), false);
  EXPECT_TRUE(run.Recorder.Informations.empty());
  EXPECT_EQ(StepVariables(run.Report), c.Variables);
  EXPECT_EQ(LastStepMembers(run.Report), c.LastMembers);
}

// The paths of an independent stepwise selection on the residual sums of squares of each subset,
// in exact fractions. With F1 above F2 a variable whose level lies between them stays in: X(4)
// of cement at 4 / 1, X(3) of stackloss at 1 / 0.5. At 1 / 1 stackloss enters all three, then
// X(3) leaves; once every variable has been in, that removal is no cycle.
INSTANTIATE_TEST_SUITE_P(
    Optimisation, SelectionPath,
    testing::Values(PathCase{"CementAtLevels4And1", kCement, 4, 1, {4, 1, 2}, {1, 2, 4}},
                    PathCase{"StacklossAtLevels1And0_5", kStackloss, 1, 0.5f, {1, 2, 3}, {1, 2, 3}},
                    PathCase{"StacklossAtLevels1And1", kStackloss, 1, 1, {1, 2, 3, 3}, {1, 2}}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.Name); });

TEST(SelectionTest, MessageOfACyclingSelectionNamesItsVariable) {
  EXPECT_EQ(MessageSelectionBoucle(3),
            " La sélection boucle : la variable X(3) entre puis sort de l'équation.\r\n"
            "Augmenter F1 ou diminuer F2.");
}

// On X = 1 ... 7 the tolerance leaves X^4 out once X^3 is in.
TEST(SelectionTest, ADegreeLimitLetsNoPowerAboveItEnter) {
  std::vector<std::pair<double, double>> points;
  for (int x = 1; x <= 7; ++x) points.push_back({x, 3.0 + x + x % 3});
  const std::vector<std::pair<int, std::vector<int>>> cases = {{4, {1, 2, 3}}, {5, {1, 2, 3, 5}}};
  for (const auto& [degree, members] : cases) {
    Selection run;
    run.State.DegreLimite = true;
    run.State.DegreMax = degree;
    run.Run(PolynomialData(points), true);
    EXPECT_EQ(LastStepMembers(run.Report), members) << "degree " << degree;
    EXPECT_EQ(run.State.Pas, static_cast<int>(members.size())) << "degree " << degree;
    for (int k = degree + 1; k <= 10; ++k) EXPECT_EQ(run.State.Coef[k], 0) << k;
  }
}

struct ExactCase {
  const char* Name;
  TSeriesData Data;
  bool Brute;
  std::vector<double> Coefficients;  // B0 first
};

void PrintTo(const ExactCase& c, std::ostream* out) { *out << c.Name; }

class ExactFit : public testing::TestWithParam<ExactCase> {};

// A residual of zero, or one that rounding makes slightly negative, ends the selection with
// its equation; the step says why it has no F level, and a box explains.
TEST_P(ExactFit, EndsTheSelectionWithItsEquation) {
  const ExactCase& c = GetParam();
  Selection run;
  run.Run(c.Data, c.Brute);
  const std::vector<std::string> lines = run.Report.ToVector();
  const auto step =
      std::find(lines.rbegin(), lines.rend(), " Niveau F              : " + kNiveauAjustementExact);
  ASSERT_NE(step, lines.rend());
  EXPECT_EQ(*(step - 1), " Ecart type sur Y      : 0");
  // It is the last step block: five lines down to the members, one per member.
  EXPECT_EQ(step - lines.rbegin(), 5 + static_cast<long>(c.Coefficients.size()) - 1);
  EXPECT_EQ(run.Recorder.Informations, std::vector<std::string>{kMessageAjustementExact});
  for (std::size_t i = 0; i < c.Coefficients.size(); ++i) {
    EXPECT_NEAR(run.State.Coef[i], c.Coefficients[i], 1e-9) << i;
    if (i > 0) {
      EXPECT_EQ(run.State.ErrCoef[i], 0) << i;
    }
  }
}

TSeriesData Cubic() {
  std::vector<std::pair<double, double>> points;
  for (int k = 0; k < 15; ++k) {
    const double x = 1 + 0.5 * k;
    points.push_back({x, 2 - 3 * x + 0.5 * x * x + 0.25 * x * x * x});
  }
  return PolynomialData(points);
}

INSTANTIATE_TEST_SUITE_P(
    SelectionTest, ExactFit,
    testing::Values(
        ExactCase{"LineBrute", MultipleData({{1, 3}, {2, 5}, {3, 7}, {4, 9}}), true, {1, 2}},
        ExactCase{"LineOptimised", MultipleData({{0, 0}, {0, 0}, {2, 4}, {2, 4}}), false, {0, 2}},
        // The residual of the cubic comes out slightly below zero.
        ExactCase{"CubicBrute", Cubic(), true, {2, -3, 0.5, 0.25}},
        // The second variable would leave no residual: its entry level is unbounded.
        ExactCase{"SumOptimised",
                  MultipleData({{1, 4, 5}, {2, 1, 3}, {3, 3, 6}, {4, 0, 4}, {5, 2, 7}, {6, 6, 12}}),
                  false,
                  {0, 1, 1}}),
    [](const testing::TestParamInfo<ExactCase>& info) { return std::string(info.param.Name); });

TEST(ReportTest, YTableLinesAlignGivenAndComputedValues) {
  TEtatCalcul state;
  state.Coef[0] = 2.5;
  TSeriesData data = MultipleData({{7, 3}, {1, 1.5}});
  data.Values = TextList{"7", "3", "1", "1.50"};
  TReportLines report;
  EcritValeursY(report, state, data);
  EXPECT_EQ(report[1], "       Valeurs de Y DONNEES et CALCULEES\r\n");
  EXPECT_EQ(report[3], "  1" + std::string(11, ' ') + "3" + std::string(17, ' ') + "2.5  0.5");
  EXPECT_EQ(report[4], "  2" + std::string(9, ' ') + "1.5" + std::string(17, ' ') + "2.5  -1");
  EXPECT_EQ(report.back(), "   ");
}

TEST(ReportTest, YTableOfALargeDataSetKeepsTheSeriesOrder) {
  std::vector<std::vector<double>> rows;
  for (int s = 0; s < 200000; ++s) rows.push_back({static_cast<double>(s), s * 0.5});
  const TSeriesData data = MultipleData(rows);
  TEtatCalcul state;
  state.Coef[1] = 0.5;
  TReportLines report;
  EcritValeursY(report, state, data);
  ASSERT_EQ(report.size(), 200000u + 4);
  for (std::size_t s : {0, 1, 99, 131071, 131072, 199999}) {
    const std::string text = NumberText(s * 0.5);
    EXPECT_EQ(report[3 + s], " " + std::string(s < 9 ? 1 : 0, ' ') + std::to_string(s + 1) +
                                 std::string(12 - text.size(), ' ') + text +
                                 std::string(20 - text.size(), ' ') + text + "  0");
  }
}

TEST(ReportTest, DiagonalTableAndFLevelsLine) {
  TEtatCalcul state;
  state.Mat[1][1] = 1.25;
  state.Mat[2][2] = 0.5;
  TReportLines report;
  EcritDiagonale(report, state, 3);
  EcritNiveauxF(report, "    2.", "4");
  EXPECT_EQ(report.ToVector(),
            (std::vector<std::string>{"   ", "   Eléments diagonaux", " Var.N°       Valeur",
                                      "  1     1.25", "  2     0.5",
                                      " NIVEAUX F - Introduction :     2.\r\n"
                                      "             Rejet        : 4"}));
}

}  // namespace
