#include <gtest/gtest.h>

#include <filesystem>

#include "data/errors.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "data/result_files.h"
#include "data/series_data.h"
#include "temp_folder.h"

namespace {

std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDecimalSeparator(','); }
  void TearDown() override { SetDecimalSeparator('.'); }

  // The data set the entry window builds from typed (X, Y) pairs.
  static TSeriesData Polynomial(const std::string& title,
                                const std::vector<std::pair<std::string, std::string>>& pairs,
                                TReportLines& lines) {
    TSeriesData data;
    data.Title = title;
    data.Kind = rkPolynomial;
    data.VariableCount = 11;
    for (const auto& [x, y] : pairs) {
      PolynomialSeries series =
          BuildPolynomialSeries(static_cast<std::int32_t>(lines.size() + 1), x, y);
      for (const std::string& value : series.Values) data.Values.push_back(value);
      lines.push_back(series.Line);
    }
    data.SeriesCount = static_cast<std::int32_t>(pairs.size());
    return data;
  }

  TempFolder folder_;
};

TEST_F(FilesTest, PolynomialDataSetGivesTheTwentyFiveLineDataFileAndItsDisplay) {
  TReportLines lines;
  TSeriesData data = Polynomial("ESSAI", {{"1", "2"}, {"2", "3"}}, lines);
  SaveNewDataSet(data, lines, "WEssai", "");

  EXPECT_EQ(FileBytes("WEssai.pyd"),
            Crlf({"1", "1",  "1",  "1",  "1",   "1",   "1",   "1",    "1", "1", "2",  "2",    "4",
                  "8", "16", "32", "64", "128", "256", "512", "1024", "3", "2", "11", "ESSAI"}));
  const std::string degree = "\xB0";  // Windows-1252
  EXPECT_EQ(FileBytes("WEssai.pya"),
            Crlf({"       ESSAI", "    ", "        REGRESSION   POLYNOMIALE  ", "   ",
                  "                DONNEES ", "N" + degree + "Serie      X                Y  ",
                  "  1" + std::string(17, ' ') + "1" + std::string(17, ' ') + "2",
                  "  2" + std::string(17, ' ') + "2" + std::string(17, ' ') + "3"}));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[5], "N°Serie      X                Y  ");
  EXPECT_EQ(lines[8], "   ");

  const TSeriesData loaded = LoadDataFile("WEssai.pyd", rkPolynomial);
  EXPECT_EQ(loaded.Title, "ESSAI");
  EXPECT_EQ(loaded.SeriesCount, 2);
  EXPECT_EQ(loaded.VariableCount, 11);
  EXPECT_EQ(loaded.Values, data.Values);
}

TEST_F(FilesTest, PolynomialSeriesKeepsTypedTextsAndWritesPowersAsNumberTexts) {
  PolynomialSeries series = BuildPolynomialSeries(3, "1,5", "12");
  EXPECT_EQ(series.Line, "  3" + std::string(15, ' ') + "1,5" + std::string(16, ' ') + "12");
  EXPECT_EQ(series.Values.front(), "1,5");
  EXPECT_EQ(series.Values[1], "2,25");
  EXPECT_EQ(series.Values.back(), "12");

  series = BuildPolynomialSeries(1, "0,1", " 1,50");
  EXPECT_EQ(series.Values[1], "0,01");
  EXPECT_EQ(series.Values[9], "1E-10");
  EXPECT_EQ(series.Values[10], " 1,50");
  EXPECT_EQ(series.Line, "  1" + std::string(15, ' ') + "0,1" + std::string(15, ' ') + "1,5");

  series = BuildPolynomialSeries(1, "0", "0");
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(series.Values[k], "0");
}

TEST_F(FilesTest, PolynomialSeriesRefusesTextsAndPowersBeyondTheRange) {
  EXPECT_THROW(BuildPolynomialSeries(1, "2", "abc"), ConversionError);
  EXPECT_THROW(BuildPolynomialSeries(1, "1,5", "1.5"), ConversionError);
  EXPECT_THROW(BuildPolynomialSeries(1, "1E31", "1"), OverflowError);
  EXPECT_THROW(BuildPolynomialSeries(1, "-7E30", "1"), OverflowError);
  EXPECT_NO_THROW(BuildPolynomialSeries(1, "6E30", "1"));
}

TEST_F(FilesTest, MultipleDataSetKeepsValuesAsTypedInTenCharacterFields) {
  TSeriesData data;
  data.Kind = rkMultiple;
  data.Title = "été";
  data.VariableCount = 3;
  data.SeriesCount = 4;
  TReportLines lines;
  for (int s = 1; s <= 4; ++s) {
    std::vector<std::string> values = {s == 1 ? "1,5" : std::to_string(s), " 10",
                                       s == 4 ? "12345678901" : "7"};
    for (const std::string& value : values) data.Values.push_back(value);
    lines.push_back(FormatSeriesLine(s, values, 10));
  }
  EXPECT_EQ(lines[0], "  1" + std::string(7, ' ') + "1,5" + std::string(7, ' ') + " 10" +
                          std::string(9, ' ') + "7");
  EXPECT_EQ(lines[3],
            "  4" + std::string(9, ' ') + "4" + std::string(7, ' ') + " 10" + "12345678901");
  SaveNewDataSet(data, lines, "m", "");

  EXPECT_EQ(FileBytes("m.mud"), Crlf({"1,5", " 10", "7", "2", " 10", "7", "3", " 10", "7", "4",
                                      " 10", "12345678901", "4", "3", "\xE9t\xE9"}));
  EXPECT_EQ(FileBytes("m.mua"),
            Crlf({"       \xE9T\xE9", "       ", "        REGRESSION   MULTIPLE ", "    ",
                  "                DONNEES ",
                  "N\xB0Serie     X1..Xn var ind\xE9pendantes         Y  ", std::string(lines[6]),
                  std::string(lines[7]), std::string(lines[8]), std::string(lines[9])}));
}

TEST_F(FilesTest, BlankTitleTakesTheFallbackAndAnEmptyOneReadsBackEmpty) {
  TReportLines lines;
  TSeriesData data = Polynomial("   ", {{"1", "2"}, {"2", "3"}, {"3", "5"}}, lines);
  TReportLines copy = lines;
  SaveNewDataSet(data, lines, "a", "TITRE DU CALCUL");
  EXPECT_EQ(LoadDataFile("a.pyd", rkPolynomial).Title, "TITRE DU CALCUL");

  TSeriesData untitled = Polynomial("", {{"1", "2"}, {"2", "3"}, {"3", "5"}}, copy);
  SaveNewDataSet(untitled, copy, "b", "");
  EXPECT_EQ(LoadDataFile("b.pyd", rkPolynomial).Title, "");
}

TEST_F(FilesTest, DataFileUnderCommaFailsToReadUnderPoint) {
  TReportLines lines;
  TSeriesData data = Polynomial("T", {{"1,5", "2"}, {"2", "3"}, {"3", "4"}}, lines);
  SaveNewDataSet(data, lines, "c", "");
  SetDecimalSeparator('.');
  const TSeriesData loaded = LoadDataFile("c.pyd", rkPolynomial);
  try {
    ReadNumber(loaded.Values[0]);
    FAIL();
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "'1,5' n'est pas une valeur en virgule flottante correcte");
  }
}

TEST_F(FilesTest, LoadingRefusesFilesThatDoNotDescribeADataSet) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"", "Indice de liste hors limites (-1)"},
      {"2\r\n11\r\n", "Indice de liste hors limites (-1)"},
      {"1\r\n2\r\n3\r\nx\r\n2\r\nT\r\n", "'x' n'est pas une valeur entière correcte"},
      {"1\r\n1\r\n12\r\nT\r\n", "12 valeurs par série, il en faut de 2 à 11"},
      {"1\r\n1\r\n1\r\nT\r\n", "1 valeurs par série, il en faut de 2 à 11"},
      {"1\r\n2\r\n0\r\n2\r\nT\r\n", "le nombre de séries (0) doit être positif"},
      {"1\r\n2\r\n3\r\n2\r\n2\r\nT\r\n", "3 valeurs pour 2 séries de 2 valeurs (4 attendues)"},
  };
  for (const Case& c : cases) {
    WriteBytes("bad.mud", c.bytes);
    try {
      LoadDataFile("bad.mud", rkMultiple);
      ADD_FAILURE() << "accepted " << c.bytes;
    } catch (const RegressionsError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(LoadDataFile("missing.mud", rkMultiple), FileOpenError);
}

TEST_F(FilesTest, ReadingAcceptsLfAndIgnoresLinesBeforeTheClosingOnes) {
  WriteBytes("lf.mud", "1\n2\n3\n4\n9\n9\n2\n2\nLF\n");
  const TSeriesData data = LoadDataFile("lf.mud", rkMultiple);
  EXPECT_EQ(data.Values, (TextList{"1", "2", "3", "4"}));
  EXPECT_EQ(data.Title, "LF");
}

TEST_F(FilesTest, ACharacterWindows1252CannotHoldIsRefusedAndTheOldFileStays) {
  WriteLines("keep.pya", std::vector<std::string>{"ancien"});
  try {
    WriteLines("keep.pya", std::vector<std::string>{"nouveau", "Ω"});
    FAIL();
  } catch (const FileCreateError& error) {
    EXPECT_NE(std::string(error.what()).find("Impossible de créer le fichier \"keep.pya\"."),
              std::string::npos);
  }
  EXPECT_EQ(FileBytes("keep.pya"), "ancien\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(FilesTest, Windows1252RoundTripsThroughUtf8) {
  const std::vector<std::string> lines = {"N°Serie €uro œuvre — «é»", "", "fin"};
  WriteLines("t.mua", lines);
  EXPECT_EQ(ReadLines("t.mua").ToVector(), lines);
  EXPECT_EQ(FileBytes("t.mua").substr(0, 10), "N\xB0Serie \x80u");
}

TEST_F(FilesTest, ALargeFileReadsInPartsAsItWasWritten) {
  // Large enough to be read in several parts; mixed line ends, accents, no final line end.
  std::vector<std::string> expected;
  std::string bytes;
  for (int i = 0; i < 600000; ++i) {
    std::string line =
        "valeur " + std::to_string(i * 7919LL % 100003) + (i % 5 == 0 ? " \xE9t\xE9" : "");
    bytes += line + (i % 3 == 0 ? "\n" : "\r\n");
    if (i % 5 == 0) line.replace(line.size() - 3, 3, "été");
    expected.push_back(line);
  }
  bytes += "fin";
  expected.push_back("fin");
  WriteBytes("grand.mua", bytes);
  const TextList lines = ReadLines("grand.mua");
  EXPECT_EQ(lines.ToVector(), expected);

  // Written back in slices, each at its place: every line ends with CR LF.
  WriteLines("copie.mua", lines);
  std::string normal;
  for (std::size_t at = 0, next; at < bytes.size(); at = next + 1) {
    next = std::min(bytes.find('\n', at), bytes.size());
    std::string_view line = std::string_view(bytes).substr(at, next - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    normal.append(line).append("\r\n");
  }
  EXPECT_EQ(FileBytes("copie.mua"), normal);

  std::vector<std::string> refused = expected;
  refused[500000] = "Ω";
  EXPECT_THROW(WriteLines("copie.mua", refused), FileCreateError);
  EXPECT_EQ(FileBytes("copie.mua"), normal);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(FilesTest, FilesThatCannotBeOpenedOrCreatedNameTheFileAndTheReason) {
  try {
    ReadLines("absent.pya");
    FAIL();
  } catch (const FileOpenError& error) {
    EXPECT_STREQ(
        error.what(),
        "Impossible d'ouvrir le fichier \"absent.pya\". Le fichier spécifié est introuvable");
  }
  EXPECT_THROW(WriteLines("no/such/folder.pyr", TextList{"x"}), FileCreateError);
}

TEST_F(FilesTest, ReportComesFromTheResultsFileWhenThereIsOne) {
  WriteLines("d.pya", std::vector<std::string>{"affichage"});
  EXPECT_EQ(LoadReport("d", rkPolynomial), (TextList{"affichage"}));
  SaveResultsFile("d", rkPolynomial, TextList{"résultats", "ligne\r\ncoupée"});
  EXPECT_EQ(LoadReport("d", rkPolynomial), (TextList{"résultats", "ligne", "coupée"}));
  EXPECT_THROW(LoadReport("d", rkMultiple), FileOpenError);
}

TEST_F(FilesTest, CoefficientFileIsSharedByBothKindsAndFoundUnderDottedNames) {
  std::filesystem::create_directory("dos.sier");
  SaveCoefficientFile("dos.sier/essai.v2", {"1,5", "0", "-2E-5"});
  EXPECT_TRUE(FileExists("dos.sier/essai.v2.coef"));
  EXPECT_EQ(LoadCoefficientFile("dos.sier/essai.v2"), (TCoefVector{"1,5", "0", "-2E-5"}));
  EXPECT_EQ(SystemReason(EACCES), "Accès refusé");
}

TEST_F(FilesTest, FilesWrittenTogetherReplaceNothingWhenOneOfThemFails) {
  WriteBytes("a.mud", "old data\r\n");
  WriteBytes("a.mua", "old display\r\n");
  const std::vector<FileLines> refused = {{"a.mud", TextList{"new data"}},
                                          {"a.mua", TextList{"new \xE2\x82\xAC\xE2\x9C\x93"}}};
  EXPECT_THROW(WriteFilesTogether(refused), FileCreateError);
  EXPECT_EQ(FileBytes("a.mud"), "old data\r\n");
  EXPECT_EQ(FileBytes("a.mua"), "old display\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2);

  WriteFilesTogether({{"a.mud", TextList{"new data"}}, {"a.mua", TextList{"new display"}}});
  EXPECT_EQ(FileBytes("a.mud"), "new data\r\n");
  EXPECT_EQ(FileBytes("a.mua"), "new display\r\n");
}

}  // namespace
