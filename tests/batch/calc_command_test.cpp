/*
 * Runs calc, stats, help and version through the built program and checks the exit code, both
 * streams and the files left behind. A test that needs data first imports a family named v, c or
 * f, and each later call works on what the earlier ones left in the folder, so the order of the
 * calls matters. The codes expected are 0 for success, 1 for a fault told on stderr, 2 for bad
 * usage, and 3 when the files are written but stdout fails.
 */
#include "batch_test.h"

namespace {

TEST_F(BatchTest, CalcPrintsTheBlockAndWritesTheFilesAsTheWindowDoes) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  Result r = Batch("calc v.pyd --brute --degree 2 --decimal-separator .");
  ASSERT_EQ(r.code, 0) << r.err;
  // rfind limited to position 0 can match only at the start, so this tests that the block opens
  // the output, blank title line included.
  EXPECT_EQ(r.out.rfind("       \n========================================================\n"
                        "               ANALYSE BRUTE (Degré max. 2)\n",
                        0),
            0u)
      << r.out;
  EXPECT_NE(r.out.find(" Ecart type sur données Y = "), std::string::npos);
  // The file has eleven lines although the analysis stops at degree 2.
  EXPECT_EQ(ReadLines("v.coef").size(), 11u);
  const TextList results = ReadLines("v.pyr");
  EXPECT_EQ(results[0], "       ");  // the display file's first line: an empty title

  // The quotes carry the leading space of F1 through the shell. It comes back in the two spaces
  // before the 4 below, which shows that F1 is printed as it was typed.
  r = Batch("calc v.pyd --optimise --f1 ' 4' --f2 3 --decimal-separator .");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find(" NIVEAUX F - Introduction :  4\n             Rejet        : 3\n"),
            std::string::npos);
  // results was read before the second calc and holds one rule of 56 signs; the fresh reading
  // holds two, so the second analysis is added to the results file and does not replace the first.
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
  EXPECT_EQ(version.out, "regressions-batch " REGRESSIONS_VERSION "\n");

  // shown must be in the output and absent must not, which proves that help placed after a command
  // is limited to that command. The file v.txt does not exist, so help must also be answered
  // before any input is opened.
  struct Case {
    std::string arguments;
    std::string shown;
    std::string absent;
  };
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
  // Y is 5 in all three series, so it has no variation to analyse and the calculation divides by
  // zero. The list of files below shows that the failed calc leaves no results or coefficients.
  ASSERT_EQ(Batch("import --kind multiple --base c", "1 5\n2 5\n3 5\n").code, 0);
  Result r = Batch("calc c.mud --brute --decimal-separator .");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Division par zéro en virgule flottante.\n");
  EXPECT_EQ(Files(), (std::vector<std::string>{"c.mua", "c.mud"}));

  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  // The highest degree is the unlimited analysis; the window's limit stays its own.
  const Result dix = Batch("calc v.pyd --brute --degree 10");
  EXPECT_EQ(dix.code, 0);
  EXPECT_EQ(dix.out, Batch("calc v.pyd --brute").out);
  // F1 may equal F2 but not be lower: 2 against 3 is refused with code 1 territory's plain
  // message, without the usage text.
  EXPECT_EQ(Batch("calc v.pyd --optimise --f1 2 --f2 3").err, " F1 doit être > ou = à F2.\n");
  EXPECT_EQ(Batch("calc v.pyd --optimise --f1 2,5 --decimal-separator .").err,
            "'2,5' n'est pas une valeur en virgule flottante correcte.\n");
  EXPECT_EQ(
      Batch("calc absent.pyd --brute").err,
      "Impossible d'ouvrir le fichier \"absent.pyd\". Le fichier spécifié est introuvable.\n");
  // v.pyd exists by now, so code 2 comes from the arguments: no command, no data file, a display
  // file in its place, no mode, two modes, F1 without its mode, an unknown option, or a required
  // option left out.
  for (const std::string usage :
       {"", "calc", "calc v.pya --brute", "calc v.pyd", "calc v.pyd --brute --optimise",
        "calc v.pyd --brute --f1 2", "calc v.pyd --brute --autre 3", "import", "print v.pyd"})
    EXPECT_EQ(Batch(usage).code, 2) << usage;
}

TEST_F(BatchTest, WithoutASeparatorTheRegionalSettingsGiveIt) {
  EXPECT_EQ(Batch("import --kind multiple --base c", "1.5 2\n2 3\n3 5.25\n", "C").code, 0);
  EXPECT_EQ(ReadLines("c.mud")[0], "1.5");
  // The locale is created just to learn whether the system has it, then freed. The program under
  // test gets it through LC_ALL, and this process keeps its own.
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
  // No variable reaches a threshold of 1E9, so the equation ends up empty. That is a result and
  // not a failure: the code stays 0 and the results file is still written.
  const Result r = Batch("calc v.pyd --optimise --f1 1E9 --f2 1E9 --decimal-separator .");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(
      r.err,
      " La valeur de F1 est trop élevée.\nRelancer OPTIMISATION avec des \nvaleurs de F1 et F2 "
      "plus faibles\n");
  EXPECT_TRUE(FileExists("v.pyr"));
}

// Before the files are written, a fault is the command's; after, it is one of showing what
// follows, and the files are not said to have failed.
TEST_F(BatchTest, OutputThatCannotBeShownIsToldApartFromFilesNotWritten) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  const std::string full =
      "Impossible d'écrire sur la sortie standard. Espace insuffisant sur le disque.\n";
  // Writes to /dev/full fail for lack of space. stats has only its output to give and ends with 1;
  // calc has already written its files and ends with 3.
  EXPECT_EQ(BatchTo("stats v.pyd --brute", "/dev/full"), 1);
  EXPECT_EQ(FileBytes("err.txt"), full);
  EXPECT_EQ(BatchTo("calc v.pyd --brute", "/dev/full"), 3);
  EXPECT_EQ(FileBytes("err.txt"), "Les fichiers sont écrits ; l'affichage a échoué : " + full);
  EXPECT_NE(FileBytes("v.pyr").find("ANALYSE BRUTE"), std::string::npos);
  EXPECT_NE(Batch("--help").out.find("3 fichiers écrits"), std::string::npos);
  if (!HasStrace()) GTEST_SKIP() << "strace is needed";
  // An interrupted call is made again, never taken for a fault of the file.
  for (const std::string when : {"1", "2"}) {
    // strace makes the first, then the second fcntl call on v.pyd fail with EINTR. Exit code 0
    // shows that either call is retried.
    EXPECT_EQ(BatchTo("calc v.pyd --brute", "out.txt",
                      "-P v.pyd -e trace=fcntl -e inject=fcntl:error=EINTR:when=" + when),
              0)
        << FileBytes("err.txt");
  }
}

// A separator that can be part of a number would write numbers that read back otherwise.
TEST_F(BatchTest, TheDecimalSeparatorCannotBePartOfANumber) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  // The inner quotes are for the shell: they pass a space, a tab and an empty argument. The two
  // dots are refused for their length, the others because a number may contain them or be split by
  // them.
  for (const std::string separator : {"0", "9", "+", "-", "e", "E", "' '", "'\t'", "..", "''"}) {
    const Result r = Batch("calc v.pyd --brute --decimal-separator " + separator);
    EXPECT_EQ(r.code, 2) << separator;
    EXPECT_NE(r.err.find("usage :"), std::string::npos) << separator;
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"v.pya", "v.pyd", "v.pyn"}));
  EXPECT_EQ(Batch("calc v.pyd --brute --decimal-separator ';'").code, 0);
}

}  // namespace
