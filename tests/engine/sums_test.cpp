/*
 * Checks the passes that turn a data set into correlation coefficients, on inputs small enough to
 * work out by hand and on one of 300000 series. One helper runs the three passes in order on a
 * fresh state; checks on the raw sums call the first pass alone. Results are read from the state's
 * arrays, whose used indices start at 1.
 */
#include "engine/sums.h"

#include <gtest/gtest.h>

#include "data/errors.h"
#include "engine_fixtures.h"

namespace {

TEtatCalcul Correlated(const TSeriesData& data) {
  TEtatCalcul state;
  CumulSommes(data, state);
  CentreSommes(state, data.SeriesCount, data.VariableCount);
  Correlations(state, data.VariableCount);
  return state;
}

TEST(SumsTest, CorrelationMatrixIsSymmetricWithUnitDiagonalAndNothingBeyondN) {
  const TEtatCalcul state =
      Correlated(MultipleData({{1, 5, 2}, {2, 3, 4.5}, {4, 4, 5}, {7, 1, 9}, {8, 2, 8}}));
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(state.Mat[i][i], 1);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(state.Mat[i][j], state.Mat[j][i]);
  }
  for (int i = 1; i < kSize; ++i)
    for (int j = 4; j < kSize; ++j) EXPECT_EQ(state.Mat[i][j] + state.Mat[j][i], 0);
  EXPECT_EQ(state.Moy[4], 0);
  // Variable 1 sums to 22 over 5 series, and its squares to 134, so the deviations give 134 - 22 *
  // 22 / 5 = 37.2.
  EXPECT_DOUBLE_EQ(state.Moy[1], 4.4);
  EXPECT_DOUBLE_EQ(state.RacSCE[1], std::sqrt(37.2));  // sum of squared deviations, not divided
  EXPECT_NEAR(state.Mat[1][3], 32.6 / std::sqrt(37.2 * 31.8), 1e-15);
}

TEST(SumsTest, TwoSeriesCorrelatePerfectly) {
  // Two points always lie on one line, so each coefficient is 1 or -1, by whether the two
  // variables move the same way.
  const TEtatCalcul state = Correlated(MultipleData({{1, 10, 3}, {2, 5, 4}}));
  EXPECT_DOUBLE_EQ(state.Mat[1][2], -1);
  EXPECT_DOUBLE_EQ(state.Mat[1][3], 1);
  EXPECT_DOUBLE_EQ(state.Mat[2][3], -1);
}

TEST(SumsTest, SumsUseTheStoredPowersNotRecomputedOnes) {
  TSeriesData data = PolynomialData({{1, 1}, {2, 3}, {3, 2}});
  TEtatCalcul stored = Correlated(data);
  TSeriesData altered = data;
  altered.Values = TextList();
  // Index 1 goes from 1 to 1.5, which moves the mean of X^2 from 14 / 3 to 14.5 / 3.
  for (std::size_t i = 0; i < data.Values.size(); ++i)
    altered.Values.push_back(i == 1 ? "1.5"
                                    : std::string(data.Values.Texts()[i]));  // X^2 of series 1
  EXPECT_NE(Correlated(altered).Moy[2], stored.Moy[2]);
}

TEST(SumsTest, FaultsAbandonWithTheSystemsErrors) {
  // A constant variable has no deviation from its mean, which leaves a zero divisor; a single
  // series does this to both variables.
  EXPECT_THROW(Correlated(MultipleData({{1, 2}, {1, 3}, {1, 4}})), ZeroDivideError);
  EXPECT_THROW(Correlated(MultipleData({{1, 2}, {2, 2}, {3, 2}})), ZeroDivideError);
  EXPECT_THROW(Correlated(MultipleData({{1, 2}})), ZeroDivideError);
  EXPECT_THROW(Correlated(PolynomialData({{1e20, 1}, {2e20, 2}, {3, 3}})), OverflowError);
  TSeriesData text = MultipleData({{1, 2}, {2, 3}, {3, 5}});
  TextList values;
  for (std::string_view value : text.Values.Texts())
    values.push_back(value == "3" ? "trois" : value);
  text.Values = values;
  EXPECT_THROW(Correlated(text), ConversionError);

  // The sums themselves stop at an overflow met before a value that does not read.
  TEtatCalcul state;
  // The square of 1e200 overflows in the first series, before "trois" is reached in the third.
  text.Values = TextList{"1e200", "2", "2", "3", "trois", "5"};
  EXPECT_THROW(CumulSommes(text, state), OverflowError);
  text.Values = TextList{"trois", "2", "1e200", "3", "3", "5"};
  EXPECT_THROW(CumulSommes(text, state), ConversionError);
}

TEST(SumsTest, LargeDataSetsSumInTheDataSetsOrderAndReportTheFirstBadValue) {
  // Large enough to be read in several blocks, each on several cores.
  TSeriesData data = MultipleData(PseudoRandomRows(300000, 3, 7, 100000, 7.0));
  TEtatCalcul state;
  CumulSommes(data, state);

  // Reference sums, rounded to double after each addition. Rounding depends on the order, so exact
  // equality below also proves the order.
  double moy[4] = {}, mat[4][4] = {};
  for (std::int32_t s = 0; s < data.SeriesCount; ++s)
    for (int i = 1; i <= 3; ++i) {
      const double x = data.Number(s, i - 1);
      moy[i] = Store(static_cast<Extended>(moy[i]) + x);
      for (int j = 1; j <= 3; ++j)
        mat[i][j] = Store(static_cast<Extended>(mat[i][j]) +
                          static_cast<Extended>(x) * data.Number(s, j - 1));
    }
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(state.Moy[i], moy[i]);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(state.Mat[i][j], mat[i][j]);
  }

  TextList values;
  // "x1" stands at 600004 and "x2" at 750000, so "x1" must be the one reported.
  for (std::size_t k = 0; k < data.Values.size(); ++k)
    values.push_back(k == 3 * 250000 ? "x2" : k == 3 * 200001 + 1 ? "x1" : data.Values.Texts()[k]);
  data.Values = values;
  try {
    CumulSommes(data, state);
    FAIL();
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "'x1' n'est pas une valeur en virgule flottante correcte");
  }
}

}  // namespace
