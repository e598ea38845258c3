/*
 * Checks, mostly byte for byte, what is written to and read back from the files that share a base
 * name: data, display, results and coefficients. A new data set gives the data and display files;
 * a calculation then appends its block to the results file, which begins as a copy of the display
 * file, and the readers must give back the same lines. Failures matter as much: the tests count
 * the folder's entries to show that old files stay and no temporary file is left. The decimal
 * separator, the part count and the current folder are shared by the tests, so fixtures set and
 * restore them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "data/cp1252.h"
#include "data/errors.h"
#include "data/family_lock.h"
#include "data/indexed_lines.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "data/parallel.h"
#include "data/result_files.h"
#include "data/series_data.h"
#include "data/transaction.h"
#include "support/temp_folder.h"

namespace {

// The message of the error of that type which action raises.
template <class Error>
std::string MessageOf(const std::function<void()>& action) {
  // Only the type named is caught: another exception leaves the function and fails the test, so
  // the type is checked along with the text.
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  // ADD_FAILURE records the failure without leaving the function, which must still return a text;
  // EXPECT_THROW could not hand the message back.
  ADD_FAILURE() << "no error raised";
  return "";
}

// Works with the comma, as in the typed texts "1,5", and goes back to the point, so that a test of
// another fixture does not inherit the comma.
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
    // Ten powers of X, from X itself to its tenth, then Y.
    data.VariableCount = 11;
    for (const auto& [x, y] : pairs) {
      // The series number comes from the lines already in the list, so numbering starts at 1 only
      // for an empty one. A list that holds three lines gives the next series number 4.
      PolynomialSeries series =
          BuildPolynomialSeries(static_cast<std::int32_t>(lines.size() + 1), x, y);
      for (const std::string& value : series.Values) data.Values.push_back(value);
      lines.push_back(series.Line);
    }
    data.SeriesCount = static_cast<std::int32_t>(pairs.size());
    return data;
  }

  // Files are named without a folder and some tests count the entries of ".", so each test relies
  // on a current folder that holds nothing else.
  TempFolder folder_;
};

TEST_F(FilesTest, PolynomialDataSetGivesTheTwentyFiveLineDataFileAndItsDisplay) {
  TReportLines lines;
  TSeriesData data = Polynomial("ESSAI", {{"1", "2"}, {"2", "3"}}, lines);
  SaveNewDataSet(data, lines, "WEssai", "");

  // Two series of 11 values, one value to a line, then the series count, the values per series and
  // the title: 22 + 3 = 25 lines.
  EXPECT_EQ(FileBytes("WEssai.pyd"),
            Crlf({"1", "1",  "1",  "1",  "1",   "1",   "1",   "1",    "1", "1", "2",  "2",    "4",
                  "8", "16", "32", "64", "128", "256", "512", "1024", "3", "2", "11", "ESSAI"}));
  const std::string degree = "\xB0";  // Windows-1252
  EXPECT_EQ(FileBytes("WEssai.pya"),
            Crlf({"       ESSAI", "    ", "        REGRESSION   POLYNOMIALE  ", "   ",
                  "                DONNEES ", "N" + degree + "Serie      X                Y  ",
                  "  1" + std::string(17, ' ') + "1" + std::string(17, ' ') + "2",
                  "  2" + std::string(17, ' ') + "2" + std::string(17, ' ') + "3"}));
  // Saving changes the caller's list too: six heading lines go before the two series and a line of
  // blanks after them, 6 + 2 + 1 = 9. That last line is not in the display file, and the list
  // stays in UTF-8 while the file is in Windows-1252.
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
  // The series number takes 3 characters and X and Y take 18 each: 15 blanks and "1,5", 16 blanks
  // and "12".
  EXPECT_EQ(series.Line, "  3" + std::string(15, ' ') + "1,5" + std::string(16, ' ') + "12");
  EXPECT_EQ(series.Values.front(), "1,5");
  EXPECT_EQ(series.Values[1], "2,25");
  EXPECT_EQ(series.Values.back(), "12");

  series = BuildPolynomialSeries(1, "0,1", " 1,50");
  // The powers are written as short number texts, not with the digits of a binary product: 0,1
  // squared is "0,01" and its tenth power "1E-10". Y keeps its typed form " 1,50" in the values,
  // while the display line shows "1,5".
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
  // The tenth power decides, a double ending near 1.797E308. 1E31 gives 1E310 and 7E30 about
  // 2.82E308, both too large, while 6E30 gives about 6.05E307 and passes. The even power makes the
  // sign of -7E30 of no help.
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
  // Unlike the polynomial line, this one shows values as typed, so " 10" keeps its own blank
  // inside its field of ten.
  EXPECT_EQ(lines[0], "  1" + std::string(7, ' ') + "1,5" + std::string(7, ' ') + " 10" +
                          std::string(9, ' ') + "7");
  // A value longer than its field is kept apart from the one before it.
  EXPECT_EQ(lines[3],
            "  4" + std::string(9, ' ') + "4" + std::string(7, ' ') + " 10" + " 12345678901");
  SaveNewDataSet(data, lines, "m", "");

  // The title keeps its small letters in the data file; only the display file has it in capitals.
  EXPECT_EQ(FileBytes("m.mud"), Crlf({"1,5", " 10", "7", "2", " 10", "7", "3", " 10", "7", "4",
                                      " 10", "12345678901", "4", "3", "\xE9t\xE9"}));
  // Index 6 is the line that was index 0 before saving, which put six heading lines in front of
  // it.
  EXPECT_EQ(FileBytes("m.mua"),
            Crlf({"       \xC9T\xC9", "       ", "        REGRESSION   MULTIPLE ", "    ",
                  "                DONNEES ",
                  "N\xB0Serie     X1..Xn var ind\xE9pendantes         Y  ", std::string(lines[6]),
                  std::string(lines[7]), std::string(lines[8]), std::string(lines[9])}));
}

TEST_F(FilesTest, BlankTitleTakesTheFallbackAndAnEmptyOneReadsBackEmpty) {
  TReportLines lines;
  TSeriesData data = Polynomial("   ", {{"1", "2"}, {"2", "3"}, {"3", "5"}}, lines);
  // Copied before saving, because SaveNewDataSet adds its headings to the list it is given.
  TReportLines copy = lines;
  SaveNewDataSet(data, lines, "a", "TITRE DU CALCUL");
  EXPECT_EQ(LoadDataFile("a.pyd", rkPolynomial).Title, "TITRE DU CALCUL");

  // With no title and no fallback an empty last line is still written. Left out, the line before
  // it, the values per series, would be read as the title.
  TSeriesData untitled = Polynomial("", {{"1", "2"}, {"2", "3"}, {"3", "5"}}, copy);
  SaveNewDataSet(untitled, copy, "b", "");
  EXPECT_EQ(LoadDataFile("b.pyd", rkPolynomial).Title, "");
}

TEST_F(FilesTest, DataFileUnderCommaFailsToReadUnderPoint) {
  TReportLines lines;
  TSeriesData data = Polynomial("T", {{"1,5", "2"}, {"2", "3"}, {"3", "4"}}, lines);
  SaveNewDataSet(data, lines, "c", "");
  SetDecimalSeparator('.');
  // Loading under the wrong separator does not throw; the error waits until Number reads the
  // value.
  const TSeriesData loaded = LoadDataFile("c.pyd", rkPolynomial);
  EXPECT_EQ(MessageOf<ConversionError>([&] { loaded.Number(0, 0); }),
            "Le fichier \"c.pyd\", ligne 1 : '1,5' n'est pas une valeur en virgule flottante "
            "correcte (le séparateur décimal est « . » ; le fichier semble écrit avec « , »)");
}

TEST_F(FilesTest, LoadingRefusesFilesThatDoNotDescribeADataSet) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  // The title, the values per series and the series count are the last three lines, looked for
  // from the end. A file of two lines has its title at index 1 and its values per series at index
  // 0, so the series count would be at -1; an empty file lacks the title already.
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
    // The cases raise errors of several types, so the common base is caught and only a part of the
    // message is looked for.
    try {
      LoadDataFile("bad.mud", rkMultiple);
      ADD_FAILURE() << "accepted " << c.bytes;
    } catch (const RegressionsError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(LoadDataFile("missing.mud", rkMultiple), FileOpenError);
}

TEST_F(FilesTest, ReadingAcceptsLfAndRefusesCountsThatDisagreeWithTheValues) {
  WriteBytes("lf.mud", "1\n2\n3\n4\n2\n2\nLF\n");
  const TSeriesData data = LoadDataFile("lf.mud", rkMultiple);
  EXPECT_EQ(data.Values, (TextList{"1", "2", "3", "4"}));
  EXPECT_EQ(data.Title, "LF");

  // A count of fewer series than the file holds, or of more; a polynomial file of other than
  // 11 values per series.
  const std::string invalid = "n'est pas un fichier de données valide : ";
  // Six values stand before the counts 2 and 2. The surplus must be refused and not dropped, since
  // nothing tells which four belong to the data set.
  WriteBytes("plus.mud", "1\n2\n3\n4\n9\n9\n2\n2\nT\n");
  EXPECT_EQ(
      MessageOf<DataFileError>([&] { LoadDataFile("plus.mud", rkMultiple); }),
      "Le fichier \"plus.mud\" " + invalid + "6 valeurs pour 2 séries de 2 valeurs (4 attendues)");
  EXPECT_EQ(
      MessageOf<DataFileError>([&] { LoadDataFileLines("plus.mud"); }),
      "Le fichier \"plus.mud\" " + invalid + "6 valeurs pour 2 séries de 2 valeurs (4 attendues)");
  WriteBytes("moins.mud", "1\n2\n3\n2\n2\nT\n");
  EXPECT_EQ(
      MessageOf<DataFileError>([&] { LoadDataFile("moins.mud", rkMultiple); }),
      "Le fichier \"moins.mud\" " + invalid + "3 valeurs pour 2 séries de 2 valeurs (4 attendues)");
  // The counts agree here, 3 series of 2 values for 6 values; only the polynomial kind, which
  // needs 11, makes the file wrong. Both loaders must find that.
  WriteBytes("deux.pyd", "1\n2\n3\n4\n5\n6\n3\n2\nT\n");
  for (const auto& load : std::vector<std::function<void()>>{
           [] { LoadDataFile("deux.pyd", rkPolynomial); }, [] { LoadDataFileXY("deux.pyd"); }})
    EXPECT_EQ(MessageOf<DataFileError>(load),
              "Le fichier \"deux.pyd\" " + invalid +
                  "2 valeurs par série, il en faut 11 pour une régression polynomiale");
}

TEST_F(FilesTest, ACharacterWindows1252CannotHoldIsRefusedAndTheOldFileStays) {
  WriteLines("keep.pya", std::vector<std::string>{"ancien"});
  try {
    // The first line converts and the second does not, so the failure comes when part of the new
    // content is already accepted.
    WriteLines("keep.pya", std::vector<std::string>{"nouveau", "Ω"});
    FAIL();
  } catch (const FileCreateError& error) {
    EXPECT_NE(std::string(error.what()).find("Impossible de créer le fichier \"keep.pya\"."),
              std::string::npos);
  }
  EXPECT_EQ(FileBytes("keep.pya"), "ancien\r\n");
  // The old file is the only entry: neither a temporary file nor a lock file remains after the
  // refusal.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);
}

// The first text is split into two literals because the B would otherwise be taken as one more
// hexadecimal digit of the escape before it.
TEST_F(FilesTest, InvalidUtf8IsRefusedAndNamedByItsFirstByte) {
  // Overlong forms of NUL and of "/", a surrogate, a code point beyond Unicode, stray bytes.
  const std::vector<std::pair<std::string, std::string>> cases = {{"A\xC0\x80"
                                                                   "B",
                                                                   "\\xC0"},
                                                                  {"\xE0\x80\xAF", "\\xE0"},
                                                                  {"\x0C\xC1\x83", "\\xC1"},
                                                                  {"\xED\xA0\x80", "\\xED"},
                                                                  {"\xF4\x90\x80\x80", "\\xF4"},
                                                                  {"x\x80", "\\x80"},
                                                                  {"\xC3", "\\xC3"}};
  for (const auto& [text, shown] : cases) {
    std::string bytes;
    EXPECT_EQ(AppendUtf8AsCp1252(text, bytes), shown);
    // Conversion is all or nothing: the valid A before the bad byte of the first case is not left
    // in the output.
    EXPECT_TRUE(bytes.empty());
  }
  std::string bytes;
  // An empty optional means that the whole text was converted: two, two and three bytes of UTF-8
  // become one byte each.
  EXPECT_EQ(AppendUtf8AsCp1252("\xC2\xA0\xC3\xBF\xE2\x82\xAC", bytes), std::nullopt);
  EXPECT_EQ(bytes, "\xA0\xFF\x80");
}

TEST_F(FilesTest, Windows1252RoundTripsThroughUtf8) {
  const std::vector<std::string> lines = {"N°Serie €uro œuvre — «é»", "", "fin"};
  WriteLines("t.mua", lines);
  EXPECT_EQ(ReadLines("t.mua").ToVector(), lines);
  // Ten bytes reach the "u" of "€uro" because ° and € take one byte each; in UTF-8 the same text
  // would take 13.
  EXPECT_EQ(FileBytes("t.mua").substr(0, 10), "N\xB0Serie \x80u");
}

// The bytes 0x80 to 0x9F of Windows-1252 and their characters, as the code page's table gives
// them; the five bytes it leaves unassigned are their C1 controls.
TEST(Cp1252Test, EveryByteFrom0x80To0x9FConvertsBothWays) {
  const std::string_view characters[32] = {
      "€", "\xC2\x81", "‚",        "ƒ", "„",        "…",        "†", "‡",        "ˆ", "‰", "Š",
      "‹", "Œ",        "\xC2\x8D", "Ž", "\xC2\x8F", "\xC2\x90", "‘", "’",        "“", "”", "•",
      "–", "—",        "˜",        "™", "š",        "›",        "œ", "\xC2\x9D", "ž", "Ÿ"};
  // Example for i = 1: the unassigned byte 0x81 must become U+0081, which is C2 81 in UTF-8, and
  // come back as 0x81.
  for (int i = 0; i < 32; ++i) {
    const std::string byte(1, static_cast<char>(0x80 + i));
    std::string utf8;
    AppendCp1252AsUtf8(byte, utf8);
    EXPECT_EQ(utf8, characters[i]) << "byte 0x" << std::hex << 0x80 + i;
    std::string cp1252;
    EXPECT_EQ(AppendUtf8AsCp1252(characters[i], cp1252), std::nullopt) << characters[i];
    EXPECT_EQ(cp1252, byte) << characters[i];
  }
}

TEST_F(FilesTest, ALargeFileReadsInPartsAsItWasWritten) {
  // Large enough to be read in several parts; mixed line ends, accents, no final line end.
  std::vector<std::string> expected;
  std::string bytes;
  for (int i = 0; i < 600000; ++i) {
    // The factor is 64 bits wide because 599999 * 7919 is about 4.75 billion, beyond a 32-bit int.
    std::string line =
        "valeur " + std::to_string(i * 7919LL % 100003) + (i % 5 == 0 ? " \xE9t\xE9" : "");
    bytes += line + (i % 3 == 0 ? "\n" : "\r\n");
    // Done after the bytes are stored: the file has the three Windows-1252 bytes, the expected
    // line their five bytes of UTF-8.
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
    // The last line has no LF, so find gives npos and min turns it into the end of the bytes; the
    // loop then stops after that line.
    next = std::min(bytes.find('\n', at), bytes.size());
    std::string_view line = std::string_view(bytes).substr(at, next - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    normal.append(line).append("\r\n");
  }
  EXPECT_EQ(FileBytes("copie.mua"), normal);

  std::vector<std::string> refused = expected;
  // The bad line lies far into the list, so many good lines are there to be written before or
  // beside it; the file of the previous write must still be whole.
  refused[500000] = "Ω";
  EXPECT_THROW(WriteLines("copie.mua", refused), FileCreateError);
  EXPECT_EQ(FileBytes("copie.mua"), normal);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(FilesTest, FilesThatCannotBeOpenedOrCreatedNameTheFileAndTheReason) {
  EXPECT_EQ(MessageOf<FileOpenError>([] { ReadLines("absent.pya"); }),
            "Impossible d'ouvrir le fichier \"absent.pya\". Le fichier spécifié est introuvable");
  // The missing folder is named as the reason, not the file inside it.
  EXPECT_EQ(MessageOf<FileOpenError>([] { ReadLines("no/such.pyd"); }),
            "Impossible d'ouvrir le fichier \"no/such.pyd\". Le dossier \"no\" n'existe pas");
  EXPECT_EQ(MessageOf<FileCreateError>([] { WriteLines("no/such/folder.txt", TextList{"x"}); }),
            "Impossible de créer le fichier \"no/such/folder.txt\". Le dossier \"no/such\" "
            "n'existe pas");
  // A .pyr file belongs to a family, whose lock is taken first, so the missing folder is met while
  // locking. The .txt file above has no family and fails on its own creation.
  EXPECT_EQ(MessageOf<FamilyLockError>([] { WriteLines("no/such/folder.pyr", TextList{"x"}); }),
            "Impossible de verrouiller les fichiers \"no/such/folder\" (verrou "
            "\"no/such/.folder.lck\"). Le dossier \"no/such\" n'existe pas");
}

// Only a name that leads nowhere is a missing file: a fault of the name is its own error.
TEST_F(FilesTest, AFileIsMissingOnlyWhenItsNameLeadsNowhere) {
  WriteBytes("present.pyr", "x\r\n");
  std::filesystem::create_symlink("boucle.pyr", "boucle.pyr");
  EXPECT_TRUE(FileExists("present.pyr"));
  EXPECT_FALSE(FileExists("absent.pyr"));
  // Here the path goes through a file as if it were a folder, which also leads nowhere and so
  // gives false, not an error.
  EXPECT_FALSE(FileExists("present.pyr/dessous"));
  EXPECT_EQ(MessageOf<FileOpenError>([] { FileExists("boucle.pyr"); }),
            "Impossible d'ouvrir le fichier \"boucle.pyr\". Trop de liens symboliques dans le "
            "chemin d'accès");
}

TEST_F(FilesTest, EveryErrorTheFilesCanMeetHasAFrenchText) {
  for (int error : {ENOENT, ENOTDIR, EACCES,       EPERM,  EROFS,  EISDIR, ENOSPC,    EDQUOT,
                    EMFILE, ENFILE,  ENAMETOOLONG, EFBIG,  EIO,    EXDEV,  EBUSY,     ETXTBSY,
                    ELOOP,  EEXIST,  EAGAIN,       EINTR,  EINVAL, ENOMEM, EOVERFLOW, ENXIO,
                    ENODEV, ESTALE,  ENOTSUP,      EMLINK, EBADF,  ENOLCK, ETIMEDOUT})
    EXPECT_EQ(SystemReason(error).find("Erreur système"), std::string::npos) << error;
}

// A calculation's block, made as it is written.
TFileSpan SaveBlock(const TFamily& family, const TCoefVector& coefficients, const TextList& block,
                    StartedCopy* started = nullptr) {
  // The block is passed as a count and a function that appends item i to out. It refers to the
  // caller's list, which has to last until the call returns. Without a started copy the call
  // copies the display file itself.
  return SaveCalculationFiles(
      family, coefficients,
      {block.size(), [&block](std::size_t i, std::string& out) { out += block[i]; }}, started);
}

TEST_F(FilesTest, ReportComesFromTheResultsFileWhenThereIsOne) {
  WriteLines("d.pya", std::vector<std::string>{"affichage"});
  EXPECT_EQ(LoadReport({"d", rkPolynomial}).ToList(), (TextList{"affichage"}));
  // The first block creates the results file with the display lines in front, so the report can
  // then be read from that one file. An item that contains a line break comes back as two lines.
  SaveBlock({"d", rkPolynomial}, {"1"}, TextList{"résultats", "ligne\r\ncoupée"});
  EXPECT_EQ(LoadReport({"d", rkPolynomial}).ToList(),
            (TextList{"affichage", "résultats", "ligne", "coupée"}));
  // The base name is the same, but the multiple kind looks for its own display file, which was not
  // written.
  EXPECT_THROW(LoadReport({"d", rkMultiple}), FileOpenError);
}

TEST_F(FilesTest, AppendingToTheResultsFileCopiesTheReportFileAsItIs) {
  EXPECT_THROW(CheckReportReadable({"d", rkMultiple}), FileOpenError);
  WriteBytes("d.mua", "affichage\nsans fin");
  CheckReportReadable({"d", rkMultiple});
  TFileSpan span = SaveBlock({"d", rkMultiple}, {"1"}, TextList{"bloc", "coupé\r\nen deux"});
  // The LF inside the display file stays as it is, and only the missing last line end is added as
  // CR LF, without which "bloc" would run on from "sans fin".
  EXPECT_EQ(FileBytes("d.mur"), "affichage\nsans fin\r\nbloc\r\ncoup\xe9\r\nen deux\r\n");
  // The span returned covers the new block alone, not the display text before it.
  EXPECT_EQ(ReadLines(span), (TextList{"bloc", "coupé", "en deux"}));
  span = SaveBlock({"d", rkMultiple}, {"1"}, TextList{"encore"});
  EXPECT_EQ(FileBytes("d.mur"), "affichage\nsans fin\r\nbloc\r\ncoup\xe9\r\nen deux\r\nencore\r\n");
  EXPECT_EQ(ReadLines(span), (TextList{"encore"}));
  EXPECT_EQ(FileBytes("d.mua"), "affichage\nsans fin");
}

TEST_F(FilesTest, AResultsFileStartedBeforeItsCalculationHoldsTheDisplayFileThenTheBlock) {
  const TFamily family{"d", rkMultiple};
  // Held from the start of the copy to the end of the test, which is why ".d.lck" is among the
  // names listed below.
  const FamilyLock lock(family.BaseName);
  // Larger than the pieces the kernel copies, and without a last line end.
  std::string display(40 << 20, 'a');
  for (std::size_t i = 1; i < display.size(); i += 61) display[i] = '\n';
  display += "sans fin";
  WriteBytes("d.mua", display);
  TFileSpan span;
  {
    // A null pointer would mean that there is nothing to copy. The object owns the copy under way,
    // so it has to outlive SaveBlock, which receives it as a plain pointer.
    const std::unique_ptr<StartedCopy> started = StartResultsFile(family);
    ASSERT_TRUE(started);
    span = SaveBlock(family, {"1"}, TextList{"bloc"}, started.get());
  }
  // Compared inside EXPECT_TRUE so that a difference does not print 40 MiB.
  EXPECT_TRUE(FileBytes("d.mur") == display + "\r\nbloc\r\n");
  EXPECT_EQ(ReadLines(span), (TextList{"bloc"}));
  // The results file is there now: the next block is appended to it, with nothing to copy.
  EXPECT_FALSE(StartResultsFile(family));
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{".d.lck", "d.coef", "d.mua", "d.mur"}));
}

TEST_F(FilesTest, AResultsFileStartedButNotWrittenLeavesNothingAndItsFaultsAreMetInOrder) {
  const TFamily family{"d", rkMultiple};
  const FamilyLock lock(family.BaseName);
  WriteBytes("d.mua", std::string(20 << 20, '\n'));
  // A calculation that stops before its files: the copy stops and its file goes.
  StartResultsFile(family).reset();
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{".d.lck", "d.mua"}));
  // A block that cannot be written after the copy: nothing is written.
  {
    const std::unique_ptr<StartedCopy> started = StartResultsFile(family);
    EXPECT_THROW(SaveBlock(family, {"1"}, TextList{"\xE2\x9C\x93"}, started.get()),
                 FileCreateError);
  }
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{".d.lck", "d.mua"}));
  // A display file that cannot be read is told when the block is saved, as without a start.
  std::filesystem::remove("d.mua");
  // Starting does not throw although the display file is gone. The error is kept for SaveBlock, so
  // the caller meets it at the same point and with the same text as without a start.
  const std::unique_ptr<StartedCopy> started = StartResultsFile(family);
  EXPECT_EQ(
      MessageOf<FileOpenError>([&] { SaveBlock(family, {"1"}, TextList{"bloc"}, started.get()); }),
      MessageOf<FileOpenError>([&] { SaveBlock(family, {"1"}, TextList{"bloc"}); }));
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{".d.lck"}));
}

TEST_F(FilesTest, CoefficientFileIsSharedByBothKindsAndFoundUnderDottedNames) {
  // Dots in the folder and in the base name must not be taken for the start of the extension: only
  // the last one counts.
  std::filesystem::create_directory("dos.sier");
  WriteLines("dos.sier/essai.v2.mua", std::vector<std::string>{"affichage"});
  SaveBlock({"dos.sier/essai.v2", rkMultiple}, {"1,5", "0", "-2E-5"}, TextList{"bloc"});
  EXPECT_TRUE(FileExists("dos.sier/essai.v2.coef"));
  EXPECT_EQ(LoadCoefficientFile({"dos.sier/essai.v2"}, 3), (TCoefVector{"1,5", "0", "-2E-5"}));
  // Only the lines asked for are used; a file of fewer is refused at the first missing.
  EXPECT_EQ(LoadCoefficientFile({"dos.sier/essai.v2"}, 2), (TCoefVector{"1,5", "0"}));
  try {
    LoadCoefficientFile({"dos.sier/essai.v2"}, 11);
    ADD_FAILURE() << "a coefficient file of 3 lines read as 11";
  } catch (const ListIndexError& error) {
    // Indexes start at zero: the three lines are 0 to 2, so 3 is the first one missing.
    EXPECT_STREQ(error.what(), "Indice de liste hors limites (3)");
  }
  EXPECT_EQ(SystemReason(EACCES), "Accès refusé");
}

TEST_F(FilesTest, FilesWrittenTogetherReplaceNothingWhenOneOfThemFails) {
  WriteBytes("a.mud", "old data\r\n");
  WriteBytes("a.mua", "old display\r\n");
  const std::vector<FileLines> refused = {{"a.mud", TextList{"new data"}},
                                          {"a.mua", TextList{"new \xE2\x82\xAC\xE2\x9C\x93"}}};
  // The check mark of the second file has no Windows-1252 byte, while the euro sign before it has
  // one. The first file is valid and must still not be replaced.
  EXPECT_THROW(WriteFilesTogether(refused), FileCreateError);
  EXPECT_EQ(FileBytes("a.mud"), "old data\r\n");
  EXPECT_EQ(FileBytes("a.mua"), "old display\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2);

  // A new data set whose display file may not be replaced leaves its old data file too.
  std::filesystem::permissions("a.mua", std::filesystem::perms::owner_read);
  TSeriesData data{"T", rkMultiple, 3, 2, TextList{"1", "2", "3", "4", "5", "7"}};
  TReportLines lines{"  1 1 2", "  2 3 4", "  3 5 7"};
  // The data file could be written, but the pair must stay consistent, so the refusal of the
  // display file holds for both.
  EXPECT_THROW(SaveNewDataSet(data, lines, "a", ""), FileCreateError);
  EXPECT_EQ(FileBytes("a.mud"), "old data\r\n");
  // Gives back the right to write, without which the successful write below would be refused too.
  std::filesystem::permissions("a.mua", std::filesystem::perms::owner_all);

  WriteFilesTogether({{"a.mud", TextList{"new data"}}, {"a.mua", TextList{"new display"}}});
  EXPECT_EQ(FileBytes("a.mud"), "new data\r\n");
  EXPECT_EQ(FileBytes("a.mua"), "new display\r\n");
}

TEST_F(FilesTest, BothReadersGiveTheLinesWithoutTheirEndsInUtf8) {
  WriteBytes("l.pyr", "a\r\nb\nc\xe9\r\n\r\n\rfin");
  // A lone CR does not end a line: it stays at the head of "\rfin".
  const TextList expected{"a", "b", "c\u00e9", "", "\rfin"};
  EXPECT_EQ(ReadLines("l.pyr"), expected);
  EXPECT_EQ(IndexedLines("l.pyr").ToList(), expected);
  TextList given;
  ForEachLine("l.pyr", [&](std::string_view line) { given.push_back(line); });
  EXPECT_EQ(given, expected);
}

// A report of lines of every kind, several read buffers long, indexed in several parts, reads
// as its file does, whole or in ranges, and so do the results files its blocks make.
TEST_F(FilesTest, AnIndexedReportReadsAsItsFileThroughTheBlocksAppendedToIt) {
  std::string bytes;
  for (int i = 0; bytes.size() < (3 << 20); ++i)
    bytes += "s\xe9rie " + std::to_string(i) + std::string(i % 97, ' ') + (i % 5 ? "\r\n" : "\n");
  // One line a little over 1 MiB, an empty one, and a last line without its end, which the first
  // block appended must not join.
  bytes += std::string((1 << 20) + 3, 'L') + "\r\n\r\nfin sans fin de ligne";
  WriteBytes("d.pya", bytes);
  for (std::size_t parts : {1, 3, 8}) {
    SetSliceCountForTesting(parts);
    EXPECT_EQ(LoadReport({"d", rkPolynomial}).ToList(), ReadLines("d.pya")) << parts;
  }
  SetSliceCountForTesting(5);
  IndexedLines report = LoadReport({"d", rkPolynomial});
  for (int block = 0; block < 2; ++block) {
    // In the first round the index was made on d.pya, while the block goes into the new d.pyr.
    // Following and Splice must carry the index over to that file, where the last display line has
    // gained its line end. The second round only extends it.
    report.Splice(report.Following(
        SaveBlock({"d", rkPolynomial}, {"1"}, TextList{"bloc", "ligne\r\ncoup\u00e9e"})));
    EXPECT_EQ(report.ToList(), ReadLines("d.pyr")) << block;
  }
  SetSliceCountForTesting(0);
  const TextList file = ReadLines("d.pyr");
  // Ranges at the start, across many lines and at the end. Each block gives three lines, "ligne"
  // and "coupée" being one item, so the last six are exactly the two blocks.
  for (const auto& [begin, end] : std::vector<std::pair<std::size_t, std::size_t>>{
           {0, 1}, {100, 40000}, {file.size() - 6, file.size()}}) {
    TextList read;
    report.Read(begin, end, [&](std::string_view item) { read.push_back(item); });
    // Stops the test here when the count is wrong, since read is indexed below.
    ASSERT_EQ(read.size(), end - begin);
    for (std::size_t i = begin; i < end; ++i) EXPECT_EQ(read[i - begin], file[i]) << i;
  }
}

// A results file grows past 4 GiB: its lines are found past the bound as before it.
TEST_F(FilesTest, AnIndexedSpanReadsAcrossFourGibibytes) {
  const off_t bound = off_t{1} << 32;
  {
    std::ofstream sparse("g.pyr", std::ios::binary);
    // Seeking past the end leaves a hole, which common Linux file systems store without using 4
    // GiB of disk. "x" and its CR LF fill the three bytes before the bound, so "a" starts exactly
    // on it and "b" three bytes after.
    sparse.seekp(bound - 3);
    sparse << "x\r\na\r\nb\r\n";
  }
  IndexedLines lines(TFileSpan{"g.pyr", bound - 3, bound + 3, nullptr});
  EXPECT_EQ(lines.ToList(), (TextList{"x", "a"}));
  lines.Splice(lines.Following(TFileSpan{"g.pyr", bound + 3, bound + 6, nullptr}));
  EXPECT_EQ(lines.ToList(), (TextList{"x", "a", "b"}));
  // This line starts at offset 4294967296, which would wrap to 0 if kept in 32 bits.
  EXPECT_EQ(lines[1], "a");
}

// The family's lock keeps other programs off; a file changed all the same is told, never read
// as other lines.
TEST_F(FilesTest, AnIndexedFileCutShorterOrChangedIsTheFilesError) {
  WriteBytes("c.pyr", "un\r\ndeux\r\ntrois\r\n");
  const IndexedLines lines("c.pyr");
  const std::string error = "Impossible d'ouvrir le fichier \"c.pyr\". Erreur d'entr\u00e9e/sortie";
  std::filesystem::resize_file("c.pyr", 12);
  EXPECT_EQ(lines[1], "deux");
  EXPECT_EQ(MessageOf<FileOpenError>([&] { (void)lines[2]; }), error);
  EXPECT_EQ(MessageOf<FileOpenError>([&] { lines.ToList(); }), error);
  WriteBytes("c.pyr", "un\r\ndeu\r\nxtrois\r\n");
  EXPECT_EQ(MessageOf<FileOpenError>([&] { (void)lines[1]; }), error);
}

TEST_F(FilesTest, LinesLongerThanAListHoldsAreTheFilesError) {
  const std::string longest(TextList::kMaxItem, 'x');
  // A line of exactly the greatest length is accepted; the limit is inclusive.
  WriteBytes("juste.pyr", "a\r\n" + longest + "\r\nb\r\n");
  const TextList lines = ReadLines("juste.pyr");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].size(), TextList::kMaxItem);
  EXPECT_EQ(IndexedLines("juste.pyr").ToList(), lines);
  // One line more and both readers refuse the file alike.
  WriteBytes("trop.pyr", "a\r\n" + longest + "xy\r\nb\r\n");
  const std::string refused =
      "Le fichier \"trop.pyr\" n'est pas un fichier de données valide : ligne trop longue (32 "
      "Mio au plus)";
  EXPECT_EQ(MessageOf<DataFileError>([] { ReadLines("trop.pyr"); }), refused);
  EXPECT_EQ(MessageOf<DataFileError>([] { ForEachLine("trop.pyr", [](std::string_view) {}); }),
            refused);
  // The index refuses the file when it is built, not when the long line is first read.
  EXPECT_EQ(MessageOf<DataFileError>([] { IndexedLines("trop.pyr"); }), refused);

  std::size_t given = 0;
  ForEachLine("juste.pyr", [&](std::string_view line) { given = std::max(given, line.size()); });
  EXPECT_EQ(given, TextList::kMaxItem);

  // One byte more, whatever the line ends, for each reader.
  const std::string tooLong =
      "Le fichier \"long.mud\" n'est pas un fichier de données valide : ligne trop longue (32 "
      "Mio au plus)";
  // The CR of a line end does not count towards the limit. The accepted line above has kMaxItem +
  // 1 bytes before its LF, one of them a CR; the line refused here with a plain LF has just as
  // many, all of them text.
  for (const std::string end : {"\r\n", "\n"}) {
    WriteBytes("long.mud", "1" + end + longest + "x" + end + "1" + end + "2" + end + "T" + end);
    EXPECT_EQ(MessageOf<DataFileError>([&] { LoadDataFile("long.mud", rkMultiple); }), tooLong);
    EXPECT_EQ(MessageOf<DataFileError>([&] { ForEachLine("long.mud", [](std::string_view) {}); }),
              tooLong);
    EXPECT_EQ(MessageOf<DataFileError>([&] { ReadLines("long.mud"); }), tooLong);
  }
}

// A link to a file elsewhere, a dangling one and a loop: each refused by name, the link left
// as it is and nothing created where it points, whether the file is replaced or appended to.
TEST_F(FilesTest, NoWriteFollowsASymbolicLink) {
  std::filesystem::create_directory("ailleurs");
  WriteBytes("ailleurs/profil", "ancien\r\n");
  std::filesystem::create_symlink("ailleurs/profil", "lien.pyr");
  std::filesystem::create_symlink("ailleurs/absent", "vide.mur");
  std::filesystem::create_symlink("boucle.b", "boucle.a");
  std::filesystem::create_symlink("boucle.a", "boucle.b");
  const auto refusal = [](const std::string& name) {
    return "Impossible de créer le fichier \"" + name + "\". \"" + name +
           "\" est un lien symbolique, qui n'est pas suivi pour écrire";
  };
  EXPECT_EQ(MessageOf<FileCreateError>([&] { WriteLines("lien.pyr", TextList{"x"}); }),
            refusal("lien.pyr"));
  EXPECT_EQ(MessageOf<FileCreateError>([&] { WriteLines("vide.mur", TextList{"x"}); }),
            refusal("vide.mur"));
  EXPECT_EQ(MessageOf<FileCreateError>([&] { WriteLines("boucle.a", TextList{"x"}); }),
            refusal("boucle.a"));
  // The calculation has a coefficient file to write as well. The refusal must come before that one
  // is created, which the count of five entries below confirms.
  EXPECT_EQ(MessageOf<FileCreateError>([&] {
              SaveCalculationFiles({"lien", rkPolynomial}, {"1"},
                                   {1, [](std::size_t, std::string& out) { out += "bloc"; }});
            }),
            refusal("lien.pyr"));
  EXPECT_EQ(MessageOf<FileCreateError>([&] {
              // The function receives the name t to write to, which is not the final name; here it
              // must not lead to anything being created.
              ReplaceFileWith("vide.mur", [](const std::string& t) { WriteBytes(t, "%PDF"); });
            }),
            refusal("vide.mur"));
  EXPECT_EQ(FileBytes("ailleurs/profil"), "ancien\r\n");
  EXPECT_FALSE(std::filesystem::exists("ailleurs/absent"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("ailleurs"), {}), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 5);
  // Renaming a new file over the name would have replaced the link itself, without touching its
  // target.
  EXPECT_TRUE(std::filesystem::is_symlink("lien.pyr"));
}

TEST_F(FilesTest, AReadOnlyFileIsRefusedAndAReplacedFileKeepsItsPermissions) {
  using std::filesystem::perms;
  WriteBytes("r.coef", "1\r\n");
  WriteBytes("r.pyr", "rapport\r\n");
  std::filesystem::permissions("r.coef", perms::owner_read | perms::group_read);
  // Renaming a file over another needs rights on the folder only, so a read-only file must be
  // refused by its own permissions.
  EXPECT_EQ(MessageOf<FileCreateError>([&] { WriteLines("r.coef", TextList{"2"}); }),
            "Impossible de créer le fichier \"r.coef\". Accès refusé");
  // The writable file comes first in the list and must still keep its old content.
  EXPECT_THROW(WriteFilesTogether({{"r.pyr", TextList{"autre"}}, {"r.coef", TextList{"2"}}}),
               FileCreateError);
  EXPECT_EQ(FileBytes("r.coef"), "1\r\n");
  EXPECT_EQ(FileBytes("r.pyr"), "rapport\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2);

  const perms shared = perms::owner_read | perms::owner_write | perms::group_read;
  std::filesystem::permissions("r.pyr", shared);
  WriteLines("r.pyr", TextList{"autre"});
  // A new file would take the default permissions; those of the old one have to be carried over,
  // here read and write for the owner and read for the group.
  EXPECT_EQ(std::filesystem::status("r.pyr").permissions(), shared);
  EXPECT_EQ(FileBytes("r.pyr"), "autre\r\n");
}

// A family needs names beside its files (its lock, journal and temporary files): its base
// name is refused, before anything is written, where those would not fit.
TEST_F(FilesTest, ANameOfTheLongestLegalLengthCanBeWritten) {
  const std::string name = std::string(251, 'n') + ".pdf";  // 255 bytes, the longest name
  WriteLines(name, TextList{"1"});
  EXPECT_EQ(FileBytes(name), "1\r\n");
  // 231 bytes is the longest base name accepted. One more is refused although base and ".mud"
  // together have only 236 bytes, because the other names of the family are longer.
  std::string base(231, 'b');
  ASSERT_TRUE(IsFamilyNameShortEnough(base));
  WriteFilesTogether({{base + ".pyd", TextList{"1"}}, {base + ".pya", TextList{"2"}}});
  EXPECT_EQ(FileBytes(base + ".pya"), "2\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 3);

  base += 'b';
  EXPECT_EQ(MessageOf<FileCreateError>([&] {
              CheckFamilyName({base, rkMultiple});
            }),
            "Impossible de créer le fichier \"" + base + ".mud\". Le nom du fichier est trop long");
  // Writing a single file of the family meets the same limit, but as a lock error, and leaves the
  // three files alone.
  EXPECT_THROW(WriteLines(base + ".coef", TextList{"1"}), FamilyLockError);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 3);
}

// The lines a plain loop reads from the bytes, and the bytes it writes for them.
std::vector<std::string> PlainLines(const std::string& bytes) {
  // The reference for the readers. A final LF adds no empty line, since the loop ends when at
  // reaches the size: "a\nb\n" gives two lines. Only one CR is taken off, and empty bytes give no
  // line.
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t next = std::min(bytes.find('\n', at), bytes.size());
    std::string line = bytes.substr(at, next - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = next + 1;
  }
  return lines;
}

// Each line gets CR LF, the last one included, whatever ends the source file had.
std::string PlainBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes.append(line).append("\r\n");
  return bytes;
}

class SlicesTest : public FilesTest {
 protected:
  void TearDown() override {
    SetSliceCountForTesting(0);
    // Overriding hides the base version, so it has to be called for the decimal separator to go
    // back to the point.
    FilesTest::TearDown();
  }
};

TEST_F(SlicesTest, ReadersAndWritersInAnyNumberOfPartsAgreeWithOneLoop) {
  // Lines of every length, empty ones, LF and CR LF, one longer than a part.
  std::string bytes;
  for (int i = 0; i < 3000; ++i)
    bytes += std::string(i * 7919 % 23, static_cast<char>('a' + i % 26)) + (i % 4 ? "\r\n" : "\n");
  // The 40000 letters are about half of the file, so with many parts some bounds fall inside this
  // line. Two empty lines with different ends follow it.
  bytes += std::string(40000, 'L') + "\n\n\r\nfin";
  WriteBytes("p.mua", bytes);
  const std::vector<std::string> expected = PlainLines(bytes);
  for (std::size_t parts = 1; parts <= 16; ++parts) {
    SetSliceCountForTesting(parts);
    const TextList lines = ReadLines("p.mua");
    EXPECT_EQ(lines.ToVector(), expected) << parts << " parts";
    WriteLines("q.mua", lines);
    EXPECT_EQ(FileBytes("q.mua"), PlainBytes(expected)) << parts << " parts";
  }
}

TEST_F(SlicesTest, AFileWhoseLinesEndAtAChunkBoundaryReadsAndWritesWhole) {
  // Lines of 1 KiB: 32 Ki of them fill a chunk of 32 MiB exactly.
  std::vector<std::string> expected;
  // Three lines more than the exact fill, so that the first lines past the boundary are checked as
  // well.
  for (std::size_t i = 0; i < (std::size_t{1} << 15) + 3; ++i) {
    std::string line = std::to_string(i);
    // The number stays at the head of each padded line, so lines swapped or repeated around the
    // boundary would show.
    line.resize(1024, static_cast<char>('a' + i % 26));
    expected.push_back(line);
  }
  const std::string bytes = PlainBytes(expected);
  WriteBytes("b.mud", bytes);
  for (std::size_t parts : {1, 15}) {
    SetSliceCountForTesting(parts);
    const TextList lines = ReadLines("b.mud");
    EXPECT_EQ(lines.ToVector(), expected) << parts << " parts";
    WriteLines("c.mud", lines);
    EXPECT_TRUE(FileBytes("c.mud") == bytes) << parts << " parts";
  }
}

}  // namespace
