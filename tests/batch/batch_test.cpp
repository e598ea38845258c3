#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <filesystem>

#include "data/line_file.h"
#include "data/temp_folder.h"

namespace {

struct Result {
  int code;
  std::string out;
  std::string err;
};

// Runs regressions-batch in the test's folder; locale, when given, is its LC_ALL.
Result Batch(const std::string& arguments, const std::string& input = "",
             const std::string& locale = "") {
  if (!input.empty()) WriteBytes("input.txt", input);
  const std::string command = (locale.empty() ? "" : "LC_ALL=" + locale + " ") + "'" +
                              REGRESSIONS_BATCH + "' " + arguments +
                              (input.empty() ? "" : " < input.txt") + " > out.txt 2> err.txt";
  const int status = std::system(command.c_str());
  return {WEXITSTATUS(status), FileBytes("out.txt"), FileBytes("err.txt")};
}

std::vector<std::string> Files() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().filename() != "out.txt" && entry.path().filename() != "err.txt" &&
        entry.path().filename() != "input.txt")
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class BatchTest : public ::testing::Test {
 protected:
  TempFolder folder;
};

const std::string kPairs = "vitesse distance\n4 2\n4 10\n7 4\n7 22\n8 16\n9 10\n10 18\n";

TEST_F(BatchTest, ImportWritesTheFilesTheEntryWindowWouldWrite) {
  Result r = Batch("import --kind polynomial --title 'essai été' --base e --decimal-separator ,",
                   "1 2\n2;3\n3\t5\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Files(), (std::vector<std::string>{"e.pya", "e.pyd"}));
  const TextList data = ReadLines("e.pyd");
  ASSERT_EQ(data.size(), 36u);
  EXPECT_EQ(data[11], "2");
  EXPECT_EQ(data[12], "4");
  EXPECT_EQ(data[20], "1024");
  EXPECT_EQ(data.back(), "ESSAI éTé");
  EXPECT_EQ(ReadLines("e.pya")[0], "       ESSAI éTé");
  EXPECT_EQ(ReadLines("e.pya")[7], "  2" + std::string(17, ' ') + "2" + std::string(17, ' ') + "3");
  EXPECT_EQ(FileBytes("e.pyd").substr(0, 6), "1\r\n1\r\n");

  r = Batch("import --kind multiple --base m --decimal-separator .",
            "x1 x2 y\n1.5 10 7\n2 11 9\n3 9 8\n4 14 12\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadLines("m.mua")[6], "  1" + std::string(7, ' ') + "1.5" + std::string(8, ' ') +
                                       "10" + std::string(9, ' ') + "7");
  EXPECT_EQ(ReadLines("m.mud").ToVector(),
            (std::vector<std::string>{"1.5", "10", "7", "2", "11", "9", "3", "9", "8", "4", "14",
                                      "12", "4", "3", ""}));
}

TEST_F(BatchTest, ImportRefusesBadInputAndWritesNothing) {
  struct Case {
    std::string arguments, input, message;
  };
  const std::vector<Case> cases = {
      {"--kind polynomial", "1 2\n2 x\n3 4\n",
       "Ligne 2 : 'x' n'est pas une valeur en virgule flottante correcte"},
      {"--kind polynomial", "1 2\n2 3 4\n", "Ligne 2 : 3 valeurs au lieu de 2"},
      {"--kind polynomial", "1 2\n1E31 3\n3 4\n", "Ligne 2 : Débordement en virgule flottante"},
      {"--kind polynomial", "1 2\n2 3\n", "Le nbre de SERIES est INSUFFISANT (3 au moins)"},
      {"--kind multiple", "1 2 3\n2 3 4\n3 4 5\n", "Le nbre de SERIES est INSUFFISANT"},
      {"--kind multiple", "1 2 3 4 5 6 7 8 9 10 11 12\n", "il faut de 1 à 10 variables"},
      {"--kind multiple --title Ω", "1 2\n2 3\n3 5\n", "ne peut pas être écrit en Windows-1252"},
      {"--kind polynomial", "", "Aucune série de données à importer"},
  };
  for (const Case& c : cases) {
    const Result r = Batch("import " + c.arguments, c.input);
    EXPECT_EQ(r.code, 1) << c.input;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(Files().empty()) << c.input;
  }
}

TEST_F(BatchTest, ImportReplacesAnExistingDataFileOnlyWithForce) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  const std::string before = FileBytes("v.pyd");
  Result r = Batch("import --kind polynomial --base v", "1 1\n2 2\n3 4\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Le fichier v.pyd existe déjà"), std::string::npos);
  EXPECT_EQ(FileBytes("v.pyd"), before);
  EXPECT_EQ(Batch("import --kind polynomial --base v --force", "1 1\n2 2\n3 4\n").code, 0);
  EXPECT_NE(FileBytes("v.pyd"), before);
}

TEST_F(BatchTest, CalcPrintsTheBlockAndWritesTheFilesAsTheWindowDoes) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  Result r = Batch("calc v.pyd --brute --degree 2 --decimal-separator .");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("       \n========================================================\n"
                        "               ANALYSE BRUTE (Degré max. 2)\n",
                        0),
            0u)
      << r.out;
  EXPECT_NE(r.out.find(" Ecart type sur données Y = "), std::string::npos);
  EXPECT_EQ(ReadLines("v.coef").size(), 11u);
  const TextList results = ReadLines("v.pyr");
  EXPECT_EQ(results[0], "       ");  // the display file's first line: an empty title

  r = Batch("calc v.pyd --optimise --f1 ' 4' --f2 3 --decimal-separator .");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find(" NIVEAUX F - Introduction :  4\n             Rejet        : 3\n"),
            std::string::npos);
  EXPECT_EQ(std::count(results.begin(), results.end(), std::string(56, '=')), 1);
  const TextList twice = ReadLines("v.pyr");
  EXPECT_EQ(std::count(twice.begin(), twice.end(), std::string(56, '=')), 2);
}

TEST_F(BatchTest, CalcReportsErrorsAsTheErrorBoxAndUsageWithCodeTwo) {
  ASSERT_EQ(Batch("import --kind multiple --base c", "1 5\n2 5\n3 5\n").code, 0);
  Result r = Batch("calc c.mud --brute --decimal-separator .");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Division par zéro en virgule flottante.\n");
  EXPECT_EQ(Files(), (std::vector<std::string>{"c.mua", "c.mud"}));

  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  EXPECT_EQ(Batch("calc v.pyd --brute --degree 10").err, "Degré doit être <= 9.\n");
  EXPECT_EQ(Batch("calc v.pyd --optimise --f1 2 --f2 3").err, " F1 doit être > ou = à F2.\n");
  EXPECT_EQ(Batch("calc v.pyd --optimise --f1 2,5 --decimal-separator .").err,
            "'2,5' n'est pas une valeur en virgule flottante correcte.\n");
  EXPECT_EQ(
      Batch("calc absent.pyd --brute").err,
      "Impossible d'ouvrir le fichier \"absent.pyd\". Le fichier spécifié est introuvable.\n");
  for (const std::string usage :
       {"", "calc", "calc v.pya --brute", "calc v.pyd", "calc v.pyd --brute --optimise",
        "calc v.pyd --brute --f1 2", "calc v.pyd --brute --autre 3", "import", "print v.pyd"})
    EXPECT_EQ(Batch(usage).code, 2) << usage;
}

TEST_F(BatchTest, WithoutASeparatorTheRegionalSettingsGiveIt) {
  EXPECT_EQ(Batch("import --kind multiple --base c", "1.5 2\n2 3\n3 5.25\n", "C").code, 0);
  EXPECT_EQ(ReadLines("c.mud")[0], "1.5");
  const locale_t french = newlocale(LC_NUMERIC_MASK, "fr_FR.UTF-8", locale_t{});
  if (!french) GTEST_SKIP() << "no fr_FR.UTF-8 locale: scripts/install-deps generates it";
  freelocale(french);
  EXPECT_EQ(Batch("import --kind multiple --base f", "1,5 2\n2 3\n3 5,25\n", "fr_FR.UTF-8").code,
            0);
  EXPECT_EQ(ReadLines("f.mud")[0], "1,5");
  const Result r = Batch("calc f.mud --optimise --f1 2,5 --f2 1,5", "", "fr_FR.UTF-8");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find(" Ecart type sur Y      : 0,"), std::string::npos) << r.out;
}

TEST_F(BatchTest, CalcTellsAboutAnEmptiedEquationOnStderrAndGoesOn) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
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
  EXPECT_EQ(FileBytes("v.pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(Batch("print absent.pya -o x.pdf").code, 1);
}

}  // namespace
