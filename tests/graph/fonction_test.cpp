/*
 * Pins the texts and values given for a polynomial whose coefficients arrive as texts, constant
 * first. The number helpers come first, then TexteFonction, which strings coefficients into a
 * formula, then evaluation at an X and the errors. The decimal separator is shared state that both
 * reading and writing numbers follow, so tests that need a comma set it themselves and the fixture
 * puts the point back.
 */
#include "graph/fonction.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/number_text.h"

namespace {

class FonctionTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDecimalSeparator('.'); }
  void TearDown() override { SetDecimalSeparator('.'); }
};

struct Fixe {
  double value;
  int precision;
  int decimals;
  const char* text;
};

TEST_F(FonctionTest, FixedTextRoundsHalfAwayFromZeroThenChoosesItsForm) {
  // Rounding to precision significant digits comes before the choice of form. 99999.4 becomes
  // 99999, which five digits hold, so it is padded to four decimals; 99999.5 becomes 100000, six
  // digits, and goes to 1E0005. A negative value that rounds to zero loses its sign.
  const Fixe cases[] = {
      {2.5, 5, 4, "2.5000"},
      {-1.25, 5, 4, "-1.2500"},
      {12.345678, 5, 4, "12.3460"},
      {0.00003, 5, 4, "0.0000"},
      {-0.00003, 5, 4, "0.0000"},
      {-0.00006, 5, 4, "-0.0001"},
      {0.00005, 5, 4, "0.0001"},
      {0, 5, 4, "0.0000"},
      {1.234567e5, 5, 4, "1.2346E0005"},
      {150000, 5, 4, "1.5E0005"},
      {99999.4, 5, 4, "99999.0000"},
      {99999.5, 5, 4, "1E0005"},
      {12345.678, 5, 4, "12346.0000"},
      {-2.5e-7, 5, 4, "0.0000"},
      {1e20, 5, 4, "1E0020"},
      {-3.25e300, 5, 4, "-3.25E0300"},
      // A tie in binary goes away from zero, where printf would go to even.
      {0.125, 2, 4, "0.1300"},
      {-2.5, 1, 4, "-3.0000"},
      {50, 7, 3, "50.000"},
      {0.05, 7, 3, "0.050"},
      {-0.0005, 7, 3, "-0.001"},
      {1234567.8, 7, 3, "1234568.000"},
      {12345678, 7, 3, "1.234568E007"},
  };
  for (const Fixe& c : cases) {
    EXPECT_EQ(TexteFixe(c.value, c.precision, c.decimals), c.text)
        << c.value << " p=" << c.precision << " d=" << c.decimals;
  }
  SetDecimalSeparator(',');
  EXPECT_EQ(TexteCoefficient(1.234567e5), "1,2346E0005");
  EXPECT_EQ(TexteCoefficient(-1.25), "-1,2500");
  EXPECT_EQ(TexteEtiquetteY(50), "50,000");
}

// A coefficient that is not zero never reads 0,0000: a term of 3E-10·X^8 is worth 45 at X = 25.
TEST_F(FonctionTest, ACoefficientTooSmallForFourDecimalsKeepsItsFiveDigits) {
  SetDecimalSeparator(',');
  // 0.0000499996 is 5E-5 at five digits yet stays in exponent form, while 0.00005 itself reads
  // 0,0001: the five-digit rounding must not push a value over the four-decimal limit.
  const std::pair<double, const char*> cases[] = {
      {3.14976e-10, "3,1498E-0010"},
      {1e-5, "1E-0005"},
      {-0.00003, "-3E-0005"},
      {0.0000499996, "5E-0005"},
      {-0.00006, "-0,0001"},
      {0.00005, "0,0001"},
      {0, "0,0000"},
      {-1e-300, "-1E-0300"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(TexteCoefficient(value), text) << value;
  EXPECT_EQ(TexteEtiquetteY(-0.0003), "0,000") << "only the coefficients";
}

TEST_F(FonctionTest, FunctionTextLeavesOutZeroTermsAndNumbersThePowersByLine) {
  EXPECT_EQ(TexteFonction({"2.5", "0", "-1.25", "3"}), "2.5000 + (-1.2500)* X^2 + (3.0000)* X^3");
  EXPECT_EQ(TexteFonction({"1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}), "1.0000");
  // The position in the list gives the power, so skipped zeros still count and the 7 at index 10
  // is the X^10 term. A zero constant is written all the same.
  EXPECT_EQ(TexteFonction({"0", "-0.00003", "150000", "0", "0", "0", "0", "0", "0", "0", "7"}),
            "0.0000 + (-3E-0005) * X + (1.5E0005)* X^2 + (7.0000)* X^10");
  EXPECT_EQ(TexteFonction({"4"}), "4.0000");
  SetDecimalSeparator(',');
  EXPECT_EQ(TexteFonction({"2,5", "1"}), "2,5000 + (1,0000) * X");
}

// For a report: rounded to 4 decimals and 6 significant digits at least, nothing padded.
TEST_F(FonctionTest, ExactFunctionTextShowsOnlyTrueDigits) {
  // -18228.74 keeps its .74 through the four-decimal rule, although six digits would stop at
  // -18228.7. In the last case below, -0,999996 keeps six digits, since four decimals would make
  // it -1.
  EXPECT_EQ(TexteFonction({"10.78627", "29.52444", "-18228.74"}, true),
            "10.7863 + (29.5244) * X + (-18228.74)* X^2");
  EXPECT_EQ(TexteFonction({"0", "3.14981234E-10", "150000", "2.5"}, true),
            "0 + (3.14981E-10) * X + (150000)* X^2 + (2.5)* X^3");
  EXPECT_EQ(TexteFonction({"10.78627"}), "10.7860") << "the described text unchanged";
  SetDecimalSeparator(',');
  EXPECT_EQ(TexteFonction({"-0,999996"}, true), "-0,999996");
}

TEST_F(FonctionTest, FunctionTextRefusesALineThatIsNoNumberAndAnEmptyList) {
  try {
    TexteFonction({"1", "abc"});
    FAIL() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "'abc' n'est pas une valeur en virgule flottante correcte");
  }
  EXPECT_THROW(TexteFonction({}), ListIndexError);
  EXPECT_THROW(TFonction{std::vector<std::string>{}}, ListIndexError);
}

TEST_F(FonctionTest, ValueSumsFromTheConstantUpwardsInDoublePrecision) {
  const TFonction constante({"1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
  for (const double x : {-1e30, -3.5, 0.0, 2.0, 1e30}) EXPECT_EQ(constante(x), 1) << x;

  const TFonction f({"1e16", "1", "1"});
  EXPECT_EQ(f(0), 1e16);
  // (1e16 + 1) rounds to 1e16 before the next 1 is added: the sum runs in doubles.
  EXPECT_EQ(f(1), 1e16);
  // In this order the ones first make 2, the spacing of doubles at 1e16, so nothing is lost.
  EXPECT_EQ(TFonction({"1", "1", "1e16"})(1), 1e16 + 2);

  const TFonction cubique({"0.5", "-2", "0", "3"});
  EXPECT_EQ(cubique(2), 0.5 - 4 + 24);
  EXPECT_EQ(cubique(-1.5), 0.5 + 3 + 3 * -3.375);
  // The power and the product in extended precision: 3^40 needs more than 53 bits.
  const double three = 3;
  // 3^40 is about 1.2E19 and needs 64 bits, which a 64-bit extended mantissa holds exactly, so the
  // cast is the one rounding.
  long double power = 1;
  for (int i = 0; i < 40; ++i) power *= three;
  std::vector<std::string> lignes(40, "0");
  lignes.push_back("1");
  EXPECT_EQ(TFonction(lignes)(3), static_cast<double>(power));
}

TEST_F(FonctionTest, ValueBeyondADoubleIsAnOverflow) {
  // 1e300 × 1e20 = 1e320 lies past the largest double, about 1.8e308.
  EXPECT_THROW(TFonction({"0", "0", "1e300"})(1e10), OverflowError);
  // The coefficients are zero, yet 1e10 to the power 1999 must still be reported: a zero term does
  // not hide an overflowing power.
  std::vector<std::string> lignes(2000, "0");
  // A power beyond even extended precision.
  EXPECT_THROW(TFonction{lignes}(1e10), OverflowError);
}

TEST_F(FonctionTest, WarningTextNamesXAndTheInvalidOperation) {
  SetDecimalSeparator(',');
  EXPECT_STREQ(EValeurNonDefinie(2.5, InvalidOperationError()).what(),
               "CourbAff.FonctionXY -Valeur non définie pour X = 2,5\r\n"
               "Opération en virgule flottante incorrecte   0");
}

}  // namespace
