/*
 * Pins the text layout of series lines: a number right-aligned in a three-character field,
 * renumbering that leaves the remaining text alone, and the values written for a polynomial
 * series.
 */
#include "data/series_lines.h"

#include <gtest/gtest.h>

#include "data/errors.h"
#include "data/number_text.h"

namespace {

// The field ends at the third character even without a blank after it, so "  11,23..." gives 1;
// zero and negatives are returned, not rejected.
TEST(SeriesLinesTest, TheSeriesNumberStandsInTheFirstThreeCharacters) {
  struct Case {
    const char* line;
    std::optional<std::int32_t> number;
  };
  for (const Case& c : std::vector<Case>{{"  1                 4", 1},
                                         {"999 5", 999},
                                         {" 12", 12},
                                         {"  0 2", 0},
                                         {" -1 2", -1},
                                         {"  11,23456789012345E100", 1},
                                         {"2 1 5", std::nullopt},
                                         {"1  ", std::nullopt},
                                         {"   ", std::nullopt},
                                         {"", std::nullopt},
                                         {"N°Serie      X", std::nullopt},
                                         {"       ESSAI", std::nullopt}})
    EXPECT_EQ(LineSeriesNumber(c.line), c.number) << '"' << c.line << '"';
}

TEST(SeriesLinesTest, RenumberingLowersTheNumberAndKeepsTheRest) {
  EXPECT_EQ(RenumberedLine("  3                 7                 6"),
            "  2                 7                 6");
  // Going from 10 to 9 loses a digit, so a blank pads the field and the later columns stay
  // aligned.
  EXPECT_EQ(RenumberedLine(" 10        58        18"), "  9        58        18");
  EXPECT_EQ(RenumberedLine("100  1 2"), " 99  1 2");
  EXPECT_EQ(RenumberedLine("       TITRE"), "       TITRE") << "no number, no change";
  EXPECT_EQ(RenumberedLine("5"), "  4") << "a line shorter than its number's field";
  // Indexes count from zero: 3 is "  1 5", while the title at 0 is passed over although it too
  // starts with 1.
  EXPECT_EQ(FirstSeriesLine({"  1 titre", "    ", "  2 5", "  1 5", "  2 6"}), 3u);
  EXPECT_EQ(FirstSeriesLine({"  1 titre", "  2 5"}), std::nullopt);
}

TEST(SeriesLinesTest, PolynomialValuesArePowersOfXThenY) {
  SetDecimalSeparator(',');
  EXPECT_EQ(PolynomialSeriesValues(0.1, -2, 11),
            (std::vector<std::string>{"0,1", "0,01", "0,001", "0,0001", "1E-5", "1E-6", "1E-7",
                                      "1E-8", "1E-9", "1E-10", "-2"}));
  // Four values are three powers of x, then y: 3, 9, 27, 1.5.
  EXPECT_EQ(PolynomialSeriesValues(3, 1.5, 4), (std::vector<std::string>{"3", "9", "27", "1,5"}));
  // The tenth power would be 1e400, beyond a double's range.
  EXPECT_THROW(PolynomialSeriesValues(1e40, 1, 11), OverflowError);
  SetDecimalSeparator('.');
}

}  // namespace
