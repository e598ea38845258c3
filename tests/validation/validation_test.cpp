// regressions-batch against R's lm() on data sets that R ships: the last step of the report
// (B0, every X(i) line and the residual standard deviation) and the coefficient file must give
// the least-squares fit that lm() gives on the same variables. The reference values were computed
// once by reference.R; R is not needed to run this test.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Term {
  int Variable;
  double Coefficient;
  double Error;  // standard error of the coefficient
};

// An equation as lm() reports it, or as the last step block of the report shows it.
struct Equation {
  double B0;
  double Sigma;  // residual standard deviation
  std::vector<Term> Terms;
};

struct FitCase {
  const char* Name;
  const char* DataSet;  // data/<DataSet>.txt, one series per line after a header
  bool Polynomial;
  const char* Method;  // options of the calculation
  double Tolerance;    // relative
  Equation Expected;
  const char* Information = "";  // the information box, on stderr
};

constexpr double kWellConditioned = 1e-9;
// Nearly collinear regressors whose means lie far from their spread: the sums are corrected for
// the means in one pass after accumulating raw products, which loses digits that the pivoting then
// multiplies. Measured: longley 3e-8 (correlation matrix condition 1.2e4, Year's mean 410 times its
// spread), freeny 6e-10 (condition 480, market.potential's mean 200 times its spread), pressure on
// the powers 2, 5, 7 and 8 of X 6e-10.
constexpr double kCollinear = 1e-7;

double Number(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    ADD_FAILURE() << "'" << text << "' is not a number";
  return value;
}

// " X(3)  -0.152122519148653   0.156294043248621"
Term ParseTerm(const std::string& line) {
  std::istringstream words(line.substr(line.find('(') + 1));
  int variable = 0;
  std::string coefficient, error;
  words >> variable;
  words.ignore(1);
  words >> coefficient >> error;
  return {variable, Number(coefficient), Number(error)};
}

// The equation of the last step block; B0 is NaN when the report holds no step.
Equation LastStep(const std::string& report) {
  const std::string sigma = " Ecart type sur Y      : ";
  const std::string constant = " Constante B0          : ";
  Equation step{std::nan(""), 0, {}};
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(" Pas N° : "))
      step = {0, 0, {}};
    else if (line.starts_with(sigma))
      step.Sigma = Number(line.substr(sigma.size()));
    else if (line.starts_with(constant))
      step.B0 = Number(line.substr(constant.size()));
    else if (line.starts_with(" X("))
      step.Terms.push_back(ParseTerm(line));
  }
  return step;
}

std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<int> Variables(const std::vector<Term>& terms) {
  std::vector<int> variables;
  for (const Term& term : terms) variables.push_back(term.Variable);
  return variables;
}

struct Outcome {
  int Status;
  std::string Out;
  std::string Err;
};

class BatchFit : public testing::TestWithParam<FitCase> {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("regressions-validation-" + std::to_string(std::random_device()()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs regressions-batch in the test's folder.
  Outcome Batch(const std::string& arguments) const {
    const std::string command = "cd '" + folder_.string() + "' && '" REGRESSIONS_BATCH "' " +
                                arguments + " --decimal-separator . 2>errors.txt";
    Outcome outcome{-1, {}, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return outcome;
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      outcome.Out.append(buffer, read);
    const int status = pclose(pipe);
    outcome.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (const std::string& line : Lines(folder_ / "errors.txt")) outcome.Err += line + '\n';
    return outcome;
  }

  // Imports the data set and runs the calculation on it; gives what the calculation reported.
  void Calculate(std::string& report) const {
    const FitCase& fit = GetParam();
    const std::string input = std::string(VALIDATION_DATA "/") + fit.DataSet + ".txt";
    const Outcome imported =
        Batch(std::string("import --kind ") + (fit.Polynomial ? "polynomial" : "multiple") +
              " --base " + fit.DataSet + " '" + input + "'");
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    const Outcome calculated = Batch(std::string("calc ") + fit.DataSet +
                                     (fit.Polynomial ? ".pyd " : ".mud ") + fit.Method);
    ASSERT_EQ(calculated.Status, 0) << calculated.Err;
    EXPECT_EQ(calculated.Err, fit.Information);
    report = calculated.Out;
  }

  // Values per series, Y included: the number of lines of the coefficient file.
  std::size_t VariableCount() const {
    if (GetParam().Polynomial) return 11;
    const std::string input = std::string(VALIDATION_DATA "/") + GetParam().DataSet + ".txt";
    std::istringstream header(Lines(input).front());
    std::size_t count = 0;
    for (std::string name; header >> name;) ++count;
    return count;
  }

  void ExpectClose(double actual, double expected, const std::string& what) const {
    EXPECT_LE(std::abs(actual - expected), GetParam().Tolerance * std::abs(expected))
        << std::setprecision(17) << what << ": " << actual << ", R gives " << expected;
  }

  void ExpectTheFitOfR() const {
    std::string report;
    ASSERT_NO_FATAL_FAILURE(Calculate(report));
    const Equation& expected = GetParam().Expected;
    const Equation step = LastStep(report);
    ASSERT_FALSE(std::isnan(step.B0)) << "no step block in:\n" << report;
    ASSERT_EQ(Variables(step.Terms), Variables(expected.Terms)) << report;
    ExpectClose(step.B0, expected.B0, "B0");
    ExpectClose(step.Sigma, expected.Sigma, "residual standard deviation");
    for (std::size_t i = 0; i < expected.Terms.size(); ++i) {
      const std::string name = "X(" + std::to_string(expected.Terms[i].Variable) + ")";
      ExpectClose(step.Terms[i].Coefficient, expected.Terms[i].Coefficient, name);
      ExpectClose(step.Terms[i].Error, expected.Terms[i].Error, "error of " + name);
    }
    ExpectCoefficientFile(expected);
  }

  // One line per variable, B0 first; a variable outside the equation has "0".
  void ExpectCoefficientFile(const Equation& expected) const {
    const std::vector<std::string> lines =
        Lines(folder_ / (std::string(GetParam().DataSet) + ".coef"));
    ASSERT_EQ(lines.size(), VariableCount());
    ExpectClose(Number(lines[0]), expected.B0, "B0 of the coefficient file");
    std::size_t next = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (next < expected.Terms.size() && expected.Terms[next].Variable == static_cast<int>(i))
        ExpectClose(Number(lines[i]), expected.Terms[next++].Coefficient,
                    "line " + std::to_string(i) + " of the coefficient file");
      else
        EXPECT_EQ(lines[i], "0") << "line " << i << " of the coefficient file";
    }
  }

 private:
  fs::path folder_;
};

class BruteAnalysis : public BatchFit {};
class Optimisation : public BatchFit {};

TEST_P(BruteAnalysis, EndsWithTheLeastSquaresFitOfR) { ExpectTheFitOfR(); }

TEST_P(Optimisation, EndsWithTheLeastSquaresFitOfROnTheVariablesItSelected) { ExpectTheFitOfR(); }

std::string CaseName(const testing::TestParamInfo<FitCase>& info) { return info.param.Name; }

// clang-format off
// Brute analyses: every design variable (multiple) or every power up to the degree (polynomial).
const std::vector<FitCase> kBruteAnalyses = {
    {"Stackloss", "stackloss", false, "--brute", kWellConditioned,
     {-39.919674420123961, 3.2433639181852292,
      {{1, 0.71564020048528332, 0.13485818535537247},
       {2, 1.2952861243885729, 0.36802426527270421},
       {3, -0.1521225191486526, 0.15629404324862134}}}},
    {"Trees", "trees", false, "--brute", kWellConditioned,
     {-57.987658918380951, 3.8818320381271354,
      {{1, 4.7081605030175115, 0.26426460942098762},
       {2, 0.33925123424470127, 0.13015118070017481}}}},
    {"Longley", "longley", false, "--brute", kCollinear,
     {-3482.2586345958148, 0.3048540735619657,
      {{1, 0.015061872271372779, 0.084914925774767377},
       {2, -0.035819179292591, 0.033491007772243411},
       {3, -0.02020229803816824, 0.0048839968165170283},
       {4, -0.010332268671735891, 0.0021427416316167573},
       {5, -0.051104105653579195, 0.22607320006937262},
       {6, 1.8291514646135503, 0.45547849914221344}}}},
    {"CarsDegree2", "cars", true, "--brute --degree 2", kWellConditioned,
     {2.470137785066298, 15.17607012432766,
      {{1, 0.91328761424258498, 2.0342204423119452},
       {2, 0.099959302069843881, 0.065968210682339143}}}},
    {"PressureDegree3", "pressure", true, "--brute --degree 3", kWellConditioned,
     {-32.846946684894412, 25.61351350695185,
      {{1, 2.0857143837535137, 0.48301503950836827},
       {2, -0.022473245416348441, 0.003168519106847623},
       {3, 6.3317670513181494e-05, 5.7786274261662812e-06}}}},
};

// Selections worked out with the entry and removal levels: stackloss and cars stop when the best
// candidate stays under F1; freeny removes lag.quarterly.revenue once all four variables have been
// in, which ends the selection; mtcars at levels of 1 removes cyl after five entries, then enters
// disp.
const std::vector<FitCase> kOptimisations = {
    {"Stackloss", "stackloss", false, "--optimise", kWellConditioned,
     {-50.358840073990635, 3.2386153922659475,
      {{1, 0.67115444089792387, 0.12669104673786935},
       {2, 1.2953513680684847, 0.36748544429004198}}}},
    {"Freeny", "freeny", false, "--optimise", kCollinear,
     {-13.31014380808978, 0.014676661581802475,
      {{2, -0.83488268571587665, 0.13084367829960306},
       {3, 0.8455585707334824, 0.099036942061697816},
       {4, 1.6273453100165838, 0.37682202713096952}}}},
    {"MtcarsAtLevelsOf1", "mtcars", false, "--optimise --f1 1 --f2 1", kWellConditioned,
     {14.361903964259165, 2.4292908628339314,
      {{2, 0.011237649255672137, 0.010603331141867419},
       {3, -0.021170547430450104, 0.014504691701198587},
       {5, -4.0843320551647997, 1.1940997228206693},
       {6, 1.0068968312773479, 0.47543286651761751},
       {8, 3.470453396434058, 1.4857800859534276}}}},
    {"Cars", "cars", true, "--optimise", kWellConditioned,
     {8.8600485487035066, 15.049321271003281,
      {{2, 0.12896867043882859, 0.013185400327496181}}}},
};

// Selections that would enter and remove one variable forever stop at the step before the set of
// variables comes back. The reference fits were computed by exact rational least squares on the
// values as the data files store them (R does not ship the cement data).
const std::vector<FitCase> kCyclingOptimisations = {
    {"Cement", "cement", false, "--optimise", kWellConditioned,
     {52.57734888208951, 2.406335038520484,
      {{1, 1.4683057422155539, 0.12130092360626672},
       {2, 0.66225049127464475, 0.045854721468522812}}},
     " La sélection boucle : la variable X(4) entre puis sort de l'équation.\n"
     "Augmenter F1 ou diminuer F2.\n"},
    {"PressureAtLevelsOf4", "pressure", true, "--optimise --f1 4 --f2 4", kCollinear,
     {-0.091802946557628287, 0.17271374380352456,
      {{2, 3.6292622814134525e-05, 9.5412857856414937e-06},
       {5, -3.7444752313344852e-12, 1.93794801746761e-12},
       {7, 1.6771877740478368e-15, 4.1389303909341128e-17},
       {8, -1.7375881689813356e-18, 7.7889327542035735e-20}}},
     " La sélection boucle : la variable X(5) entre puis sort de l'équation.\n"
     "Augmenter F1 ou diminuer F2.\n"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(RDataSets, BruteAnalysis, testing::ValuesIn(kBruteAnalyses), CaseName);
INSTANTIATE_TEST_SUITE_P(RDataSets, Optimisation, testing::ValuesIn(kOptimisations), CaseName);
INSTANTIATE_TEST_SUITE_P(Cycling, Optimisation, testing::ValuesIn(kCyclingOptimisations), CaseName);

}  // namespace
