/*
 * Runs whole regression calculations on small data sets and checks the files, report lines,
 * coefficients, stages and messages they leave. Calculate chains the steps: Selectionne fills the
 * state and the report block, CoefficientTexts turns the state into texts, and SauveCalcul writes
 * both and returns the span it appended. A throw in Selectionne therefore leaves the files of that
 * calculation unwritten. The tests then read the files back by relative name and compare them with
 * what the fixture kept.
 */
#include "engine/calcul.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "data/console_text.h"
#include "data/errors.h"
#include "data/line_file.h"
#include "data/parallel.h"
#include "engine/report.h"
#include "engine_fixtures.h"
#include "support/temp_folder.h"

namespace {

// The state and the recorded messages and stages carry over from one Calculate to the next within
// a test; only the block is cleared. A second call thus keeps the degree limit set before the
// first.
class CalculTest : public ::testing::Test {
 protected:
  // One calculation as the windows run it, on the family "essai", whose display file holds
  // the line "affichage".
  void Calculate(const TSeriesData& data, bool brute) {
    state_.ModeBrut = brute;
    const TFamily family{"essai", data.Kind};
    // An existing display file is left as it is, so a second calculation can show whether the
    // program itself changed it.
    if (!FileExists(family.FileName(FileRole::Display)))
      WriteLines(family.FileName(FileRole::Display), TextList{"affichage"});
    const CalculRequest request{
        .Information = [this](const std::string& text) { Informations.push_back(text); },
        .Progress = [this](const std::string& stage) { Stages.push_back(stage); }};
    block_.clear();
    Selectionne(data, state_, request, block_);
    coefficients_ = CoefficientTexts(state_, data.VariableCount);
    appended_ = SauveCalcul(data, state_, family, block_, coefficients_, request);
  }

  TempFolder folder_;
  TEtatCalcul state_;
  TReportLines block_;
  TCoefVector coefficients_;
  TFileSpan appended_;
  std::vector<std::string> Informations;
  std::vector<std::string> Stages;
};

// Counts calculation blocks by their rule of 56 equals signs, one per block.
std::size_t Blocks(const TextList& lines) {
  return std::count(lines.begin(), lines.end(), std::string(56, '='));
}

const std::vector<std::pair<double, double>> kPoints = {{1, 3}, {2, 4}, {3, 5},
                                                        {4, 8}, {5, 9}, {6, 13}};

TEST_F(CalculTest, CalculationAppendsItsBlockAndWritesResultsAndCoefficients) {
  state_.DegreLimite = true;
  state_.DegreMax = 2;
  Calculate(PolynomialData(kPoints), true);

  const TextList results = ReadLines("essai.pyr");
  EXPECT_EQ(results[0], "affichage");
  EXPECT_EQ(results[1], "       ");
  EXPECT_EQ(results[2], std::string(56, '='));
  EXPECT_EQ(results.back(), "   ");
  EXPECT_EQ(ReadLines(appended_).size() + 1, results.size()) << "the block follows the display";
  const TextList coefficients = ReadLines("essai.coef");
  ASSERT_EQ(coefficients.size(), 11u);
  // VariableCount is 11, ten powers plus Y, which gives 11 texts with B0 first. A limit of degree
  // 2 fills indexes 0 to 2 and leaves 3 to 10 at zero.
  for (std::size_t i = 3; i < 11; ++i) EXPECT_EQ(coefficients[i], "0");
  EXPECT_EQ(coefficients_, coefficients.ToVector());
  EXPECT_EQ(InviteFinCalcul(state_), kPromptFinBrute);
  EXPECT_EQ(Stages, (std::vector<std::string>{kEtapeSommes, kEtapeSelection, kEtapeFichiers}));

  // The next block is appended to the results file, not to the display file again.
  Calculate(PolynomialData(kPoints), false);
  EXPECT_EQ(Blocks(ReadLines("essai.pyr")), 2u);
  EXPECT_EQ(ReadLines("essai.pya"), TextList{"affichage"});
  EXPECT_EQ(InviteFinCalcul(state_), kPromptFinOptimisation);
}

TEST_F(CalculTest, SelectionThatCyclesEndsAsACalculationThatEndsNormally) {
  Calculate(MultipleData(kCement), false);
  EXPECT_EQ(Informations, std::vector<std::string>{MessageSelectionBoucle(4)});
  const TextList lines = ReadLines("essai.mur");
  ASSERT_GE(lines.size(), 15u);
  // The block ends with this heading, 13 series lines and one closing blank line: 1 + 13 + 1 = 15.
  EXPECT_EQ(lines[lines.size() - 15], " N°   Y Données        Calculées         Ecarts");
  EXPECT_EQ(lines[lines.size() - 14].substr(0, 15), "  1        78.5");
  EXPECT_EQ(LastStepMembers(lines), (std::vector<int>{1, 2}));
  // The least-squares fit of Y on X1 and X2, solved in exact fractions, to 15 digits.
  EXPECT_EQ(ReadLines("essai.coef").ToVector(),
            (std::vector<std::string>{"52.5773488820895", "1.46830574221555", "0.662250491274645",
                                      "0", "0"}));
  EXPECT_EQ(Stages.back(), kEtapeFichiers);
}

TEST_F(CalculTest, ARequestWithoutBoxesRunsTheSame) {
  TReportLines block;
  TEtatCalcul state;
  // The empty request sets neither callback, so the message about the cycle has nowhere to go and
  // the selection must still finish.
  Selectionne(MultipleData(kCement), state, {}, block);
  EXPECT_EQ(LastStepMembers(block), (std::vector<int>{1, 2})) << "the selection that cycles";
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
  // The count 4 covers B0 and three independent variables; it equals VariableCount because that
  // includes Y.
  const TCoefVector texts = LoadCoefficientFile({"essai"}, 4);
  ASSERT_EQ(texts.size(), 4u);
  TEtatCalcul reread;
  LitCoefficients(reread, 4, texts);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(reread.Coef[i], state_.Coef[i], 1e-12);
  // Asking for five coefficients from four texts must throw rather than read past the list.
  EXPECT_THROW(LitCoefficients(reread, 5, texts), ListIndexError);
}

// The slope is 1.1 times 1e150 / 1e-160, about 1.1e310, beyond the largest double of about
// 1.8e308. The block already holds its rule when the error comes, and the files stage is never
// reached.
TEST_F(CalculTest, AbandonedCalculationWritesNoFileAndKeepsItsLines) {
  // X spreads over 1E-160 and Y over 1E150: the coefficient of X overflows a double.
  EXPECT_THROW(
      Calculate(MultipleData({{1e-160, 1e150}, {2e-160, 3e150}, {3e-160, 2e150}, {4e-160, 5e150}}),
                false),
      OverflowError);
  EXPECT_FALSE(FileExists("essai.coef"));
  EXPECT_FALSE(FileExists("essai.mur"));
  EXPECT_EQ(Blocks(block_), 1u);
  EXPECT_EQ(Stages, (std::vector<std::string>{kEtapeSommes, kEtapeSelection}));
}

TEST_F(CalculTest, ValueThatIsNotANumberAbandonsBeforeAnyLine) {
  TSeriesData data = MultipleData({{1, 3}, {2, 5}, {3, 8}});
  // Values run row by row, X then Y, so "huit" replaces the Y of the last series.
  data.Values = TextList{"1", "3", "2", "5", "3", "huit"};
  EXPECT_THROW(Calculate(data, true), ConversionError);
  EXPECT_TRUE(block_.empty());
}

// The results file is the same whatever the number of cores, and its appended lines read
// back as the file's last lines, and show on the console as those lines.
TEST_F(CalculTest, AppendedLinesReadBackAsTheFilesLastLines) {
  const TSeriesData data = PolynomialData(kPoints);
  Calculate(data, true);
  const std::string first = FileBytes("essai.pyr");
  for (std::size_t parts : {1, 3, 16}) {
    SetSliceCountForTesting(parts);
    // Without this removal the next calculation would append a second block, and the bytes would
    // differ from the first run.
    std::filesystem::remove("essai.pyr");
    Calculate(data, true);
    EXPECT_TRUE(FileBytes("essai.pyr") == first) << parts << " parts";
    const TextList file = ReadLines("essai.pyr");
    const TextList appended = ReadLines(appended_);
    // The file has one line more than the span, the display line at index 0, hence the shift of
    // one in the loop below.
    ASSERT_EQ(appended.size() + 1, file.size()) << parts << " parts";
    for (std::size_t i = 0; i < appended.size(); ++i)
      ASSERT_EQ(appended[i], file[i + 1]) << parts << " parts, line " << i;
    std::ostringstream shown, expected;
    WriteConsoleText(appended_, shown);
    WriteConsoleLines(appended, expected);
    EXPECT_TRUE(shown.str() == expected.str()) << parts << " parts";
  }
  // The slice count is not part of the fixture, so 16 would otherwise stay set for later tests in
  // the same process.
  SetSliceCountForTesting(0);
}

}  // namespace
