/*
 * Loads data files in various numbers of parts and checks that the numbers, the bad values kept
 * and the error messages stay the same. Each test writes its file by a relative name, sets the
 * part count, loads, and compares with the texts read one by one or with an expected message.
 * Faults surface at two moments: wrong counts or an overlong line make the load throw, while a
 * value that does not read lets the load succeed and raises its error when Number asks for it.
 * Separator and part count outlast a test, so the fixture puts them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "data/errors.h"
#include "data/number_text.h"
#include "data/parallel.h"
#include "data/series_data.h"
#include "support/saved_data.h"
#include "support/temp_folder.h"

namespace {

class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDecimalSeparator('.'); }
  void TearDown() override {
    SetSliceCountForTesting(0);
    SetDecimalSeparator('.');
  }

  // The error that reading value j of series s raises.
  static std::string ErrorAt(const TSeriesData& data, std::int32_t s, std::int32_t j) {
    // Catches the common base of the errors, so a conversion error and an overflow both come back
    // as their text.
    try {
      data.Number(s, j);
    } catch (const RegressionsError& error) {
      return error.what();
    }
    // An empty text stands for "no error": a comparison with an expected message then fails, and
    // the polynomial test counts it as a difference.
    return "";
  }

  TempFolder folder_;
};

TEST_F(DataFileTest, NumbersReadInAnyNumberOfPartsAreThoseOfTheTextsReadOneByOne) {
  // Blanks around values, exponents, signs, LF and CR LF, a line longer than a read block.
  // Texts that read exactly as an integer and a power of ten, and texts that do not: too many
  // digits, an integer of 2^53 or more, a power beyond those a double holds, a negative zero.
  const std::vector<std::string> forms = {"9007199254740991",
                                          "9007199254740993e1",
                                          "0.1234567890123456789",
                                          "12345678901234567890",
                                          "1.5e22",
                                          "1.5e23",
                                          "7e-22",
                                          "7e-23",
                                          "-0.000",
                                          "000123.4500",
                                          "1.23456789012346E17",
                                          "4.94e-324",
                                          "0.30000000000000004",
                                          "123456789012345e-30",
                                          "1e0001",
                                          "18446744073709551617"};
  std::string bytes;
  const int series = 5000, variables = 3;
  for (int i = 0; i < series * variables; ++i) {
    // For i = 16 the steps give "26701.16", then "-26701.16e-4", then "  -26701.16e-4 ". The plus
    // sign is left out where a minus is already there, since "+-" would not read.
    std::string value = std::to_string(i * 7919 % 100003) + "." + std::to_string(i % 97);
    if (i % 5 == 1) value = "-" + value + "e" + std::to_string(i % 40 - 20);
    if (i % 7 == 2) value = (i % 5 == 1 ? "  " : "  +") + value + " ";
    // Replaces the value built so far: i = 3 takes form 0, i = 14 form 1, and the 16 forms come
    // round again every 176 values.
    if (i % 11 == 3) value = forms[i / 11 % forms.size()];
    if (i == 4321) value = std::string(3 << 20, ' ') + value;
    bytes += value + (i % 3 ? "\r\n" : "\n");
  }
  bytes += std::to_string(series) + "\r\n3\r\nTitre \xe9t\xe9";  // no last end
  for (char separator : {'.', ','}) {
    SetDecimalSeparator(separator);
    std::string written = bytes;
    std::replace(written.begin(), written.end(), '.', separator);
    WriteBytes("p.mud", written);
    // The reference: the value texts of the same file, which ReadNumber converts one at a time
    // below under the same separator.
    const TDataFileLines texts = LoadDataFileLines("p.mud");
    for (std::size_t parts : {1, 2, 3, 7, 16}) {
      SetSliceCountForTesting(parts);
      const TSeriesData data = LoadDataFile("p.mud", rkMultiple);
      EXPECT_EQ(data.Title, "Titre été");
      EXPECT_EQ(data.SeriesCount, series);
      EXPECT_EQ(data.VariableCount, variables);
      ASSERT_EQ(data.Values.size(), texts.Values.size());
      std::size_t differing = 0;
      // Signs are compared apart from values because -0.0 == 0.0 holds, and the form "-0.000" must
      // keep its sign. Differences are counted, not expected one by one, so a fault prints one
      // line and not up to 15000.
      for (std::size_t i = 0; i < texts.Values.size(); ++i)
        differing +=
            std::signbit(data.Values.Value(i)) != std::signbit(ReadNumber(texts.Values[i])) ||
            data.Values.Value(i) != ReadNumber(texts.Values[i]);
      EXPECT_EQ(differing, 0u) << parts << " parts, separator " << separator;
    }
  }
}

TEST_F(DataFileTest, AValueThatDoesNotReadNamesTheFileTheLineAndTheOtherSeparator) {
  struct Case {
    char separator;
    std::string value;
    std::string message;
  };
  // The hint about the other separator comes with "2,5" and "2.5" but not with "deux". The NUL
  // case needs the explicit length 2, or the string would stop before it. The overflow message
  // names neither file nor line.
  const std::vector<Case> cases = {
      {'.', "2,5",
       "Le fichier \"m.mud\", ligne 4 : '2,5' n'est pas une valeur en virgule flottante correcte "
       "(le séparateur décimal est « . » ; le fichier semble écrit avec « , »)"},
      {',', "2.5",
       "Le fichier \"m.mud\", ligne 4 : '2.5' n'est pas une valeur en virgule flottante correcte "
       "(le séparateur décimal est « , » ; le fichier semble écrit avec « . »)"},
      {'.', "deux",
       "Le fichier \"m.mud\", ligne 4 : 'deux' n'est pas une valeur en virgule flottante "
       "correcte"},
      {'.', std::string("2\0", 2),
       "Le fichier \"m.mud\", ligne 4 : la valeur '2\\x00' contient un caractère de contrôle"},
      {'.', "\t2",
       "Le fichier \"m.mud\", ligne 4 : la valeur '\\x092' contient un caractère de "
       "contrôle"},
      {'.', "1e400", "Débordement en virgule flottante"},
  };
  for (const Case& c : cases) {
    SetDecimalSeparator(c.separator);
    WriteBytes("m.mud", "1\r\n2\r\n3\r\n" + c.value + "\r\n5\r\n6\r\n3\r\n2\r\nT\r\n");
    const TSeriesData data = LoadDataFile("m.mud", rkMultiple);
    EXPECT_EQ(data.Number(0, 0), 1);
    EXPECT_EQ(ErrorAt(data, 1, 1), c.message) << c.value;
  }
}

TEST_F(DataFileTest, EachColumnKeepsItsFirstBadValueWhateverTheParts) {
  // Series s holds s, s, s; bad values in column 1 at series 700 and 900, column 0 at 800.
  std::string bytes;
  for (int s = 0; s < 1000; ++s)
    for (int j = 0; j < 3; ++j)
      bytes += (s == 700 && j == 1) || (s == 900 && j == 1) || (s == 800 && j == 0)
                   ? "x" + std::to_string(s) + "\r\n"
                   : std::to_string(s) + "\r\n";
  WriteBytes("c.mud", bytes + "1000\r\n3\r\nT\r\n");
  for (std::size_t parts : {1, 4, 16}) {
    SetSliceCountForTesting(parts);
    const TSeriesData data = LoadDataFile("c.mud", rkMultiple);
    // One bad value is kept for each column that has any: series 700 for column 1 and series 800
    // for column 0. Series 900 can be met in another part than 700, so joining the parts must keep
    // the earlier one. Its line is 700 * 3 + 1 + 1 = 2102.
    ASSERT_EQ(data.Values.BadValues().size(), 2u) << parts;
    EXPECT_NE(ErrorAt(data, 700, 1).find("ligne 2102 : 'x700'"), std::string::npos);
    EXPECT_NE(ErrorAt(data, 800, 0).find("'x800'"), std::string::npos);
    // A later bad value of a column is told as the first one of its column.
    EXPECT_NE(ErrorAt(data, 900, 1).find("'x700'"), std::string::npos);
    EXPECT_EQ(data.Number(999, 2), 999);
  }
}

TEST_F(DataFileTest, APolynomialFileReadsBackBitForBitWhateverItsPowersHold) {
  // Enough series that those kept whole are many, some of them cut by the parts' bounds.
  const std::vector<std::string> texts = OddPolynomialValues(400, true);
  WritePolynomialFile("p.pyd", texts);
  // Compares bit patterns, since == would take -0.0 for 0.0 and would find a NaN different from
  // itself.
  const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
  // 700 asks for more parts than there are series, so a part may hold less than one series.
  for (std::size_t parts : {1, 3, 16, 700}) {
    SetSliceCountForTesting(parts);
    const TSeriesData data = LoadDataFile("p.pyd", rkPolynomial);
    ASSERT_EQ(data.Values.size(), texts.size());
    std::size_t differing = 0, bad = 0;
    double row[kMaxVariableCount];
    for (std::size_t s = 0; s < 400; ++s) {
      data.FillRow(s, row);
      for (std::int32_t j = 0; j < kPolynomialVariableCount; ++j) {
        const std::size_t i = s * kPolynomialVariableCount + j;
        const double value = data.Values.Value(i);
        // The three ways to a value, a whole row, one cell and the flat list, must agree to the
        // bit, for bad values too.
        differing += bits(row[j]) != bits(value) || bits(data.Value(s, j)) != bits(value);
        double read;
        if (ReadNumberText(texts[i], read) == NumberReading::Read) {
          differing += bits(value) != bits(read);
        } else {
          // A text that does not read is held as NaN, which FillRow hands out without raising
          // anything; Number must raise the error for the same place.
          ++bad;
          differing += !std::isnan(value) || ErrorAt(data, std::int32_t(s), j).empty();
        }
      }
    }
    EXPECT_EQ(differing, 0u) << parts << " parts";
    EXPECT_EQ(bad, 400u / 9);
  }
}

}  // namespace

namespace {

TEST_F(DataFileTest, TheCountsAreCheckedBeforeALongLineAndNoChunkWaitsForOneThatFailed) {
  std::string values;
  for (int i = 0; i < 3000; ++i) values += std::to_string(i) + "\r\n";
  // 3000 values, a value of one digit more than a line holds, 2999 values.
  const std::string longLine = std::string(TextList::kMaxItem + 1, '7') + "\r\n";
  // 3000 + 2999 short lines and the long one make 6000 values, which agree with 3000 series of 2.
  // The first case is thus wrong by its long line alone; the second has wrong counts as well, and
  // those must be told first.
  const std::string lines = values + longLine + values.substr(values.find('\n') + 1);
  struct Case {
    std::string bytes, message;
  };
  const std::vector<Case> cases = {
      {lines + "3000\r\n2\r\nT\r\n", "ligne trop longue (32 Mio au plus)"},
      {lines + "4000\r\n2\r\nT\r\n", "6000 valeurs pour 4000 séries de 2 valeurs (8000 attendues)"},
      // More values than the file has bytes: refused before room is made for them.
      {values + "2000000000\r\n2\r\nT\r\n",
       "3000 valeurs pour 2000000000 séries de 2 valeurs (4000000000 attendues)"},
  };
  for (const Case& c : cases) {
    WriteBytes("l.mud", c.bytes);
    for (std::size_t parts : {1, 4, 16}) {
      SetSliceCountForTesting(parts);
      try {
        // With several parts, one that waited for the failed one would hang the test here instead
        // of throwing. The 4000000000 expected values of the last case exceed a signed 32-bit
        // integer, so the product has to be made in a wider type.
        LoadDataFile("l.mud", rkMultiple);
        ADD_FAILURE() << c.message;
      } catch (const DataFileError& error) {
        EXPECT_EQ(error.what(),
                  "Le fichier \"l.mud\" n'est pas un fichier de données valide : " + c.message)
            << parts << " parts";
      }
    }
  }
}

}  // namespace
