/*
 * Runs the regressions-batch program through the shell in a temporary folder and checks its exit
 * code, what it prints and the files it leaves. Most tests import a small table as a family of
 * files, run a command on it, then compare the folder with its state before. The codes form a
 * contract: 0 for success, 1 for a fault of the data or files, 2 for bad usage, 3 when the files
 * are written but the output cannot be shown, and 128 plus the signal for an interruption. A
 * refused command must leave the files of the folder byte for byte as they were, apart from the
 * test's own input and output files.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "data/family_lock.h"
#include "data/line_file.h"
#include "support/temp_folder.h"

namespace {

struct Result {
  int code;
  std::string out;
  std::string err;
};

// Runs regressions-batch in the test's folder; locale, when given, is its LC_ALL.
Result Batch(const std::string& arguments, const std::string& input = "",
             const std::string& locale = "") {
  // Without input nothing is redirected, so a caller may put a redirection of its own in the
  // arguments, as the test of the endless line does.
  if (!input.empty()) WriteBytes("input.txt", input);
  // The arguments go to the shell as they stand: tests quote them themselves and may use $(printf
  // ...) to make odd bytes. The LC_ALL prefix holds for this one command.
  const std::string command = (locale.empty() ? "" : "LC_ALL=" + locale + " ") + "'" +
                              REGRESSIONS_BATCH + "' " + arguments +
                              (input.empty() ? "" : " < input.txt") + " > out.txt 2> err.txt";
  // system returns a wait status, from which WEXITSTATUS takes the program's code.
  const int status = std::system(command.c_str());
  return {WEXITSTATUS(status), FileBytes("out.txt"), FileBytes("err.txt")};
}

// The files the test writes for the program: its input and what it printed.
const std::set<std::string> kOwnFiles = {"out.txt", "err.txt", "input.txt"};

std::vector<std::string> Files() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (!kOwnFiles.contains(entry.path().filename().string()))
      names.push_back(entry.path().filename().string());
  // directory_iterator gives no fixed order, so the names are sorted to be compared with a list.
  std::sort(names.begin(), names.end());
  return names;
}

class BatchTest : public ::testing::Test {
 protected:
  TempFolder folder;
};

// The header names the columns, so importing this table also writes a v.pyn file, which later
// lists of the folder include.
const std::string kPairs = "vitesse distance\n4 2\n4 10\n7 4\n7 22\n8 16\n9 10\n10 18\n";

TEST_F(BatchTest, ImportWritesTheFilesTheEntryWindowWouldWrite) {
  // Each row uses another field separator: a space, a semicolon, a tab.
  Result r = Batch("import --kind polynomial --title 'essai été' --base e --decimal-separator ,",
                   "1 2\n2;3\n3\t5\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Files(), (std::vector<std::string>{"e.pya", "e.pyd"}));
  const TextList data = ReadLines("e.pyd");
  ASSERT_EQ(data.size(), 36u);
  EXPECT_EQ(data[11], "2");
  EXPECT_EQ(data[12], "4");
  EXPECT_EQ(data[20], "1024");
  EXPECT_EQ(data.back(), "ESSAI ÉTÉ");
  EXPECT_EQ(ReadLines("e.pya")[0], "       ESSAI ÉTÉ");
  // Six lines come before the series in the display file, so index 7 is the second series: its
  // number, X and Y.
  EXPECT_EQ(ReadLines("e.pya")[7], "  2" + std::string(17, ' ') + "2" + std::string(17, ' ') + "3");
  EXPECT_EQ(FileBytes("e.pyd").substr(0, 6), "1\r\n1\r\n");

  r = Batch("import --kind multiple --base m --decimal-separator .",
            "x1 x2 y\n1.5 10 7\n2 11 9\n3 9 8\n4 14 12\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadLines("m.mua")[6], "  1" + std::string(7, ' ') + "1.5" + std::string(8, ' ') +
                                       "10" + std::string(9, ' ') + "7");
  // A multiple family keeps the values as they were given, row after row, without powers, then the
  // number of series, the number of columns with Y included, and the title, empty here.
  EXPECT_EQ(ReadLines("m.mud").ToVector(),
            (std::vector<std::string>{"1.5", "10", "7", "2", "11", "9", "3", "9", "8", "4", "14",
                                      "12", "4", "3", ""}));
}

TEST_F(BatchTest, ImportRefusesBadInputAndWritesNothing) {
  struct Case {
    std::string arguments, input, message;
  };
  // In the second overflow case the value itself fits in a double, but its tenth power, 1E310,
  // does not. Twelve columns would mean eleven variables and Y, one variable too many. The length
  // 13 keeps the NUL in the string, where a plain literal would end: 4 + 4 + 3 characters, the NUL
  // and the line end. The octal bytes 300 and 200 are not valid UTF-8, and the message shows the
  // first of them, C0.
  const std::vector<Case> cases = {
      {"--kind polynomial", "1 2\n2 x\n3 4\n",
       "Ligne 2, colonne 2 : 'x' n'est pas une valeur en virgule flottante correcte"},
      {"--kind polynomial", "1 2\n2 3 4\n", "Ligne 2 : 3 valeurs au lieu de 2"},
      {"--kind polynomial", "1 2\n1E31 3\n3 4\n",
       "Ligne 2, colonne 1 : Débordement en virgule flottante"},
      {"--kind polynomial", "1 2\n2 3\n", "Le nbre de SERIES est INSUFFISANT : 3 au minimum"},
      {"--kind multiple", "1 2 3\n2 3 4\n3 4 5\n", "Le nbre de SERIES est INSUFFISANT"},
      {"--kind multiple", "1 2 3 4 5 6 7 8 9 10 11 12\n", "il faut de 1 à 10 variables"},
      {"--kind multiple --title Ω", "1 2\n2 3\n3 5\n", "ne peut pas être écrit en Windows-1252"},
      {"--kind polynomial", "", "Aucune série de données à importer"},
      {"--kind multiple", "1 2\n2\x01 3\n3 4\n4 5\n",
       "Ligne 2, colonne 1 : la valeur '2\\x01' contient un caractère de contrôle.\n"},
      {"--kind polynomial", "1 2\n2 3\f\n3 4\n",
       "Ligne 2, colonne 2 : la valeur '3\\x0C' contient un caractère de contrôle.\n"},
      {"--kind polynomial", std::string("1 2\n2 3\n3 4\0\n", 13),
       "Ligne 3, colonne 2 : la valeur '4\\x00' contient un caractère de contrôle.\n"},
      {"--kind polynomial --title \"$(printf 'A\\300\\200B')\"", "1 2\n2 3\n3 4\n",
       "Impossible de créer le fichier \"WEssai.pyd\". Le caractère « \\xC0 » ne peut pas être "
       "écrit en Windows-1252.\n"},
  };
  for (const Case& c : cases) {
    const Result r = Batch("import " + c.arguments, c.input);
    EXPECT_EQ(r.code, 1) << c.input;
    // Only a part of the message is looked for, since a refusal may come after other lines on
    // stderr.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(Files().empty()) << c.input;
  }
}

// More than a megabyte of rows is read in several parts at once.
TEST_F(BatchTest, ALargeImportIsReadInPartsAndRefusesTheFirstFaultyLine) {
  std::string rows = "X Y\n\n";
  // A row such as "1.25 2.7" with its line end is 9 bytes, so the rows make 2.25 million bytes,
  // enough to be split.
  for (int i = 1; i <= 250000; ++i) rows += "1.25 2." + std::to_string(i % 10) + "\n";
  // Each row takes 9 bytes after the header and the blank line.
  std::string faulty = rows;
  faulty.replace(5 + 9 * 249990, 1, "y");
  faulty.replace(5 + 9 * 125000, 1, "x");
  const Result refused = Batch("import --kind polynomial --decimal-separator .", faulty);
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("Ligne 125003, colonne 1 (X) : 'x.25' n'est pas une valeur en virgule "
                             "flottante correcte … et 1 autre ligne.\n"),
            std::string::npos)
      << refused.err;
  EXPECT_TRUE(Files().empty());

  ASSERT_EQ(Batch("import --kind multiple --base grand --decimal-separator .", rows).code, 0)
      << FileBytes("err.txt");
  const TextList data = ReadLines("grand.mud");
  // Two values for each series and three closing lines.
  ASSERT_EQ(data.size(), 2u * 250000 + 3);
  EXPECT_EQ(data[2 * 123456 + 1], "2." + std::to_string(123457 % 10));
  EXPECT_EQ(data[2 * 250000], "250000");
  const TextList display = ReadLines("grand.mua");
  ASSERT_EQ(display.size(), 6u + 250000);
  // The last Y is written 2.0 as in the input, not shortened to 2, and the columns still line up
  // with a six-digit number.
  EXPECT_EQ(display.back(), "250000      1.25       2.0");
}

// A French spreadsheet export, Y first, one row without a value.
const std::string kFrenchExport =
    "\xEF\xBB\xBF\"rendement\";\"dose\";\"pluie\";\"parcelle\"\r\n29,35;2,87;10;A\r\n"
    "23,32;8,79;12;B\r\nNA;9,1;3;C\r\n13,17;8,21;14;D\r\n21,5;5,5;9;E\r\n";

TEST_F(BatchTest, ImportReadsAFrenchExportAlikeUnderEitherRegionalSeparator) {
  // Made only to learn whether the system has this locale; the program gets it through LC_ALL
  // instead.
  const locale_t french = newlocale(LC_NUMERIC_MASK, "fr_FR.UTF-8", locale_t{});
  if (!french) GTEST_SKIP() << "no fr_FR.UTF-8 locale: scripts/install-deps generates it";
  freelocale(french);
  for (const std::string locale : {"C", "fr_FR.UTF-8"}) {
    const std::string base = locale == "C" ? "c" : "f";
    // Y is chosen by name although it is the first column, and X by a number and a name together;
    // in the data file Y still comes last. The decimal comma of the input is recognised in both
    // locales.
    const Result r =
        Batch("import --kind multiple --y rendement --x 2,pluie --skip-incomplete --base " + base,
              kFrenchExport, locale);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err,
              "Champs séparés par des points-virgules, séparateur décimal « , », ligne d'en-tête\n"
              "X : colonne 2 (dose), colonne 3 (pluie) ; Y : colonne 1 (rendement)\n"
              "1 ligne incomplète ignorée : ligne 4\n");
  }
  // Four series are left, as the row with NA is skipped; the point is the separator of the C
  // locale.
  EXPECT_EQ(ReadLines("c.mud").ToVector(),
            (std::vector<std::string>{"2.87", "10", "29.35", "8.79", "12", "23.32", "8.21", "14",
                                      "13.17", "5.5", "9", "21.5", "4", "3", ""}));
  // The same family, but for the separator of the numbers: the display header has its own dots.
  std::string point = FileBytes("c.mud") + FileBytes("c.mua").substr(100);
  // Turning the points of one family into commas must give the other. The first 100 bytes of the
  // display file are left out of this and compared as they are.
  std::replace(point.begin(), point.end(), '.', ',');
  EXPECT_EQ(point, FileBytes("f.mud") + FileBytes("f.mua").substr(100));
  EXPECT_EQ(FileBytes("c.mua").substr(0, 100), FileBytes("f.mua").substr(0, 100));

  // Without --skip-incomplete the same NA is an error. The columns are given by number, but the
  // message also tells the name from the header.
  const Result refused = Batch("import --kind multiple --y 1 --x 2,3 --base r", kFrenchExport, "C");
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("Ligne 4, colonne 1 (rendement) : valeur manquante.\n"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(FileExists("r.mud"));
}

TEST_F(BatchTest, ImportTakesAnImposedSeparatorAndRefusesWhatIsNoFile) {
  Result r = Batch("import --kind multiple --separator , --decimal-separator . --base s",
                   "1,2\n3,5\n4,7\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadLines("s.mud")[1], "2");
  // An unknown separator is bad usage, so 2, while the directory and the endless line below are
  // faults of the input.
  EXPECT_EQ(Batch("import --kind multiple --separator x", "1 2\n").code, 2);
  std::filesystem::create_directory("dossier");
  r = Batch("import --kind multiple dossier");
  EXPECT_EQ(r.err, "Impossible d'ouvrir le fichier \"dossier\". Le nom désigne un dossier.\n");
  // An endless line ends at the longest line a list holds.
  r = Batch("import --kind multiple - < /dev/zero");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Ligne 1 : ligne trop longue (32 Mio au plus)"), std::string::npos) << r.err;
}

TEST_F(BatchTest, ImportReplacesAnExistingDataFileOnlyWithForce) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  const std::string before = FileBytes("v.pyd");
  Result r = Batch("import --kind polynomial --base v", "1 1\n2 2\n3 4\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Le fichier v.pyd existe déjà"), std::string::npos);
  EXPECT_EQ(FileBytes("v.pyd"), before);
  // Adds results and coefficient files to the family, for the forced import to remove.
  ASSERT_EQ(Batch("calc v.pyd --brute").code, 0);
  EXPECT_EQ(Batch("import --kind polynomial --base v --force", "1 1\n2 2\n3 4\n").code, 0);
  EXPECT_NE(FileBytes("v.pyd"), before);
  // The results and coefficients of the earlier values are gone with them.
  EXPECT_EQ(Files(), (std::vector<std::string>{"v.pya", "v.pyd"}));
  // A graph needs the coefficients, which were removed with the earlier values.
  EXPECT_EQ(Batch("graph v.pyd -o v.svg").code, 1);
}

TEST_F(BatchTest, CalcPrintsTheBlockAndWritesTheFilesAsTheWindowDoes) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  Result r = Batch("calc v.pyd --brute --degree 2 --decimal-separator .");
  ASSERT_EQ(r.code, 0) << r.err;
  // rfind with position 0 can match only at the start, so the block must open the output.
  EXPECT_EQ(r.out.rfind("       \n========================================================\n"
                        "               ANALYSE BRUTE (Degré max. 2)\n",
                        0),
            0u)
      << r.out;
  EXPECT_NE(r.out.find(" Ecart type sur données Y = "), std::string::npos);
  // The coefficient file has eleven lines even when the degree is limited to 2.
  EXPECT_EQ(ReadLines("v.coef").size(), 11u);
  const TextList results = ReadLines("v.pyr");
  // Title lines start with seven spaces, which are all that is left of an empty one. The first
  // calculation copies the display file to the head of the results file.
  EXPECT_EQ(results[0], "       ");  // the display file's first line: an empty title

  // The space in ' 4' is deliberate: the block shows the level as it was typed, hence two spaces
  // after the colon.
  r = Batch("calc v.pyd --optimise --f1 ' 4' --f2 3 --decimal-separator .");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find(" NIVEAUX F - Introduction :  4\n             Rejet        : 3\n"),
            std::string::npos);
  // results was read before the second calculation and holds one block; twice, read after it,
  // holds two. A new block is appended and the earlier one kept.
  EXPECT_EQ(std::count(results.begin(), results.end(), std::string(56, '=')), 1);
  const TextList twice = ReadLines("v.pyr");
  EXPECT_EQ(std::count(twice.begin(), twice.end(), std::string(56, '=')), 2);
}

// Help and version are asked for, not bad usage: they go to stdout with code 0.
TEST_F(BatchTest, HelpShowsTheUsageOfEveryCommandOrOfOneAndVersionTheProjects) {
  for (const std::string asked : {"--help", "-h"}) {
    const Result r = Batch(asked);
    EXPECT_EQ(r.code, 0) << asked;
    EXPECT_EQ(r.err, "") << asked;
    EXPECT_TRUE(r.out.starts_with("usage :\n")) << r.out;
    for (const std::string command : {"calc", "stats", "import", "print", "graph"})
      EXPECT_NE(r.out.find("  regressions-batch " + command + " "), std::string::npos) << command;
  }
  const Result version = Batch("--version");
  EXPECT_EQ(version.code, 0);
  // REGRESSIONS_VERSION is a string literal joined to its neighbours by the preprocessor and
  // compiler, so the two cannot differ by a build setting.
  EXPECT_EQ(version.out, "regressions-batch " REGRESSIONS_VERSION "\n");

  // shown must be in the help of the command and absent must not, which proves that only one
  // command's usage is printed.
  struct Case {
    std::string arguments;
    std::string shown;
    std::string absent;
  };
  // Help wins wherever it stands among the arguments, even before a missing file or a missing
  // option would be noticed: v.txt does not exist.
  for (const Case& c : std::vector<Case>{
           {"calc --help", "  --degree D ", "stats"},
           {"import v.txt -h --kind multiple", "--skip-incomplete", "regressions-batch calc"},
           {"graph -o x.svg --help", "SORTIE.svg|SORTIE.png", "--f1"}}) {
    const Result r = Batch(c.arguments);
    EXPECT_EQ(r.code, 0) << c.arguments;
    EXPECT_NE(r.out.find(c.shown), std::string::npos) << c.arguments << "\n" << r.out;
    EXPECT_EQ(r.out.find(c.absent), std::string::npos) << c.arguments << "\n" << r.out;
  }
  EXPECT_EQ(Files(), std::vector<std::string>{}) << "help runs no command";
}

TEST_F(BatchTest, CalcReportsErrorsAsTheErrorBoxAndUsageWithCodeTwo) {
  // Y is 5 in each series, so it has no spread to divide by.
  ASSERT_EQ(Batch("import --kind multiple --base c", "1 5\n2 5\n3 5\n").code, 0);
  Result r = Batch("calc c.mud --brute --decimal-separator .");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Division par zéro en virgule flottante.\n");
  // No results or coefficient file may come from the failed calculation.
  EXPECT_EQ(Files(), (std::vector<std::string>{"c.mua", "c.mud"}));

  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  // The highest degree is the unlimited analysis; the window's limit stays its own.
  const Result dix = Batch("calc v.pyd --brute --degree 10");
  EXPECT_EQ(dix.code, 0);
  // The second run works on a family that already has results, yet prints the same text: the
  // output is the new block alone.
  EXPECT_EQ(dix.out, Batch("calc v.pyd --brute").out);
  EXPECT_EQ(Batch("calc v.pyd --optimise --f1 2 --f2 3").err, " F1 doit être > ou = à F2.\n");
  // The separator asked for is the point, so 2,5 is not read as a number, whatever the regional
  // settings.
  EXPECT_EQ(Batch("calc v.pyd --optimise --f1 2,5 --decimal-separator .").err,
            "'2,5' n'est pas une valeur en virgule flottante correcte.\n");
  EXPECT_EQ(
      Batch("calc absent.pyd --brute").err,
      "Impossible d'ouvrir le fichier \"absent.pyd\". Le fichier spécifié est introuvable.\n");
  // In turn: no command, no file, a display file in place of the data file, no method, two
  // methods, an F level without optimisation, an unknown option, no kind and no output.
  for (const std::string usage :
       {"", "calc", "calc v.pya --brute", "calc v.pyd", "calc v.pyd --brute --optimise",
        "calc v.pyd --brute --f1 2", "calc v.pyd --brute --autre 3", "import", "print v.pyd"})
    EXPECT_EQ(Batch(usage).code, 2) << usage;
}

TEST_F(BatchTest, WithoutASeparatorTheRegionalSettingsGiveIt) {
  // The locale is given to the program, and the test passes no separator: the point must come from
  // C here, the comma from the French settings below.
  EXPECT_EQ(Batch("import --kind multiple --base c", "1.5 2\n2 3\n3 5.25\n", "C").code, 0);
  EXPECT_EQ(ReadLines("c.mud")[0], "1.5");
  const locale_t french = newlocale(LC_NUMERIC_MASK, "fr_FR.UTF-8", locale_t{});
  if (!french) GTEST_SKIP() << "no fr_FR.UTF-8 locale: scripts/install-deps generates it";
  freelocale(french);
  EXPECT_EQ(Batch("import --kind multiple --base f", "1,5 2\n2 3\n3 5,25\n", "fr_FR.UTF-8").code,
            0);
  EXPECT_EQ(ReadLines("f.mud")[0], "1,5");
  // The F levels are read with the regional comma too, and the results printed with it.
  const Result r = Batch("calc f.mud --optimise --f1 2,5 --f2 1,5", "", "fr_FR.UTF-8");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find(" Ecart type sur Y      : 0,"), std::string::npos) << r.out;
}

TEST_F(BatchTest, CalcTellsAboutAnEmptiedEquationOnStderrAndGoesOn) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  // With levels this high no variable passes the test, so the equation stays empty. That is a
  // result to be told, not a failure: the code is 0 and the results file is written.
  const Result r = Batch("calc v.pyd --optimise --f1 1E9 --f2 1E9 --decimal-separator .");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(
      r.err,
      " La valeur de F1 est trop élevée.\nRelancer OPTIMISATION avec des \nvaleurs de F1 et F2 "
      "plus faibles\n");
  EXPECT_TRUE(FileExists("v.pyr"));
}

TEST_F(BatchTest, PrintWritesTheListingAsAPdf) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  const Result r = Batch("print v.pya -o v.pdf");
  ASSERT_EQ(r.code, 0) << r.err;
  // The five bytes that open a PDF file.
  EXPECT_EQ(FileBytes("v.pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(Batch("print absent.pya -o x.pdf").code, 1);
}

// Neither a listing too long nor a FIFO is printed; nothing waits for a writer.
TEST_F(BatchTest, PrintRefusesAListingTooLongAndWhatIsNoRegularFile) {
  std::string lines;
  // 400,000 lines would fit in 5000 pages only with 80 lines or more on each, which a page does
  // not hold.
  for (int i = 0; i < 5000 * 80; ++i) lines += "ligne\r\n";  // 5000 pages at most
  WriteBytes("long.pyr", lines);
  Result r = Batch("print long.pyr -o long.pdf");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, std::string("La liste de \"long.pyr\" ferait plus de 5000") +
                       " pages : elle n'est pas imprimée.\n");
  EXPECT_FALSE(std::filesystem::exists("long.pdf"));
  // One line of 30 MiB is wrapped in a moment, and refused for its pages; one of 32 MiB is
  // refused as it is read.
  WriteBytes("ligne.coef", "1\r\n" + std::string(30 << 20, 'x') + "\r\n");
  // This line is within what a list accepts, so it is read and wrapped, and only the count of
  // pages refuses it.
  r = Batch("print ligne.coef -o ligne.pdf");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("ferait plus de 5000 pages"), std::string::npos) << r.err;
  WriteBytes("ligne.coef", "1\r\n" + std::string(32 << 20, 'x') + "\r\n");
  r = Batch("print ligne.coef -o ligne.pdf");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("ligne trop longue (32 Mio au plus)"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists("ligne.pdf"));

  // Opening a FIFO for reading waits until someone writes to it, and nobody does here: a program
  // that opened it as a plain file would hang the test.
  ASSERT_EQ(mkfifo("tube.pyr", 0600), 0);
  r = Batch("print tube.pyr -o tube.pdf");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "Impossible d'ouvrir le fichier \"tube.pyr\". \"tube.pyr\" n'est pas un "
            "fichier ordinaire.\n");
}

// Runs regressions-batch with its output to stdout and strace's options, if any, before it.
int BatchTo(const std::string& arguments, const std::string& stdout,
            const std::string& strace = "") {
  // -f also follows the processes the program starts, and -qq with -o keep strace's own words out
  // of err.txt, which the tests compare.
  const std::string command = (strace.empty() ? "" : "strace -qq -f -o /dev/null " + strace + " ") +
                              "'" + REGRESSIONS_BATCH + "' " + arguments + " > " + stdout +
                              " 2> err.txt";
  return WEXITSTATUS(std::system(command.c_str()));
}

// Tests that inject faults are skipped where strace cannot be run.
bool HasStrace() { return std::system("strace -V > /dev/null 2>&1") == 0; }

// Before the files are written, a fault is the command's; after, it is one of showing what
// follows, and the files are not said to have failed.
TEST_F(BatchTest, OutputThatCannotBeShownIsToldApartFromFilesNotWritten) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  const std::string full =
      "Impossible d'écrire sur la sortie standard. Espace insuffisant sur le disque.\n";
  // /dev/full takes no byte: each write to it fails as on a full disk. stats writes no file, so
  // its failure is a plain 1; calc has written its files by then, which gives 3.
  EXPECT_EQ(BatchTo("stats v.pyd --brute", "/dev/full"), 1);
  EXPECT_EQ(FileBytes("err.txt"), full);
  EXPECT_EQ(BatchTo("calc v.pyd --brute", "/dev/full"), 3);
  EXPECT_EQ(FileBytes("err.txt"), "Les fichiers sont écrits ; l'affichage a échoué : " + full);
  EXPECT_NE(FileBytes("v.pyr").find("ANALYSE BRUTE"), std::string::npos);
  EXPECT_NE(Batch("--help").out.find("3 fichiers écrits"), std::string::npos);
  if (!HasStrace()) GTEST_SKIP() << "strace is needed";
  // An interrupted call is made again, never taken for a fault of the file.
  for (const std::string when : {"1", "2"}) {
    // strace makes the first, then the second fcntl call on v.pyd fail with EINTR. The calculation
    // must still end with 0, as the call is simply repeated.
    EXPECT_EQ(BatchTo("calc v.pyd --brute", "out.txt",
                      "-P v.pyd -e trace=fcntl -e inject=fcntl:error=EINTR:when=" + when),
              0)
        << FileBytes("err.txt");
  }
}

// A family needs its lock, journal and temporary files beside it: a base name too long for
// them is refused before anything is read or written.
TEST_F(BatchTest, ImportRefusesABaseNameTooLongForTheFilesOfItsFamily) {
  // With its extension the name has 236 bytes, within the 255 that usual Linux file systems allow.
  // The data file alone would pass, so the refusal comes from the longer names beside it.
  const std::string base(232, 'b');
  const Result r = Batch("import --kind multiple --base " + base, "1 2\n2 3\n3 5\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Impossible de créer le fichier \"" + base +
                       ".mud\". Le nom du fichier est trop long.\n");
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

// A separator that can be part of a number would write numbers that read back otherwise.
TEST_F(BatchTest, TheDecimalSeparatorCannotBePartOfANumber) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  // Digits, signs and the exponent letter belong to numbers, blanks separate them, and the last
  // two are not one character.
  for (const std::string separator : {"0", "9", "+", "-", "e", "E", "' '", "'\t'", "..", "''"}) {
    const Result r = Batch("calc v.pyd --brute --decimal-separator " + separator);
    EXPECT_EQ(r.code, 2) << separator;
    EXPECT_NE(r.err.find("usage :"), std::string::npos) << separator;
  }
  // The import's files alone: no results or coefficient file was written by a refused call.
  EXPECT_EQ(Files(), (std::vector<std::string>{"v.pya", "v.pyd", "v.pyn"}));
  EXPECT_EQ(Batch("calc v.pyd --brute --decimal-separator ';'").code, 0);
}

// A multiple data file of the given rows of values (X then Y), written as a script might.
void WriteMultiple(const std::string& path, const std::vector<std::vector<std::string>>& rows) {
  // One value a line, then the number of series, the number of columns and the title T. The column
  // count is taken from the first row, so rows must not be empty and its rows must be of one
  // length.
  std::string bytes;
  for (const auto& row : rows)
    for (const std::string& value : row) bytes += value + "\r\n";
  bytes += std::to_string(rows.size()) + "\r\n" + std::to_string(rows[0].size()) + "\r\nT\r\n";
  WriteBytes(path, bytes);
}

TEST_F(BatchTest, FaultsOfTheFilesAreErrorsThatLeaveEveryFileAsItWas) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  // Gives the family its results and coefficients, so that the comparison below covers them as
  // well.
  ASSERT_EQ(Batch("calc v.pyd --brute").code, 0);
  // 10,000 series: an overflow in the sums at series 2, a text that is no number at 9,000.
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 10000; ++i) rows.push_back({std::to_string(i % 7), std::to_string(i)});
  // The number fits in a double, but its square, 1E400, does not. The overflow at series 2 must be
  // told rather than the text far behind it, as if the file were read and summed one series after
  // the other.
  rows[1][0] = "1E200";
  rows[9000][0] = "abc";
  WriteMultiple("ordre.mud", rows);
  // Here the value itself is too large for a double, before any sum.
  WriteMultiple("loin.mud", {{"1", "2"}, {"1e5000", "3"}, {"3", "5"}});
  WriteMultiple("nul.mud", {{"1", "2"},
                            {std::string("2\0"
                                         "5",
                                         3),
                             "3"},
                            {"3", "5"}});
  // One line of 1 << 25 characters, 32 MiB, in the place of a value.
  WriteBytes("long.mud", "1\r\n" + std::string(1 << 25, '1') + "\r\n1\r\n2\r\nT\r\n");
  WriteBytes("long.mua", "affichage\r\n");
  for (const char* display : {"ordre.mua", "loin.mua", "nul.mua"}) WriteBytes(display, "a\r\n");
  // Taken once, after all the files are made: the cases run one after the other, and each must
  // leave this same state for the next.
  const auto before = FolderBytes(kOwnFiles);

  struct Case {
    std::string arguments, message;
  };
  // The levels of F are kept as floats, whose largest value is about 3.4E38, so 1e39 overflows
  // although a double would hold it.
  const std::vector<Case> cases = {
      {"calc ordre.mud --brute", "Débordement en virgule flottante.\n"},
      {"calc loin.mud --brute", "Débordement en virgule flottante.\n"},
      {"calc nul.mud --brute",
       "Le fichier \"nul.mud\", ligne 3 : la valeur '2\\x005' contient un caractère de "
       "contrôle.\n"},
      {"calc long.mud --brute",
       "Le fichier \"long.mud\" n'est pas un fichier de données valide : ligne trop longue (32 "
       "Mio au plus)\n"},
      {"calc v.pyd --optimise --f1 1e39 --f2 1", "Débordement en virgule flottante.\n"},
      {"print v.pya -o absent/v.pdf",
       "Impossible de créer le fichier \"absent/v.pdf\". Le dossier \"absent\" n'existe pas.\n"},
  };
  for (const Case& c : cases) {
    const Result r = Batch(c.arguments);
    EXPECT_EQ(r.code, 1) << c.arguments;
    EXPECT_EQ(r.err, c.message) << c.arguments;
    EXPECT_TRUE(FolderBytes(kOwnFiles) == before) << c.arguments;
  }
}

TEST_F(BatchTest, AReadOnlyResultsOrCoefficientFileIsRefusedAndKept) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  ASSERT_EQ(Batch("calc v.pyd --brute").code, 0);
  for (const std::string file : {"v.coef", "v.pyr"}) {
    // Replacing a file by renaming another over it needs no right on the file itself, so the
    // program has to look at its permissions for this refusal to happen.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    const auto before = FolderBytes(kOwnFiles);
    const Result r = Batch("calc v.pyd --brute");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Impossible de créer le fichier \"" + file + "\". Accès refusé.\n");
    EXPECT_TRUE(FolderBytes(kOwnFiles) == before) << file;
    // Made writable again so that in the next round v.pyr is the one file that refuses.
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
}

TEST_F(BatchTest, AFamilyInUseIsRefusedBeforeAnythingIsWritten) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  // Held by the test's own process until the test ends; the program, another process, must find
  // the family taken.
  const FamilyLock other("v");
  // After the lock is taken, so that what the lock itself puts in the folder is part of the state
  // compared.
  const auto before = FolderBytes(kOwnFiles);
  for (const std::string arguments :
       {"calc v.pyd --brute", "import --kind polynomial --base v --force"}) {
    // Only the import reads a table; the calculation gets no input.
    const Result r = Batch(arguments, arguments.starts_with("import") ? kPairs : "");
    EXPECT_EQ(r.code, 1) << arguments;
    EXPECT_TRUE(r.err.ends_with(
        "Les fichiers \"v\" sont utilisés par un autre calcul.\nRéessayer quand il sera "
        "terminé.\n"))
        << r.err;
    EXPECT_TRUE(FolderBytes(kOwnFiles) == before) << arguments;
  }
}

// Readers take the family's lock: a journal planted beside it, naming a file of the user's
// elsewhere, stops every one of them before it reads, and nothing is written.
TEST_F(BatchTest, EveryReaderRecoversTheFamilyFirstAndRefusesAForeignJournal) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  ASSERT_EQ(Batch("calc v.pyd --brute").code, 0);
  // The length is needed because the text holds NULs: 1 + 9 + 1 + 5 + 1 + 3 characters make 20.
  WriteBytes(".v.journal", std::string("\0../profil\0v.pya\0fin", 20));
  chmod(".v.journal", 0600);
  const auto before = FolderBytes(kOwnFiles);
  // All of these commands use the family, even those that only read it, so each must stop at the
  // journal with the same message. None may remove it, as the unchanged folder shows.
  for (const std::string arguments :
       {"print v.pyr -o v.pdf", "graph v.pyd -o v.svg", "stats v.pyd --brute",
        "export v.pyd -o v.csv", "calc v.pyd --brute"}) {
    const Result r = Batch(arguments);
    EXPECT_EQ(r.code, 1) << arguments;
    EXPECT_EQ(r.err,
              "Le journal \".v.journal\" est refusé : il nomme \"../profil\", qui n'est pas un "
              "fichier de la famille. Les fichiers \"v\" ne seront pas utilisés tant qu'il ne sera "
              "pas supprimé.\n")
        << arguments;
    EXPECT_TRUE(FolderBytes(kOwnFiles) == before) << arguments;
  }
}

// A results file or a listing planted as a link to a file elsewhere is refused by name; the
// file it names is left as it was.
TEST_F(BatchTest, NoResultsFileOrListingIsWrittenThroughALink) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  std::filesystem::create_directory("archive");
  // The link leads to an existing report, the one below to a file that does not exist: writing
  // through them would change the first or create the second.
  WriteBytes("archive/v.pyr", "rapport\r\n");
  std::filesystem::create_symlink("archive/v.pyr", "v.pyr");
  std::filesystem::create_symlink("archive/absent.pdf", "liste.pdf");
  const auto refused = [](const std::string& name) {
    return "Impossible de créer le fichier \"" + name + "\". \"" + name +
           "\" est un lien symbolique, qui n'est pas suivi pour écrire.\n";
  };
  const Result calc = Batch("calc v.pyd --brute");
  EXPECT_EQ(calc.code, 1);
  EXPECT_TRUE(calc.err.ends_with(refused("v.pyr"))) << calc.err;
  const Result print = Batch("print v.pya -o liste.pdf");
  EXPECT_EQ(print.code, 1);
  EXPECT_TRUE(print.err.ends_with(refused("liste.pdf"))) << print.err;
  EXPECT_EQ(FileBytes("archive/v.pyr"), "rapport\r\n");
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"archive", "liste.pdf", "v.pya", "v.pyd", "v.pyn", "v.pyr"}));
  // Still the one report in the archive: absent.pdf was not created through its link.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("archive"), {}), 1);
}

// What an output option names is of its own kind, through its links, and never the input.
TEST_F(BatchTest, OutputsAreWrittenOnlyUnderTheirOwnExtensionAndNeverOverTheInput) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  ASSERT_EQ(Batch("calc v.pyd --brute").code, 0);
  WriteBytes("notes.txt", "à garder\n");
  WriteBytes("liste.pdf", "%PDF- ancienne liste\n");
  // lien.pdf has the right extension but leads to the data file; autre.pdf leads to liste.pdf,
  // which two of the cases use as input. Looking at the name alone would let both through.
  std::filesystem::create_symlink("v.pyd", "lien.pdf");
  std::filesystem::create_symlink("liste.pdf", "autre.pdf");
  const auto before = FolderBytes(kOwnFiles);
  for (const std::string arguments :
       {"print v.pyr -o v.pyd", "print v.pyr -o v.pyr", "print v.pyr -o notes.txt",
        "print v.pyr -o lien.pdf", "print liste.pdf -o liste.pdf", "print liste.pdf -o autre.pdf",
        "graph v.pyd -o v.coef", "graph v.pyd -o v.jpg", "graph v.pyd -o lien.pdf",
        "export v.pyd -o notes.txt", "export v.pyd -o v.pya"}) {
    const Result r = Batch(arguments);
    // A wrong output name is bad usage, hence 2, where a link met while writing gives 1.
    EXPECT_EQ(r.code, 2) << arguments;
    EXPECT_NE(r.err.find("usage :"), std::string::npos) << arguments << ": " << r.err;
    EXPECT_TRUE(FolderBytes(kOwnFiles) == before) << arguments;
  }
  // An existing PDF that is not the input may be replaced, so the refusals above do not come from
  // liste.pdf being there already.
  EXPECT_EQ(Batch("print v.pyr -o liste.pdf").code, 0);
}

// A new family's name is one of the current folder; an option is given once, within its range.
TEST_F(BatchTest, NamesStayInTheFolderAndOptionsAreGivenOnceWithinTheirRange) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  // Removes what an earlier failed run may have left beside the folder, which would otherwise fail
  // the check at the end.
  std::filesystem::remove("../evasion.pyd");
  const auto before = FolderBytes(kOwnFiles);
  // First names that leave the folder, name no file or hold control characters, then options given
  // twice, then values out of range: a degree below 0 or above 10, or a negative F level.
  for (const std::string arguments :
       {"import --kind polynomial --base ../evasion", "import --kind polynomial --base /tmp/ev",
        "import --kind polynomial --base sous/nom", "import --kind polynomial --base .",
        "import --kind polynomial --base ..",
        "import --kind polynomial --base \"$(printf 'a\\nb')\"",
        "import --kind polynomial --base \"$(printf 'a\\tb')\"",
        "import --kind polynomial --kind multiple", "calc v.pyd --brute --degree 2 --degree 5",
        "calc v.pyd --brute --brute", "calc v.pyd --brute --degree -1",
        "stats v.pyd --brute --degree 11", "calc v.pyd --optimise --f1 -3 --f2 -4",
        "stats v.pyd --optimise --f1 3 --f2 -1", "print v.pya -o a.pdf -o b.pdf"}) {
    const Result r = Batch(arguments, arguments.starts_with("import") ? kPairs : "");
    EXPECT_EQ(r.code, 2) << arguments << ": " << r.err;
    EXPECT_NE(r.err.find("usage :"), std::string::npos) << arguments << ": " << r.err;
    EXPECT_TRUE(FolderBytes(kOwnFiles) == before) << arguments;
  }
  EXPECT_FALSE(std::filesystem::exists("../evasion.pyd"));
  // The lowest degree is accepted, and --predict is an option that may be given several times.
  EXPECT_EQ(Batch("stats v.pyd --brute --degree 0 --predict 1 --predict 2").code, 0);
  // Zero is the lowest level of F, still within the range.
  EXPECT_EQ(Batch("stats v.pyd --optimise --f1 3 --f2 0").code, 0);
}

// A stat that fails otherwise than "no such file" is no missing results file: the history of
// the family is kept and the fault told.
TEST_F(BatchTest, AResultsFileThatCannotBeStatedIsAnErrorNotAMissingFile) {
  if (!HasStrace()) GTEST_SKIP() << "strace is needed";
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  ASSERT_EQ(Batch("calc v.pyd --brute").code, 0);
  const auto before = FolderBytes(kOwnFiles);
  // C libraries and processors differ in the system call behind stat, so the four names are all
  // made to fail.
  const std::string stats = "stat,lstat,newfstatat,statx";
  // -P limits the fault to calls that concern v.pyr; the other files are looked at as usual.
  // strace ends with the code of the program it runs.
  const std::string command = "strace -qq -f -o /dev/null -P v.pyr -e trace=" + stats +
                              " -e inject=" + stats + ":error=EIO '" + REGRESSIONS_BATCH +
                              "' calc v.pyd --optimise > out.txt 2> err.txt";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
  const std::string err = FileBytes("err.txt");
  // Taken for a missing file, v.pyr would be started anew and its earlier blocks lost.
  EXPECT_NE(err.find("\"v.pyr\". Erreur d'entrée/sortie.\n"), std::string::npos) << err;
  EXPECT_TRUE(FolderBytes(kOwnFiles) == before);
}

// A coefficient file of fewer lines than a polynomial's is refused at the first missing one.
TEST_F(BatchTest, AGraphOfTooFewCoefficientsIsRefused) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  // The lines at indexes 0 and 1 exist, so the first one missing is index 2, the number in the
  // message.
  WriteBytes("v.coef", "1\r\n2\r\n");
  const Result r = Batch("graph v.pyd -o v.svg");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Indice de liste hors limites (2)\n");
  EXPECT_FALSE(std::filesystem::exists("v.svg"));
}

// Starts a calculation of m.mud with its stderr in err.txt, signals it after delay and
// returns how it ended.
int SignalledCalculation(std::chrono::microseconds delay, int signal, bool toWorker = false) {
  // fork and exec rather than system, so that the test knows the process to signal, with no shell
  // in between.
  const pid_t child = fork();
  if (child == 0) {
    const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execl(REGRESSIONS_BATCH, REGRESSIONS_BATCH, "calc", "m.mud", "--brute", nullptr);
    // Reached only if execl fails. _exit ends the child at once, without running the exit handlers
    // it shares with the test program.
    _exit(127);
  }
  usleep(static_cast<useconds_t>(delay.count()));
  pid_t target = child;
  // The process that does the work, started by the one that waits for it.
  for (int tries = 0; toWorker && target == child && tries < 1000; ++tries, usleep(1000)) {
    const std::string path =
        "/proc/" + std::to_string(child) + "/task/" + std::to_string(child) + "/children";
    std::istringstream(FileBytes(path)) >> target;
  }
  // A child that has already ended keeps its number until waitpid below, so the signal cannot
  // reach an unrelated process.
  kill(target, signal);
  int status = 0;
  waitpid(child, &status, 0);
  // The raw status is returned, as the caller tells an exit from a death by signal.
  return status;
}

// SIGINT and SIGTERM at any moment: the calculation is undone, or done when it was past its
// commit, nothing of it is left behind, and the user is told.
TEST_F(BatchTest, AnInterruptedCalculationLeavesTheFamilyOldOrNewAndSaysSo) {
  std::string rows;
  // So many series make the calculation last long enough for signals to fall inside it.
  for (int x = 1; x <= 30000; ++x)
    rows +=
        std::to_string(x) + " " + std::to_string(x * 7 % 11) + " " + std::to_string(x % 13) + "\n";
  ASSERT_EQ(Batch("import --kind multiple --base m", rows).code, 0);
  ASSERT_EQ(Batch("calc m.mud --brute").code, 0);
  // The state each round starts from: a family with one calculation already in its results.
  const auto old = FolderBytes(kOwnFiles);
  const auto start = std::chrono::steady_clock::now();
  // One undisturbed calculation, timed, gives both the length to spread the signals over and the
  // only other state allowed afterwards.
  ASSERT_EQ(Batch("calc m.mud --brute").code, 0);
  const auto length = std::chrono::steady_clock::now() - start;
  const auto done = FolderBytes(kOwnFiles);
  int interrupted = 0;
  constexpr int kMoments = 16;
  for (int k = 0; k < kMoments; ++k) {
    // Put back first, since a round that got past its commit has left the new files.
    for (const auto& [name, bytes] : old) WriteBytes(name, bytes);
    const int signal = k % 2 ? SIGTERM : SIGINT;
    // The moments are spread evenly up to the full length: if it is 160 ms, the signals come after
    // 10, 20 and so on to 160 ms.
    const int status = SignalledCalculation(
        std::chrono::duration_cast<std::chrono::microseconds>(length * (k + 1) / kMoments), signal);
    const auto now = FolderBytes(kOwnFiles);
    // A mixture, such as new results beside old coefficients, equals neither state and fails.
    EXPECT_TRUE(now == old || now == done) << "moment " << k;
    const std::vector<std::string> files = Files();
    // The lock, journal and temporary files have names that start with a dot; none may remain.
    for (const std::string& name : files) EXPECT_NE(name.front(), '.') << name;
    // The program catches the signal, undoes its work and leaves with the usual shell code: 130
    // for SIGINT, 143 for SIGTERM.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) {
      ++interrupted;
      EXPECT_EQ(FileBytes("err.txt"), "Interrompu\n");
    } else if (WIFSIGNALED(status)) {
      // Stopped before the program began: nothing was done.
      EXPECT_EQ(WTERMSIG(status), signal);
      EXPECT_TRUE(now == old) << "moment " << k;
    } else {
      // The signal came too late to change anything, so the calculation ended as usual.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "moment " << k;
    }
  }
  // If no signal had fallen within the work, the loop would have passed without testing an
  // interruption.
  EXPECT_GT(interrupted, 0);

  // The work ended by a fault of its own is told in French, and undone or done the same way.
  for (const auto& [name, bytes] : old) WriteBytes(name, bytes);
  // The signal goes to the worker, as if it had aborted. The process that waits for it must
  // survive, tell the fault and leave with 134, that is 128 + 6.
  const int status = SignalledCalculation(std::chrono::microseconds(0), SIGABRT, true);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGABRT);
  EXPECT_EQ(FileBytes("err.txt"), "Erreur fatale : arrêt anormal du programme.\n");
  const auto now = FolderBytes(kOwnFiles);
  EXPECT_TRUE(now == old || now == done);
  for (const std::string& name : Files()) EXPECT_NE(name.front(), '.') << name;
}

// Beyond the size limit of files, a write fails with its error instead of a signal.
TEST_F(BatchTest, AFileBeyondTheSizeLimitIsAnErrorOfThatFile) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  const auto before = FolderBytes(kOwnFiles);
  // The limit is set in the shell that system starts, so it holds for the program and not for the
  // tests that follow.
  const std::string command = std::string("ulimit -f 1; '") + REGRESSIONS_BATCH +
                              "' calc v.pyd --brute > out.txt 2> err.txt";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
  EXPECT_EQ(FileBytes("err.txt"),
            "Impossible de créer le fichier \"v.pyr\". Le fichier est trop volumineux.\n");
  EXPECT_TRUE(FolderBytes(kOwnFiles) == before);
}

}  // namespace

namespace {

// The header's names follow the variables into the statistics, the JSON and the export.
TEST_F(BatchTest, TheNamesOfTheImportedColumnsNameTheVariables) {
  // The first column has no name and only counts the rows: it is left out by default, the last
  // column becomes Y, and the others are X.
  ASSERT_EQ(Batch("import --kind multiple --base cars --decimal-separator .",
                  ",wt,hp,mpg\n0,2.62,110,21\n1,2.875,110,21\n2,2.32,93,22.8\n3,3.215,110,21.4\n"
                  "4,3.44,175,18.7\n5,3.46,105,18.1\n")
                .code,
            0);
  // cars.mun is there because the header gave names; a table without a header has no such file.
  EXPECT_EQ(Files(), (std::vector<std::string>{"cars.mua", "cars.mud", "cars.mun"}));
  Result r = Batch("stats cars.mud --brute --decimal-separator .");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\n X(2) hp "), std::string::npos) << r.out;
  r = Batch("stats cars.mud --brute --json --decimal-separator .");
  // The JSON numbers the variables from 1 as the text does, so wt is 1 and hp 2.
  EXPECT_NE(r.out.find("\"variable\": 1,\n      \"name\": \"wt\","), std::string::npos) << r.out;
  ASSERT_EQ(Batch("export cars.mud -o cars.csv --decimal-separator .").code, 0);
  // Three quoted names, two commas and the line end make 17 bytes.
  EXPECT_EQ(FileBytes("cars.csv").substr(0, 17), "\"wt\",\"hp\",\"mpg\"\r\n");
}

}  // namespace

namespace {

// Every layout of the real exports imports to the fit R gives, lm(mpg ~ wt + hp) on the five
// complete cars, by default columns.
TEST_F(BatchTest, EveryRealLayoutFitsAsR) {
  const double expected[] = {29.848366190147583, -2.8926414000093046, -0.0063732765517913181};
  for (const std::string file :
       {"r_write_csv.csv", "r_write_csv2.csv", "r_write_table.txt", "r_write_table_tab.txt",
        "pandas_index.csv", "named_index.txt", "bom_crlf_trailing.csv"}) {
    // All layouts use the same family f, so each import after the first needs --force to replace
    // the one before.
    ASSERT_EQ(Batch("import --kind multiple --base f --force --skip-incomplete " +
                    std::string(LAYOUTS) + "/" + file)
                  .code,
              0)
        << file;
    const Result r = Batch("stats f.mud --brute --json");
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<double> found;
    // The key searched for is 15 characters long. Adding them to at puts strtod on the number and
    // makes the next search start behind this key; otherwise it would find the same one again.
    for (std::size_t at = 0; (at = r.out.find("\"coefficient\": ", at)) != std::string::npos;)
      found.push_back(std::strtod(r.out.c_str() + (at += 15), nullptr));
    ASSERT_GE(found.size(), 3u) << r.out;
    // The constant first, then wt and hp.
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(found[k], expected[k], 1e-12 * std::abs(expected[k])) << file << " " << k;
  }
}

}  // namespace
