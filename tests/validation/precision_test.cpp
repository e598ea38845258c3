// The requested fit against exact figures: the public NIST StRD linear problems shipped with the
// program and the hard cases of tests/validation/data/precision (exact_fits.py made the figures
// of both from the data by rational arithmetic), run by regressions-batch verifie.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Code is the exit status of the command; Out holds its standard output and its error output
// together.
struct Result {
  int Code;
  std::string Out;
};

// Reads in binary mode so that line ends and accented bytes stay as written. A file that cannot be
// opened gives an empty string.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PrecisionTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests that run at the same time in separate
    // processes out of each other's folder.
    folder_ =
        fs::temp_directory_path() / ("precision-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs in the test's folder, so relative names in arguments are found there. The arguments reach
  // the shell as they are: a path that may hold blanks must be quoted by the caller. Each call
  // overwrites out.txt, and its content is read back before returning.
  Result Batch(const std::string& arguments) const {
    const fs::path out = folder_ / "out.txt";
    // The error output is redirected after the standard output, so both end in the file; the other
    // way round, errors would go to the test's own output.
    const std::string command = "cd '" + folder_.string() + "' && '" REGRESSIONS_BATCH "' " +
                                arguments + " > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), Bytes(out)};
  }

  fs::path folder_;
};

// The digits of every figure of the requested fit, by problem.
std::vector<std::pair<std::string, std::vector<int>>> RequestedDigits(const std::string& out) {
  std::vector<std::pair<std::string, std::vector<int>>> problems;
  std::istringstream lines(out);
  // Between two semicolons the first group takes as much as it can, so the number kept is the last
  // one there that follows a space: "coef. 7 ;" gives 7.
  const std::regex figure(R"(([^;]+) (\d+))");
  for (std::string line; std::getline(lines, line);) {
    // Passes over the lines that hold no problem. The length is tested first, so that line[1]
    // exists.
    if (line.size() < 2 || line[1] == ' ' || line.starts_with(" Chiffres")) continue;
    std::istringstream words(line);
    std::string name;
    words >> name;
    std::vector<int> digits;
    const std::string rest = line.substr(line.find(name) + name.size());
    for (std::sregex_iterator it(rest.begin(), rest.end(), figure), end; it != end; ++it)
      digits.push_back(std::stoi((*it)[2]));
    problems.push_back({name, digits});
  }
  return problems;
}

TEST_F(PrecisionTest, EveryFigureOfTheRequestedFitKeepsNineDigitsOnEveryProblem) {
  // The names stand in the order in which the program must report them, since they are compared by
  // position.
  const std::vector<std::pair<std::string, std::vector<std::string>>> folders = {
      {CERTIFIED_PROBLEMS,
       {"Filip", "Longley", "NoInt1", "NoInt2", "Norris", "Pontius", "Wampler1", "Wampler2",
        "Wampler3", "Wampler4", "Wampler5"}},
      {VALIDATION_DATA "/precision",
       {"DecalageY1e8", "Degre6X1e6", "DroiteR2", "QuadratiqueX1e8", "Y1e12"}}};
  for (const auto& [folder, names] : folders) {
    const Result r = Batch("verifie '" + folder + "'");
    EXPECT_EQ(r.Code, 0) << r.Out;
    const auto problems = RequestedDigits(r.Out);
    // An assertion that stops the test, because the loop below indexes problems by the positions
    // of names.
    ASSERT_EQ(problems.size(), names.size()) << r.Out;
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(problems[i].first, names[i]);
      // Five figures are required of each problem, so a figure missing from the output cannot pass
      // unnoticed.
      ASSERT_EQ(problems[i].second.size(), 5u) << r.Out;
      for (int digits : problems[i].second) EXPECT_GE(digits, 9) << names[i] << "\n" << r.Out;
    }
  }
}

// The slope goes from 1.0021168 to 1.0021169, a relative gap of about 1E-7, so the fit agrees with
// it to 7 digits only and must be refused.
TEST_F(PrecisionTest, AFigureOffInItsEighthDigitFailsTheVerification) {
  std::string problem = Bytes(fs::path(CERTIFIED_PROBLEMS) / "Norris.txt");
  const std::string slope = "coefficient 1 1.002116818020454398944372";
  const std::size_t at = problem.find(slope);
  // Without this, a change of wording in the problem file would leave nothing to alter.
  ASSERT_NE(at, std::string::npos);
  problem.replace(at, slope.size(), "coefficient 1 1.002116918020454398944372");
  fs::create_directory(folder_ / "problemes");
  // The stream is a temporary: it is closed at the end of the statement, so the file is complete
  // before the program reads it.
  std::ofstream(folder_ / "problemes" / "Norris.txt", std::ios::binary) << problem;
  const Result r = Batch("verifie problemes");
  EXPECT_EQ(r.Code, 1) << r.Out;
  EXPECT_NE(r.Out.find("Norris          coef. 7 ;"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("INSUFFISANT"), std::string::npos) << r.Out;

  // Opening the file again empties it, so this text replaces the altered problem. The exit status
  // is 1 in both cases; only the message tells a malformed file from a figure that is off.
  std::ofstream(folder_ / "problemes" / "Norris.txt", std::ios::binary)
      << "# Norris : droite\nmodele droite 1\ndonnees\n";
  const Result bad = Batch("verifie problemes");
  EXPECT_EQ(bad.Code, 1);
  EXPECT_NE(bad.Out.find("Norris.txt\", ligne 2, n'est pas écrit comme il doit l'être"),
            std::string::npos)
      << bad.Out;
}

// Y about 3E7 with a noise of 0.3: the residual share of the one-pass sums falls below their
// rounding, but the accurate fit leaves residuals; an exact polynomial stays exact.
TEST_F(PrecisionTest, OnlyAnExactFitIsReportedExact) {
  std::ostringstream noisy, exact;
  for (int k = 1; k <= 30; ++k) {
    // The decimals come from a remainder, not from a random generator, so every run has the same
    // data: k = 1 gives 30000003.4 and k = 2 gives 30000006.8.
    noisy << k << ' ' << 30000000 + 3 * k << '.' << (k * 37) % 11 << '\n';
    // Every point lies on Y = 70 + 2X, in whole numbers, so the straight line leaves no residual.
    exact << k << ' ' << 70 + 2 * k << '\n';
  }
  std::ofstream(folder_ / "bruit.txt") << noisy.str();
  std::ofstream(folder_ / "exacte.txt") << exact.str();
  for (const char* set : {"bruit", "exacte"})
    ASSERT_EQ(
        Batch(std::string("import --kind polynomial --base ") + set + " " + set + ".txt").Code, 0);
  const Result bruit = Batch("calc bruit.pyd --brute --degree 1");
  EXPECT_EQ(bruit.Code, 0) << bruit.Out;
  EXPECT_EQ(bruit.Out.find("Ajustement exact"), std::string::npos) << bruit.Out;
  const std::string ecart = " Ecart type sur Y      : ";
  const std::size_t at = bruit.Out.find(ecart);
  ASSERT_NE(at, std::string::npos) << bruit.Out;
  EXPECT_EQ(bruit.Out.substr(at + ecart.size(), 3),
            "0" + std::string(1, bruit.Out[at + ecart.size() + 1]) + "4")
      << bruit.Out;
  const Result exacte = Batch("calc exacte.pyd --brute --degree 1");
  EXPECT_NE(exacte.Out.find(" Niveau F              : Ajustement exact"), std::string::npos)
      << exacte.Out;
}

// The report's sums fail on Y about 1E12: stats answers with the requested fit alone, and
// through the origin when asked.
TEST_F(PrecisionTest, StatsAnswersWhenTheReportsSumsFail) {
  std::ostringstream rows;
  // Y is itself an exact line, from 1000000000003 to 1000000000090; the difficulty is its height
  // beside a spread of 87.
  for (int k = 1; k <= 30; ++k) rows << k << ' ' << 1000000000000LL + 3 * k << '\n';
  std::ofstream(folder_ / "haut.txt") << rows.str();
  ASSERT_EQ(Batch("import --kind polynomial --base haut haut.txt").Code, 0);
  const Result calc = Batch("calc haut.pyd --brute --degree 1");
  // Shows that the data do defeat the report; otherwise the stats calls below would prove nothing
  // about that case.
  EXPECT_EQ(calc.Code, 1) << calc.Out;
  const Result text = Batch("stats haut.pyd --brute --degree 1");
  EXPECT_EQ(text.Code, 0) << text.Out;
  EXPECT_TRUE(text.Out.starts_with(" Rapport impossible (")) << text.Out;
  const Result origin = Batch("stats haut.pyd --brute --degree 1 --through-origin --json");
  EXPECT_EQ(origin.Code, 0) << origin.Out;
  // The last key ends at the opening quote of its value: an error text must be present, but its
  // wording is left free.
  for (const char* key : {"\"through_origin\": true", "\"constant\": null", "\"report_error\": \""})
    EXPECT_NE(origin.Out.find(key), std::string::npos) << key << "\n" << origin.Out;
}

}  // namespace
