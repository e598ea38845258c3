/*
 * Checks how exported text becomes a data set: the format is recognised when the table is built,
 * Choose settles the columns, Read collects the rows, and DataSet or WriteImportedDataSet produces
 * the data and display lines. Small texts cover recognition, column choice and the exact French
 * refusals. A table of 30000 rows covers writing in parallel slices and a write that fails midway.
 * The decimal separator and the slice count outlive a test, so the fixtures set them back.
 */
#include "importing/exported_table.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "data/errors.h"
#include "data/number_text.h"
#include "data/parallel.h"
#include "support/bytes.h"
#include "support/temp_folder.h"

namespace {

class ExportedTableTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDecimalSeparator('.'); }
  void TearDown() override { SetDecimalSeparator('.'); }
};

// The value texts, one a line of the data file, and the display lines a table's rows give.
std::vector<std::string> Values(const ExportedTable& table, RegressionKind kind,
                                const ColumnChoice& choice = {}, bool skip = false) {
  const ChosenColumns columns = table.Choose(kind, choice);
  const TableRows rows = table.Read(kind, columns, skip);
  const NewDataSet set = table.DataSet(kind, columns, rows);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < set.Values.Count; ++i) {
    std::string item;
    set.Values.Make(i, item);
    // One item may hold several lines, so it is split here to let the tests index single values.
    ForEachLineOfItem(item, [&](std::string_view line) { texts.emplace_back(line); });
  }
  // Display lines follow all the values: three rows of two columns give values at 0 to 5 and
  // display lines at 6 to 8.
  for (std::size_t i = 0; i < set.SeriesLines.Count; ++i)
    set.SeriesLines.Make(i, texts.emplace_back());
  return texts;
}

// Returns the message of the refusal, or an empty text when the table is accepted. The table is
// built inside the try, so a refusal by the constructor counts as well as one by Choose or Read.
std::string Refusal(const std::string& text, RegressionKind kind, const ColumnChoice& choice = {},
                    bool skip = false) {
  try {
    Values(ExportedTable(text, {}), kind, choice, skip);
  } catch (const RegressionsError& error) {
    return error.what();
  }
  return "";
}

TEST_F(ExportedTableTest, RecognisesTheSeparatorsAndTheHeaderOfCommonExports) {
  struct Case {
    std::string name, text;
    FieldSeparator fields;
    char decimal;
    // fromSettings tells that the text does not settle the decimal separator, as with a table of
    // integers, so the regional one is taken.
    bool header, fromSettings;
    std::size_t width;
  };
  const std::vector<Case> cases = {
      {"French spreadsheet", "mpg;wt\n21;2,62\n22,8;2,32\n", FieldSeparator::Semicolon, ',', true,
       false, 2},
      {"French figures without header", "29,35;2,87\n23,32;8,79\n", FieldSeparator::Semicolon, ',',
       false, false, 2},
      {"international CSV", "x,y\n1.5,2\n2.5,3\n", FieldSeparator::Comma, '.', true, false, 2},
      {"row names quoted", "\"\",\"mpg\",\"wt\"\n\"Mazda RX4\",21,2.62\n\"Datsun 710\",22.8,2.32\n",
       FieldSeparator::Comma, '.', true, false, 3},
      {"tabs, names with blanks", "ma var\ty\n1,5\t2\n2\t3\n", FieldSeparator::Tab, ',', true,
       false, 2},
      {"blanks and decimal commas", "1,5 2\n2 3\n3 5,25\n", FieldSeparator::Blanks, ',', false,
       false, 2},
      {"blanks with mixed separators", "1 2\n2;3\n3\t5\n", FieldSeparator::Blanks, '.', false, true,
       2},
      {"byte order mark and CR LF",
       "\xEF\xBB\xBF"
       "a;b\r\n1;2,5\r\n",
       FieldSeparator::Semicolon, ',', true, false, 2},
      {"integers", "x y\n1 2\n3 4\n", FieldSeparator::Blanks, '.', true, true, 2},
      {"a separator ending the rows alone", "x;y\n1,5;2;\n3;4;\n", FieldSeparator::Semicolon, ',',
       true, false, 2},
  };
  for (const Case& c : cases) {
    const ExportedTable table(c.text, {});
    EXPECT_EQ(table.Format().Fields, c.fields) << c.name;
    EXPECT_EQ(table.Format().Decimal, c.decimal) << c.name;
    EXPECT_EQ(table.Format().Header, c.header) << c.name;
    EXPECT_EQ(table.Format().DecimalFromSettings, c.fromSettings) << c.name;
    EXPECT_EQ(table.Width(), c.width) << c.name;
  }
  EXPECT_EQ(ExportedTable("\xEF\xBB\xBF"
                          "a;b\r\n1;2\r\n",
                          {})
                .Names(),
            (std::vector<std::string>{"a", "b"}));
  // The same integers gave a point above; with nothing in the text to decide, the answer must
  // follow the regional separator.
  SetDecimalSeparator(',');
  EXPECT_EQ(ExportedTable("x y\n1 2\n3 4\n", {}).Format().Decimal, ',');
}

TEST_F(ExportedTableTest, AHeaderIsTextAboveNumbersAndItsNamesAreRead) {
  // A missing value heading a column of numbers is a value, not a name.
  const ExportedTable missing("NA;1\n2;3\n4;5\n", {});
  EXPECT_FALSE(missing.Format().Header);
  EXPECT_EQ(missing.Preview(5).size(), 3u);
  // A doubled quote inside a quoted name is one quote of the name.
  const ExportedTable quoted("\"le \"\"x\"\" mesuré\",y\n1,2\n3,4\n", {});
  EXPECT_TRUE(quoted.Format().Header);
  EXPECT_EQ(quoted.Names(), (std::vector<std::string>{"le \"x\" mesuré", "y"}));
}

TEST_F(ExportedTableTest, TheFrenchExportGivesItsTwoColumnsUnderEitherRegionalSeparator) {
  const std::string text = "\"y\";\"x\"\n29,35;2,87\n23,32;8,79\n13,17;8,21\n";
  // Only Y is named, by its position, so the remaining column becomes X. X is written before Y
  // whatever their order in the file: the row 29,35;2,87 gives 2.87, then 29.35.
  const std::vector<std::string> point = Values(ExportedTable(text, {}), rkMultiple, {"1", {}});
  EXPECT_EQ(point, (std::vector<std::string>{"2.87", "29.35", "8.79", "23.32", "8.21", "13.17",
                                             "  1      2.87     29.35", "  2      8.79     23.32",
                                             "  3      8.21     13.17"}));
  SetDecimalSeparator(',');
  const std::vector<std::string> comma = Values(ExportedTable(text, {}), rkMultiple, {"y", {}});
  // Under the comma the results must be the same texts with the point replaced, display lines
  // included, since the widths do not change.
  for (std::size_t i = 0; i < point.size(); ++i) {
    std::string expected = point[i];
    std::replace(expected.begin(), expected.end(), '.', ',');
    EXPECT_EQ(comma[i], expected);
  }
}

TEST_F(ExportedTableTest, ImposedSeparatorsAndHeaderAreKept) {
  // Left to itself, the text would be split at the semicolons and has no decimal comma; the
  // imposed values must win. An imposed separator does not count as taken from the settings.
  const ExportedTable table("1;2\n3;4\n", {FieldSeparator::Blanks, ',', false});
  EXPECT_EQ(table.Format().Fields, FieldSeparator::Blanks);
  EXPECT_EQ(table.Format().Decimal, ',');
  EXPECT_FALSE(table.Format().DecimalFromSettings);
  // Both lines are numbers, so only the imposed flag can make the first one a header.
  EXPECT_TRUE(ExportedTable("1 2\n3 4\n", {{}, {}, true}).Format().Header);
}

TEST_F(ExportedTableTest, ColumnsAreChosenByPositionOrNameAndOthersMayHoldText) {
  const std::string text =
      "\"\",\"mpg\",\"cyl\",\"wt\"\n\"Mazda RX4\",21,6,2.62\n\"Datsun 710\",22.8,4,2.32\n"
      "\"Valiant\",18.1,6,3.46\n\"Duster\",14.3,8,3.57\n";
  const ExportedTable table(text, {});
  // Names match whatever their case, and a position may stand beside a name. The X columns keep
  // the order of the choice, not of the file: column 4 (2.62), cyl (6), then Y (21).
  EXPECT_EQ(Values(table, rkMultiple, {"MPG", {"4", "cyl"}})[0], "2.62");
  EXPECT_EQ(Values(table, rkMultiple, {"MPG", {"4", "cyl"}})[1], "6");
  EXPECT_EQ(Values(table, rkMultiple, {"MPG", {"4", "cyl"}})[2], "21");
  // A polynomial row gives X and its powers up to the tenth at 0 to 9, so index 10 is the Y of the
  // first row.
  EXPECT_EQ(Values(table, rkPolynomial, {"2", {"wt"}})[10], "21");

  struct Case {
    ColumnChoice choice;
    RegressionKind kind;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"hp", {"wt"}}, rkMultiple, "Aucune colonne ne s'appelle « hp »"},
      {{"5", {"wt"}}, rkMultiple, "Il n'y a pas de colonne 5 : le fichier en a 4"},
      {{"mpg", {"wt", "4"}}, rkMultiple, "La colonne 4 (wt) est choisie deux fois"},
      {{"mpg", {"wt", "cyl"}}, rkPolynomial, "une série polynomiale s'écrit X Y"},
      {{"mpg", {"1"}},
       rkMultiple,
       "Ligne 2, colonne 1 : 'Mazda RX4' n'est pas une valeur en virgule flottante correcte … et "
       "3 autres lignes"},
  };
  for (const Case& c : cases) EXPECT_EQ(Refusal(text, c.kind, c.choice), c.message) << c.message;
}

TEST_F(ExportedTableTest, MissingValuesAreRefusedWithTheirCountOrSkipped) {
  const std::string text = "y;x;note\n1;2;a\nNA;3;b\n4;;c\n5;NaN;\n6;7;d\n8;9;e\n10;-;f\n";
  EXPECT_EQ(Refusal(text, rkMultiple, {"y", {"x"}}),
            "Ligne 3, colonne 1 (y) : valeur manquante … et 3 autres lignes");
  const ExportedTable table(text, {});
  const ChosenColumns columns = table.Choose(rkMultiple, {"y", {"x"}});
  const TableRows rows = table.Read(rkMultiple, columns, true);
  EXPECT_EQ(rows.Starts.size(), 3u);
  EXPECT_EQ(rows.Incomplete, 4u);
  EXPECT_EQ(SkippedRowsText(rows), "4 lignes incomplètes ignorées : lignes 3, 4, 5, 8");
  // A column not chosen may miss a value.
  EXPECT_EQ(Values(table, rkMultiple, {"y", {"x"}}, true).size(), 3u * 3);
}

TEST_F(ExportedTableTest, RowsOfAnotherWidthOrOpenQuotesAreRefusedWithTheirLine) {
  EXPECT_EQ(Refusal("a b c\n1 2 3\n4 5\n6 7 8\n9 10\n", rkMultiple),
            "Ligne 3 : 2 valeurs au lieu de 3 … et 1 autre ligne");
  EXPECT_EQ(Refusal("a;b\n1;2\n\"3;4\n5;6\n", rkMultiple), "Ligne 3 : guillemet non fermé");
  // Lines that are blank or hold nothing but separators are not rows: they are neither refused nor
  // counted as missing values, even though skipping is off.
  const ExportedTable empty("a;b\n;;\n\n", {});
  EXPECT_TRUE(empty.Read(rkMultiple, empty.Choose(rkMultiple, {}), false).Starts.empty());
}

// Where the bytes of a large file first differ from those expected, shortly; empty when they
// do not.
std::string FirstDifference(const std::string& bytes, const std::string& expected) {
  if (bytes == expected) return "";
  // Both ends are given to mismatch, so when one text is the beginning of the other it stops at
  // the end of the shorter one. The position is then valid in both, and so is the start of each
  // extract.
  const std::size_t at =
      std::mismatch(bytes.begin(), bytes.end(), expected.begin(), expected.end()).first -
      bytes.begin();
  const std::size_t from = at < 40 ? 0 : at - 40;
  return "at byte " + std::to_string(at) + " of " + std::to_string(bytes.size()) + ": '" +
         bytes.substr(from, 80) + "' instead of '" + expected.substr(from, 80) + "'";
}

// Rows enough for many blocks of lines, a polynomial table: X as read, its powers and both
// display values as the house formatting writes them; the title, in the last block of the
// data file and the first of the display file, converted to Windows-1252.
class LargeTableTest : public ExportedTableTest {
 protected:
  static constexpr int kRows = 30000;
  const std::string kTitle = "ESSAI ÉTÉ";

  void SetUp() override {
    ExportedTableTest::SetUp();
    std::vector<std::string> data;
    std::vector<std::string> display = DisplayHeader(rkPolynomial, kTitle);
    for (int row = 1; row <= kRows; ++row) {
      // Row 5001 gives X as 1.16 (5001 % 5000 and 5001 % 997) and Y as -5001e-3. The data file
      // must keep that Y as written, while the display file shows the number it stands for.
      const std::string x = std::to_string(row % 5000) + "." + std::to_string(row % 997);
      const std::string y = "-" + std::to_string(row) + "e-3";
      text_ += x + " " + y + "\n";
      const double value = ReadNumber(x);
      data.push_back(x);
      // Each row takes eleven lines: X as read, its powers 2 to 10 computed from the number, then
      // Y. That makes 330000 lines before the three closing ones.
      for (int k = 2; k <= 10; ++k) data.push_back(NumberText(PolynomialPower(value, k)));
      data.push_back(y);
      display.push_back(FormatSeriesLine(row, {NumberText(value), NumberText(ReadNumber(y))}, 18));
    }
    for (const std::string& line : {std::to_string(kRows), std::string("11"), kTitle})
      data.push_back(line);
    data_ = Cp1252Crlf(data);
    display_ = Cp1252Crlf(display);
  }
  void TearDown() override {
    // The slice count goes back to 0 here so that a count imposed by one test does not reach the
    // next.
    SetSliceCountForTesting(0);
    ExportedTableTest::TearDown();
  }

  void Write() const {
    const ExportedTable table(text_, {});
    const ChosenColumns columns = table.Choose(rkPolynomial, {});
    WriteImportedDataSet(table, columns, table.Read(rkPolynomial, columns, false),
                         {"grand", rkPolynomial}, kTitle);
  }

  TempFolder folder_;
  std::string text_, data_, display_;
};

TEST_F(LargeTableTest, IsWrittenInItsOrderOnAnyNumberOfSlices) {
  // The expected bytes were built row by row in a plain loop, so blocks written out of order or
  // lost between slices show up as a difference. One slice serves as the plain case.
  for (std::size_t slices : {1, 2, 3, 16}) {
    SetSliceCountForTesting(slices);
    Write();
    EXPECT_EQ(FirstDifference(FileBytes("grand.pyd"), data_), "") << slices << " slices";
    EXPECT_EQ(FirstDifference(FileBytes("grand.pya"), display_), "") << slices << " slices";
  }
}

// A write that fails in the middle of the data file, while other blocks are being made, stops
// them all and is the error: no file is left, not even a temporary one.
TEST_F(LargeTableTest, AWriteFailingMidFileIsTheErrorAndLeavesNothing) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit is lowered, to 1 MiB, well below the size of the data file. Keeping the
  // hard limit lets the process raise the soft one again without privileges.
  const rlimit small{std::size_t{1} << 20, limit.rlim_max};
  // By default this signal ends the process when a write passes the limit. Once it is ignored, the
  // write fails with an error instead, which the code under test can report.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  for (std::size_t slices : {1, 3, 16}) {
    SetSliceCountForTesting(slices);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
      Write();
      ADD_FAILURE() << slices << " slices: written beyond the limit";
    } catch (const FileCreateError& error) {
      EXPECT_TRUE(
          std::string(error.what()).starts_with("Impossible de créer le fichier \"grand.pyd\""))
          << error.what();
    }
    // The limit applies to any file the process writes, so it is lifted before the checks and
    // before the next round.
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_TRUE(FolderBytes().empty()) << slices << " slices";
  }
  std::signal(SIGXFSZ, previous);
}

TEST_F(ExportedTableTest, OnlyRegularFilesAreRead) {
  TempFolder folder;
  std::filesystem::create_directory("dossier");
  // Opening a pipe for reading normally waits for a writer, and there is none here, so a reader
  // that did not refuse it would hang the test.
  mkfifo("tube", 0600);
  for (const std::string path : {"dossier", "tube"}) {
    try {
      ReadImportInput(path);
      ADD_FAILURE() << path;
    } catch (const RegressionsError& error) {
      EXPECT_NE(std::string(error.what()).find("Impossible d'ouvrir le fichier \"" + path),
                std::string::npos)
          << error.what();
    }
  }
  WriteBytes("long.txt", "1 2\n" + std::string(std::size_t{1} << 25, '1'));
  EXPECT_THROW(
      {
        try {
          ReadImportInput("long.txt");
        } catch (const RegressionsError& error) {
          EXPECT_STREQ(error.what(), "Ligne 2 : ligne trop longue (32 Mio au plus)");
          // Thrown again so that EXPECT_THROW still sees the exception after its message has been
          // checked; without this the test would fail for want of one.
          throw;
        }
      },
      RegressionsError);
}

}  // namespace
