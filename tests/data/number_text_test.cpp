/*
 * Checks the conversions between numbers and their text, in both directions, against fixed
 * examples and against a slow reference built on the C library. ReferenceText formats a double
 * with snprintf and lays out the digits itself, and the bulk tests compare the text of many
 * thousands of doubles with it. The reading tests go the other way, covering accepted syntax,
 * refusals with their exact message, overflow, and agreement between the quick or checking
 * functions and the full readers. Many tests change a decimal separator that outlives the call, so
 * they must put '.' back for the tests that follow.
 */
#include "data/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/errors.h"
#include "data/real_syntax.h"
#include "data/series_data.h"
#include "support/readable_name.h"

namespace {

// Restores '.' in TearDown, which GoogleTest runs even after a failed or throwing test body.
// Without it a ',' left behind would reach tests that expect '.', such as those comparing with
// ReferenceText.
class WithSeparator : public ::testing::Test {
 protected:
  void TearDown() override { SetDecimalSeparator('.'); }
};

// The value is a long double so that literals such as 1.0L / 3 reach NumberText without first
// being rounded to a double. The text is written with ',' as the separator.
struct TextCase {
  long double value;
  const char* text;
};

class NumberTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTest, WritesFifteenDigitsInFixedOrExponentNotation) {
  // This suite derives from TestWithParam and not from WithSeparator, so it sets and resets the
  // separator itself. EXPECT_EQ, unlike ASSERT_EQ, goes on after a mismatch and so lets the reset
  // run.
  SetDecimalSeparator(',');
  EXPECT_EQ(NumberText(GetParam().value), GetParam().text);
  SetDecimalSeparator('.');
}

// The pairs sit on both sides of each change of notation: 0.0001 stays fixed while 0.00001 becomes
// 1E-5, and 999999999999999 keeps its fifteen digits while 1e15 becomes 1E15. Negative zero loses
// its sign.
INSTANTIATE_TEST_SUITE_P(
    Examples, NumberTextTest,
    ::testing::Values(TextCase{2, "2"}, TextCase{0.5, "0,5"}, TextCase{-1234.5, "-1234,5"},
                      TextCase{0.0001, "0,0001"}, TextCase{0.00001, "1E-5"}, TextCase{2e20, "2E20"},
                      TextCase{1.0L / 3, "0,333333333333333"}, TextCase{0, "0"},
                      TextCase{-0.0, "0"}, TextCase{1e15, "1E15"},
                      TextCase{999999999999999, "999999999999999"},
                      TextCase{123456789012345678.0L, "1,23456789012346E17"},
                      TextCase{0.01, "0,01"}, TextCase{1e-10, "1E-10"},
                      TextCase{-2.5e-7, "-2,5E-7"}, TextCase{1500, "1500"},
                      TextCase{0.1 + 0.2, "0,3"}, TextCase{1e300, "1E300"}),
    [](const auto& info) {
      char text[64];
      // GoogleTest needs a distinct name for each case, and to_chars gives one even to 0 and -0.0,
      // as "0" and "-0". It writes no terminator, so end.ptr marks where the text stops.
      const auto end =
          std::to_chars(text, text + sizeof text, info.param.value, std::chars_format::general, 15);
      return ReadableName({text, end.ptr});
    });

// The text of a double from its exact value rounded to 15 digits by the C library, laid out as
// the system lays out numbers.
std::string ReferenceText(double value) {
  // Catches both zeros early; -0.0 would otherwise keep the minus sign that snprintf writes and
  // come out as "-0".
  if (value == 0) return "0";
  char buffer[64];
  // One digit before the point and fourteen after it make the fifteen significant digits.
  std::snprintf(buffer, sizeof buffer, "%.14e", value);
  const char* text = buffer + (buffer[0] == '-' ? 1 : 0);
  // Joins the first digit and the fourteen after the point, skipping the point itself.
  std::string digits = std::string(1, text[0]) + std::string(text + 2, 14);
  // Adding 1 makes the value read as 0.digits times ten to the exponent. For 1234.5 the buffer
  // holds 1.23450000000000e+03, which gives digits 12345 and exponent 4.
  const int exponent = std::atoi(std::strchr(text, 'e') + 1) + 1;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = buffer[0] == '-' ? "-" : "";
  const int count = static_cast<int>(digits.size());
  // 1e15 has exponent 16 here and takes the E form, as does 0.00001 with -4; 0.0001 has -3 and
  // stays fixed. The printed exponent is one less, since one digit goes before the point.
  if (exponent > 15 || exponent < -3) {
    out += digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + "E" +
           std::to_string(exponent - 1);
  } else if (exponent <= 0) {
    // For 0.0001 the exponent -3 puts three zeros between the point and the digit 1.
    out += "0." + std::string(-exponent, '0') + digits;
  } else {
    // Zeros fill the places the stripped digits no longer cover: 1500 has digits 15 and exponent
    // 4, so two zeros follow. For 1234.5 there are five digits against exponent 4, so the last one
    // goes after the point.
    out += digits.substr(0, std::min(count, exponent)) +
           std::string(std::max(0, exponent - count), '0') +
           (count > exponent ? "." + digits.substr(exponent) : "");
  }
  return out;
}

// The text written without a string is the exact house text: for halves of the last digit (kept
// even), neighbours of the powers of ten where the notation or the count of digits changes, the far
// exponents and subnormal numbers, any bit pattern, and the powers of X an import raises.
TEST_F(WithSeparator, WriteNumberTextWritesTheExactHouseText) {
  // The first entries are exact ties at the fifteenth digit: 1e14 + 0.5 goes down to
  // 100000000000000 and 1e14 + 1.5 up to 100000000000002. 999999999999999.5 rounds up into a
  // sixteenth place and so changes notation to 1E15.
  std::vector<double> values = {1e14 + 0.5,
                                1e14 + 1.5,
                                12345678901234.25,
                                12345678901234.75,
                                1234567890123.125,
                                999999999999999.5,
                                9.999999999999995,
                                0.1 + 0.2,
                                1.0 / 3,
                                2.0 / 3,
                                123456789012345678.0,
                                6.02214076e23,
                                DBL_MAX,
                                DBL_MIN,
                                DBL_TRUE_MIN,
                                1e-310,
                                std::ldexp(1.0, 60)};
  for (int k = -30; k <= 40; ++k) values.push_back(std::pow(10.0, k));
  std::mt19937_64 random(15);
  // Random patterns include infinities and NaN, which the loops below skip.
  for (int k = 0; k < 30000; ++k) values.push_back(std::bit_cast<double>(random()));
  std::uniform_int_distribution<int> thousandths(0, 50000);
  for (int k = 0; k < 3000; ++k) {
    const double x = thousandths(random) / 1000.0;
    double power = x;
    // Starts from x as the first power and stores powers 2 to 10, each computed from the one
    // before, so the rounding errors of the repeated steps are kept in the values.
    for (int n = 2; n <= 10; ++n) values.push_back(power = NextPolynomialPower(power, x));
  }
  // The count is taken before the loop appends, so neighbours do not get neighbours of their own
  // and the loop ends. Indexing also stays valid when push_back moves the storage.
  const std::size_t given = values.size();
  for (std::size_t k = 0; k < given; ++k)
    if (std::isfinite(values[k]))
      for (double neighbour : {std::nextafter(values[k], 0.0), std::nextafter(values[k], DBL_MAX)})
        values.push_back(neighbour);

  for (char separator : {'.', ','}) {
    SetDecimalSeparator(separator);
    // Counts all mismatches but prints the first five, so a broad failure does not flood the
    // output.
    int wrong = 0;
    for (double value : {1.0, -1.0})
      for (double magnitude : values) {
        if (!std::isfinite(magnitude)) continue;
        std::string expected = ReferenceText(value * magnitude);
        // ReferenceText always writes '.', so the expected text is adapted to the separator under
        // test.
        std::replace(expected.begin(), expected.end(), '.', separator);
        char text[kNumberTextRoom];
        // The result of WriteNumberText bounds the string, so no terminator in the buffer is
        // relied on.
        const std::string written(text, WriteNumberText(text, value * magnitude));
        if (written != expected && ++wrong <= 5)
          ADD_FAILURE() << std::hexfloat << value * magnitude << ": " << written << " instead of "
                        << expected;
      }
    EXPECT_EQ(wrong, 0);
  }
  char text[kNumberTextRoom];
  // NaN and infinity have no text and raise different errors: an invalid operation for the first,
  // an overflow for the second.
  EXPECT_THROW(WriteNumberText(text, std::nan("")), InvalidOperationError);
  EXPECT_THROW(WriteNumberText(text, -HUGE_VAL), OverflowError);
}

// Doubles of every kind: any bit pattern, short decimals as data holds them, results of
// arithmetic, and the doubles nearest a half-way point between two 15-digit numbers.
TEST(DoubleTextTest, ADoubleIsItsExactValueRoundedToFifteenDigits) {
  // The fixed seed lets a failure come back when the same build runs again.
  std::mt19937_64 random(7);
  std::vector<double> values;
  for (int i = 0; i < 200000; ++i) {
    double bits;
    const std::uint64_t pattern = random();
    std::memcpy(&bits, &pattern, sizeof bits);
    if (std::isfinite(bits) && bits != 0) values.push_back(bits);
    // Gives decimals with at most four places, from -5000 to 4999.9999.
    values.push_back(static_cast<double>(random() % 100000000) / 10000 - 5000);
    values.push_back(values.back() * 1.0000001 + 1.0 / (1 + random() % 1000));
    char half[64];
    // Builds sixteen significant digits ending in 5, the middle between two 15-digit numbers. The
    // padding to fourteen places matters: without it a draw of 42 would put the 5 in the fourth
    // place instead of the sixteenth.
    std::snprintf(half, sizeof half, "%d.%014llu5e%d", 1 + static_cast<int>(random() % 9),
                  static_cast<unsigned long long>(random() % 100000000000000ULL),
                  static_cast<int>(random() % 60) - 30);
    // The half-way point and the two doubles on either side of it.
    double below = std::strtod(half, nullptr), above = below;
    for (int step = 0; step < 3; ++step) {
      values.push_back(below);
      // At step 0 both variables hold the same double, so it is stored once; the three steps give
      // five values.
      if (step > 0) values.push_back(above);
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, DBL_MAX);
    }
  }
  values.insert(values.end(), {999999999999999.5, 9.999999999999995, 1e-300, 5e-324, DBL_MAX,
                               -DBL_MIN, 1000000000000005.0, 0.1 + 0.2});
  int wrong = 0;
  // ReferenceText writes '.', so this comparison needs the separator to be '.' when the test
  // starts.
  for (double value : values)
    if (NumberText(value) != ReferenceText(value) && ++wrong <= 5)
      ADD_FAILURE() << NumberText(value) << " for " << ReferenceText(value);
  EXPECT_EQ(wrong, 0);
}

// Fifteen digits do not always give the same double back: 1.0 / 7 is written as 0.142857142857143.
// Rounding there shifts a value by at most 5e-15 of its size, so a tolerance of 1e-14 leaves room
// for it.
TEST_F(WithSeparator, ReadsWhatItWrites) {
  for (char separator : {'.', ','}) {
    SetDecimalSeparator(separator);
    for (double value : {1.5, -0.000123, 6.02214076e23, 1.0 / 7, 12345.678})
      EXPECT_NEAR(ReadNumber(NumberText(value)), value, std::fabs(value) * 1e-14);
  }
}

TEST_F(WithSeparator, ReadsTheSystemsNumberSyntax) {
  SetDecimalSeparator(',');
  EXPECT_EQ(ReadNumber("  1,5 "), 1.5);
  EXPECT_EQ(ReadNumber("+2"), 2);
  EXPECT_EQ(ReadNumber("-3,25E2"), -325);
  EXPECT_EQ(ReadNumber("1e-3"), 0.001);
  EXPECT_EQ(ReadNumber("5,"), 5);
  EXPECT_EQ(ReadNumber(",5"), 0.5);
  EXPECT_EQ(ReadNumber("1E-400"), 0);
}

TEST_F(WithSeparator, RefusesWhatIsNotANumberWithTheSystemsMessage) {
  SetDecimalSeparator(',');
  // Besides malformed numbers, the list holds forms that strtod accepts, such as "inf", "nan" and
  // "0x10". "1.5" is refused because the separator is ',' here.
  for (const char* text : {"", " ", "abc", "1.5", "1,5,0", "1E", "E5", "inf", "nan", "0x10",
                           "1 000", "--1", "1e+", ","}) {
    try {
      ReadNumber(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const ConversionError& error) {
      // The message quotes the text as given, blanks included, so " " must appear untrimmed.
      EXPECT_EQ(error.what(),
                "'" + std::string(text) + "' n'est pas une valeur en virgule flottante correcte");
    }
  }
}

// ReadValueLine returns the position after the line end, or null to leave the line to the careful
// reader. Null does not mean that the text is wrong: "12" is refused just for its missing line
// end, and 1e400 is left for ReadNumber to report as an overflow.
TEST(ValueLineTest, TheQuickReadingOfALineIsThatOfItsTextOrLeavesItToIt) {
  struct Case {
    char separator;
    std::string line;
    bool quick;  // read the quick way, with its line end
  };
  // 9007199254740993 is 2^53 + 1, which no double holds, so the quick way must round it as the
  // careful one does.
  const std::vector<Case> cases = {
      {'.', "  12.5 \r\n", true},
      {'.', "+3\n", true},
      {'.', "-0.000\r\n", true},
      {'.', "5.\n", true},
      {'.', ".5e-3\n", true},
      {'.', "9007199254740993\n", true},
      {'.', "1.5e23\n", true},
      {',', "-3,25E2\r\n", true},
      {',', "0,1234567890123456789\n", true},
      {'.', "1e\n", false},
      {'.', "1 2\n", false},
      {'.', "12", false},
      {'.', "1e400\n", false},
      {'.', "\t2\n", false},
      {'.', "2,5\n", false},
      {',', "2.5\n", false},
      {'.', "\n", false},
      {'.', "-\n", false},
      {'.', "1.2.3\n", false},
  };
  for (const Case& c : cases) {
    double value = -1;
    const char* line = c.line.data();
    const char* next = ReadValueLine(line, line + c.line.size(), c.separator, value);
    ASSERT_EQ(next != nullptr, c.quick) << c.line;
    if (!next) continue;
    EXPECT_EQ(next, line + c.line.size()) << c.line;
    const std::string text = c.line.substr(0, c.line.find_first_of("\r\n"));
    const double careful = ReadNumber(text, c.separator);
    // Comparing bits also tells -0.0 from 0.0, which == would treat as equal; the "-0.000" line
    // depends on this.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(careful)) << c.line;
  }
}

TEST_F(WithSeparator, NumberBeyondTheRangeOfADoubleIsAnOverflow) {
  const std::string thousandsOfDigits = "9" + std::string(5000, '0');
  // The exponent -1E99999999999999999999 does not fit in 64 bits, and must still count as too
  // large rather than wrap. Other texts overflow through their digits alone, or despite a small
  // mantissa, as 0.001E5000 does.
  for (const std::string& text :
       {std::string("1E400"), std::string("-2E309"), std::string("1e5000"),
        std::string("-1E99999999999999999999"), thousandsOfDigits, "-" + thousandsOfDigits + ".5",
        "000" + thousandsOfDigits + ".25e-10", std::string(" 1E36778700"),
        std::string("0.001E5000")}) {
    EXPECT_THROW(ReadNumber(text), OverflowError) << text.substr(0, 30);
  }
  // Below the range, a number reads as zero.
  EXPECT_EQ(ReadNumber("1e-5000"), 0);
  EXPECT_EQ(ReadNumber("1000E-5003"), 0);
  EXPECT_EQ(ReadNumber("-0." + std::string(5000, '0') + "1"), 0);
  // The digits alone exceed a double, but the exponent brings the value down to about 9e-94999.
  // Range can therefore be judged only once digits and exponent are combined.
  EXPECT_EQ(ReadNumber(thousandsOfDigits + "E-99999"), 0);
  EXPECT_EQ(ReadNumber("1" + std::string(308, '0')), 1e308);
}

// Checking a text tells what reading it would, the value aside: for numbers, texts that are
// not, numbers beyond the range of a double and at its edge, with or without an exponent.
TEST_F(WithSeparator, CheckNumberTextTellsWhatReadNumberTextWould) {
  // These build texts around the largest double, about 1.8e308: 308 nines and a 1 with 308 zeros
  // lie within it, while a 9 with 308 zeros lies beyond.
  const std::string nines(308, '9'), zeros(308, '0');
  for (char separator : {'.', ','}) {
    const std::string point(1, separator);
    for (const std::string& text : {std::string("12"),
                                    " -3" + point + "25 ",
                                    "+7" + point,
                                    point + "5",
                                    std::string("1e5"),
                                    "2" + point + "5E-3",
                                    std::string("1E400"),
                                    std::string("-2e309"),
                                    std::string("1e-5000"),
                                    "9" + zeros,
                                    "1" + zeros,
                                    nines,
                                    "-" + nines + point + "5",
                                    "0000" + nines,
                                    "1" + zeros + point + "5",
                                    std::string(""),
                                    std::string("abc"),
                                    "1" + point + "5" + point,
                                    std::string("1E"),
                                    std::string("nan"),
                                    std::string("--1")}) {
      double value = 0;
      // Compares the two outcomes with each other and not with a listed one, so the cases need no
      // expected result; value is there because ReadNumberText has to store one.
      EXPECT_EQ(CheckNumberText(text, separator), ReadNumberText(text, value, separator))
          << text.substr(0, 20) << " (" << text.size() << " bytes), separator " << separator;
    }
  }
}

TEST(StoreSingleTest, AnFLevelBeyondTheRangeOfASingleIsAnOverflow) {
  EXPECT_EQ(StoreSingle(3.4e38), 3.4e38f);
  EXPECT_EQ(StoreSingle(1e-50), 0.0f);
  EXPECT_EQ(StoreSingle(FLT_MAX), FLT_MAX);
  EXPECT_THROW(StoreSingle(1e39), OverflowError);
  EXPECT_THROW(StoreSingle(-3.5e38), OverflowError);
  // FLT_MAX is 2^128 - 2^104, so adding 2^103 lands exactly half-way to 2^128, where rounding to
  // even would give infinity. The sum is made in Extended because a float could not hold it.
  EXPECT_THROW(StoreSingle(static_cast<Extended>(FLT_MAX) + std::ldexp(1.0L, 103)), OverflowError);
}

TEST(ConversionErrorTest, ShowsControlBytesOfTheTextEscaped) {
  // The length 3 keeps the null byte and what follows it in the string. The literal is split
  // because "\02" would be read as a single octal escape.
  EXPECT_STREQ(ConversionError::Real(std::string("1\0"
                                                 "2",
                                                 3))
                   .what(),
               "'1\\x002' n'est pas une valeur en virgule flottante correcte");
  EXPECT_STREQ(ConversionError::Integer("3\f\x01").what(),
               "'3\\x0C\\x01' n'est pas une valeur entière correcte");
}

TEST(ReadIntegerTest, ReadsCountsAndRefusesTheRest) {
  EXPECT_EQ(ReadInteger("25"), 25);
  EXPECT_EQ(ReadInteger(" -3 "), -3);
  EXPECT_EQ(ReadInteger("+7"), 7);
  // "2.5" and "1e3" are valid for ReadNumber but not here. 99999999999 needs more than 32 bits and
  // gives the same conversion error as malformed text, not an OverflowError.
  for (const char* text : {"", "2.5", "x", "+-1", "99999999999", "1e3"}) {
    try {
      ReadInteger(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const ConversionError& error) {
      EXPECT_EQ(error.what(), "'" + std::string(text) + "' n'est pas une valeur entière correcte");
    }
  }
}

}  // namespace
