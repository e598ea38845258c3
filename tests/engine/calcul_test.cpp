#include "engine/calcul.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "data/console_text.h"
#include "data/errors.h"
#include "data/line_file.h"
#include "data/parallel.h"
#include "engine/report.h"
#include "engine_fixtures.h"
#include "support/temp_folder.h"

namespace {

class CalculTest : public ::testing::Test {
 protected:
  // One calculation as the polynomial window runs it, on the family "essai"; without hooks,
  // with those the engine gives a request that sets none.
  void Calculate(const TSeriesData& data, bool brute, bool hooks = true) {
    state_.ModeBrut = brute;
    CalculRequest request{
        .Data = data,
        .State = state_,
        .Report = report_,
        .Coefficients = coefficients_,
        .Family = {"essai", data.Kind},
        .Hooks = hooks ? recorder_.Hooks(data.Kind) : SelectionHooks{},
        .Progress = [this](const std::string& stage) { Stages.push_back(stage); }};
    CalculeEtSauve(request);
  }

  TempFolder folder_;
  TEtatCalcul state_;
  TReportLines report_{"affichage"};
  TCoefVector coefficients_;
  RecordingHooks recorder_;
  std::vector<std::string> Stages;
};

// The report as its file reads back: an item with an embedded line break is two lines.
TextList AsFileLines(const TReportLines& report) {
  TextList lines;
  for (std::string_view item : report)
    ForEachLineOfItem(item, [&lines](std::string_view line) { lines.push_back(line); });
  return lines;
}

std::size_t Blocks(const TextList& lines) {
  return std::count(lines.begin(), lines.end(), std::string(56, '='));
}

const std::vector<std::pair<double, double>> kPoints = {{1, 3}, {2, 4}, {3, 5},
                                                        {4, 8}, {5, 9}, {6, 13}};

TEST_F(CalculTest, CalculationAppendsItsBlockAndWritesResultsAndCoefficients) {
  state_.DegreLimite = true;
  state_.DegreMax = 2;
  Calculate(PolynomialData(kPoints), true);

  EXPECT_EQ(report_[0], "affichage");
  EXPECT_EQ(report_[1], "       ");
  EXPECT_EQ(report_[2], std::string(56, '='));
  EXPECT_EQ(report_.back(), "   ");
  EXPECT_EQ(ReadLines("essai.pyr"), AsFileLines(report_));
  const TextList coefficients = ReadLines("essai.coef");
  ASSERT_EQ(coefficients.size(), 11u);
  for (std::size_t i = 3; i < 11; ++i) EXPECT_EQ(coefficients[i], "0");
  EXPECT_EQ(coefficients_, coefficients.ToVector());
  EXPECT_EQ(recorder_.Prompts, (std::vector<std::string>{"   ", kPromptFinBrute}));
  EXPECT_EQ(Stages, (std::vector<std::string>{kEtapeSommes, kEtapeSelection, kEtapeFichiers}));

  Calculate(PolynomialData(kPoints), false);
  EXPECT_EQ(Blocks(ReadLines("essai.pyr")), 2u);
  EXPECT_EQ(recorder_.Prompts.back(), kPromptFinOptimisation);
}

TEST_F(CalculTest, SelectionThatCyclesEndsAsACalculationThatEndsNormally) {
  Calculate(MultipleData(kCement), false);
  EXPECT_EQ(recorder_.Informations, std::vector<std::string>{MessageSelectionBoucle(4)});
  const TextList lines = AsFileLines(report_);
  EXPECT_EQ(ReadLines("essai.mur"), lines);
  ASSERT_GE(lines.size(), 15u);
  EXPECT_EQ(lines[lines.size() - 15], " N°   Y Données        Calculées         Ecarts");
  EXPECT_EQ(lines[lines.size() - 14].substr(0, 15), "  1        78.5");
  EXPECT_EQ(LastStepMembers(report_), (std::vector<int>{1, 2}));
  // The least-squares fit of Y on X1 and X2, solved in exact fractions, to 15 digits.
  EXPECT_EQ(ReadLines("essai.coef").ToVector(),
            (std::vector<std::string>{"52.5773488820895", "1.46830574221555", "0.662250491274645",
                                      "0", "0"}));
  EXPECT_EQ(recorder_.Prompts.back(), kPromptFinOptimisation);
  EXPECT_EQ(Stages.back(), kEtapeFichiers);
}

TEST_F(CalculTest, ARequestWithoutHooksRunsWithTheDefaultHeadAndNoBoxes) {
  Calculate(MultipleData(kCement), false, false);
  EXPECT_EQ(LastStepMembers(report_), (std::vector<int>{1, 2})) << "the selection that cycles";
  EXPECT_EQ(ReadLines("essai.mur"), AsFileLines(report_));
}

TEST_F(CalculTest, CoefficientsReadBackAsTheyWereSaved) {
  Calculate(MultipleData({{1, 7, 2, 10.1},
                          {2, 3, 1, 9.9},
                          {3, 8, 4, 16.2},
                          {4, 1, 3, 16.8},
                          {5, 6, 6, 23.1},
                          {6, 2, 5, 22.9},
                          {7, 9, 8, 30.2},
                          {8, 4, 7, 29.8}}),
            true);
  EXPECT_TRUE(FileExists("essai.mur"));
  EXPECT_FALSE(FileExists("essai.pyr"));
  const TCoefVector texts = LoadCoefficientFile({"essai"}, 4);
  ASSERT_EQ(texts.size(), 4u);
  TEtatCalcul reread;
  LitCoefficients(reread, 4, texts);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(reread.Coef[i], state_.Coef[i], 1e-12);
  EXPECT_THROW(LitCoefficients(reread, 5, texts), ListIndexError);
}

TEST_F(CalculTest, AbandonedCalculationWritesNoFileAndKeepsItsLines) {
  // X spreads over 1E-160 and Y over 1E150: the coefficient of X overflows a double.
  EXPECT_THROW(
      Calculate(MultipleData({{1e-160, 1e150}, {2e-160, 3e150}, {3e-160, 2e150}, {4e-160, 5e150}}),
                false),
      OverflowError);
  EXPECT_FALSE(FileExists("essai.coef"));
  EXPECT_FALSE(FileExists("essai.mur"));
  EXPECT_EQ(Blocks(report_), 1u);
  EXPECT_EQ(Stages, (std::vector<std::string>{kEtapeSommes, kEtapeSelection}));
}

TEST_F(CalculTest, ValueThatIsNotANumberAbandonsBeforeAnyLine) {
  TSeriesData data = MultipleData({{1, 3}, {2, 5}, {3, 8}});
  data.Values = TextList{"1", "3", "2", "5", "3", "huit"};
  EXPECT_THROW(Calculate(data, true), ConversionError);
  EXPECT_EQ(report_.size(), 1u);
}

// A Y table made as it is written gives the same results file as one kept in the report,
// and its appended lines show as the report's, whatever the number of cores.
TEST_F(CalculTest, AYTableMadeAsItIsWrittenGivesTheSameFileAndLines) {
  const TSeriesData data = PolynomialData(kPoints);
  Calculate(data, true);
  const std::string kept = FileBytes("essai.pyr");
  for (std::size_t parts : {1, 3, 16}) {
    SetSliceCountForTesting(parts);
    TEtatCalcul state;
    state.ModeBrut = true;
    TReportLines report{"affichage"};
    TCoefVector coefficients;
    CalculRequest request{.Data = data,
                          .State = state,
                          .Report = report,
                          .Coefficients = coefficients,
                          .Family = {"essai", data.Kind},
                          .ValeursYHorsRapport = true};
    CalculeEtSauve(request);
    EXPECT_TRUE(FileBytes("essai.pyr") == kept) << parts << " parts";
    std::ostringstream shown, expected;
    WriteConsoleText(request.Appended, shown);
    WriteConsoleLines(report_, expected);
    EXPECT_TRUE(shown.str() == expected.str()) << parts << " parts";
  }
  SetSliceCountForTesting(0);
}

}  // namespace
