// regressions-batch stats on R's data sets and on ill-conditioned ones: every figure against an
// independent quadruple-precision fit of the same stored values (reference_fit.h), against the
// figures R's summary(lm) prints and the certified values of NIST's Longley problem; the JSON
// document against the text table; the warning exactly where the report loses digits.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "stats/reference_fit.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;
using reference::Quad;

// What one run of the program leaves behind: its exit code and the whole text of both output
// streams, copied out of the files so that a later run cannot change them.
struct Result {
  int Code;
  std::string Out, Err;
};

// Runs the program through the shell, so an argument holding blanks or a semicolon must carry its
// own quotes, as '70;30;70' does further down. Both streams go to fixed names in the current
// directory: each call overwrites the files of the one before, and two calls must not run at once
// in the same folder. The decimal point is forced because strtod and the texts compared here
// expect it.
Result Batch(const std::string& arguments) {
  const std::string command = std::string("'") + REGRESSIONS_BATCH + "' " + arguments +
                              " --decimal-separator . > out.txt 2> err.txt";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not the exit code; WEXITSTATUS takes the code out of it, so
  // that a run ending with 2 gives 2 here.
  return {WEXITSTATUS(status), FileBytes("out.txt"), FileBytes("err.txt")};
}

// Splits at line feeds and drops one carriage return before each, so CRLF and LF texts give the
// same lines. A final line end adds no empty line, which matters to StoredRows, since it finds the
// counts by their distance from the end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The series of a data file as its texts write them (values, then the counts and title), in 50
// digits; a polynomial's powers of X made from X, not read from their rounded texts.
reference::Rows StoredRows(const std::string& file, bool polynomial) {
  const std::vector<std::string> lines = Lines(FileBytes(file));
  const std::size_t series = std::stoul(lines[lines.size() - 3]);
  const std::size_t width = std::stoul(lines[lines.size() - 2]);
  reference::Rows rows(series);
  for (std::size_t s = 0; s < series; ++s)
    for (std::size_t j = 0; j < width; ++j) {
      // Built from the text itself, not through a double, so the decimal figure is held to 50
      // digits and the reference adds no binary rounding of its own.
      reference::Real value(lines[s * width + j]);
      // Column 0 is X and the last one Y; those between are replaced by the previous power times
      // X. With columns X, X^2, X^3, Y this touches j = 1 and j = 2. It relies on the columns
      // being filled in order, because the power before must already be in the row.
      if (polynomial && j > 0 && j + 1 < width) value = rows[s][j - 1] * rows[s][0];
      rows[s].push_back(value);
    }
  return rows;
}

// The default relative tolerance of ExpectClose; ExpectProbability also takes it as an absolute
// one.
constexpr double kRelative = 1e-9;

// The tolerance is relative to the expected value, rounded to a double first: an expected zero
// therefore demands exactly zero, and a NaN on either side fails because the comparison is false.
void ExpectClose(double actual, Quad expected, const std::string& what,
                 double tolerance = kRelative) {
  const double e = static_cast<double>(expected);
  EXPECT_LE(std::abs(actual - e), tolerance * std::abs(e))
      << what << ": " << std::setprecision(17) << actual << ", expected " << e;
}

// Probabilities agree within 1e-9, absolutely or relatively.
void ExpectProbability(double actual, Quad expected, const std::string& what) {
  // The absolute bound lets two tiny tails agree where a relative one would not: 1e-12 and 3e-12
  // differ by 2e-12, far below 1e-9.
  const double e = static_cast<double>(expected);
  EXPECT_TRUE(std::abs(actual - e) <= kRelative || std::abs(actual - e) <= kRelative * e)
      << what << ": " << std::setprecision(17) << actual << ", expected " << e;
}

// One data set and one method, with the equation that must come out. Variables are numbered from 1
// in the order of the columns, and for a polynomial the number is also the power of X. The lists
// are compared element by element, so they must be in the order the document gives.
struct StatsCase {
  const char* Name;
  const char* Input;  // tests/validation/data/<Input>.txt, or a set written by the test
  bool Polynomial;
  const char* Method;
  std::vector<int> Members;  // the final equation
  bool IllConditioned;       // the report keeps fewer than 6 significant digits
  // The variables the warning must name as left out by the tolerance: powers for a polynomial,
  // plain column numbers otherwise.
  std::vector<int> Skipped;
  std::vector<int> Requested = {};  // when it is not the final equation
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in its
// messages instead of a dump of the bytes.
void PrintTo(const StatsCase& c, std::ostream* out) { *out << c.Name; }

// In the first two sets the X values sit near a million but spread over 2 units at most, so sums
// of raw squares lose the variation that matters: for linear.txt they reach about 2.1E13 while the
// centred sum of squares is 7.7, some 12 digits smaller. The quintic starts at zero instead and
// serves the case where the tolerance leaves out X^5.
void WriteIllConditionedSets() {
  std::ostringstream linear, two, quintic;
  linear << "x y\n";
  two << "x1 x2 y\n";
  quintic << "x y\n";
  for (int k = 0; k <= 20; ++k) {
    // A repeatable noise between -0.2 and 0.2: k = 0, 1, 2 give -0.2, 0 and 0.2. A random source
    // would make the expected equations depend on the run.
    const double noise = ((k * 7) % 5 - 2) / 10.0;
    linear << std::setprecision(17) << 1000000 + k / 10.0 << ' ' << 3 + 2 * k / 10.0 + noise
           << '\n';
    // Cycles of 5 and 7 steps meet again only after 35 rows, so the 21 pairs (u, v) all differ and
    // the two columns, though both near a million, are not multiples of each other.
    const double u = (k % 5) / 4.0, v = ((k * 3) % 7) / 6.0;
    two << std::setprecision(17) << 1000000 + u << ' ' << 1000000 + v << ' '
        << 5 + 2 * u - 3 * v + noise << '\n';
    double y = 0;
    // Horner's scheme with every coefficient equal to 1, that is 1 + k + ... + k^5. For k = 2 the
    // passes give 1, 3, 7, 15, 31 and 63.
    for (int j = 5; j >= 0; --j) y = y * k + 1;
    // Written with the stream's default of six significant digits, unlike the other sets: at k =
    // 20 the value 3368401 becomes 3.3684e+06. The reference reads the stored values, so both fits
    // start from the same rounded figures.
    quintic << k << ' ' << y + 100 * noise << '\n';
  }
  WriteBytes("linear.txt", linear.str());
  WriteBytes("two.txt", two.str());
  WriteBytes("quintic.txt", quintic.str());
}

// Cases no tolerance can take whole: a degree-10 polynomial over X = -9 ... -3, where the
// centred and scaled powers have a condition number of 2E9; a quintic of order 1E6, exact or
// noisy; six yearly macro-economic columns that all follow the year. Each is a known model
// plus a deterministic noise.
void WriteHardSets() {
  std::ostringstream narrow, exact, macro;
  narrow << "x y\n";
  // From the constant up to the coefficient of x^10. All are negative and so is x, hence the terms
  // alternate in sign and largely cancel: at x = -9 terms of up to some 5.8 million leave a y of
  // about a thousand.
  const double coefficients[] = {-1467.49, -2772.18, -2316.37, -1127.97, -354.48, -75.12,
                                 -10.88,   -1.06,    -0.067,   -0.0025,  -0.00004};
  for (int k = 0; k < 82; ++k) {
    // 82 points in equal steps, both ends included: k = 0 gives -9 and k = 81 gives -3.
    const double x = -9 + 6 * k / 81.0;
    double y = 0;
    for (int j = 10; j >= 0; --j) y = y * x + coefficients[j];
    narrow << std::setprecision(17) << x << ' ' << y + ((k * 37) % 11 - 5) / 5000.0 << '\n';
  }
  exact << "x y\n";
  for (int k = 0; k <= 20; ++k) {
    double y = 0;
    for (int j = 5; j >= 0; --j) y = y * k + 1;
    // The values are whole numbers up to 3368421, which a double holds exactly, and 17 digits
    // write them in full. With the default six digits the set would no longer lie on the quintic
    // and the exact-fit test would fail.
    exact << k << ' ' << std::setprecision(17) << y << '\n';
  }
  macro << "year population gnp deflator unemployed armed employed\n";
  for (int t = 0; t < 16; ++t) {
    auto noise = [t](int step, int modulus) {
      // Walks through the residues of an odd modulus and centres them, giving values strictly
      // between -0.5 and 0.5: noise(7, 5) is 0 at t = 1 and 0.4 at t = 2. Step and modulus must
      // share no factor, or some residues would never come up; the different moduli keep the
      // columns' noises from moving together.
      return static_cast<double>((t * step) % modulus - modulus / 2) / modulus;
    };
    const double population = 107608 + 1580.5 * t + 9 * noise(7, 5);
    const double gnp = 234289 + 14050 * t + 310 * t * t + 700 * noise(3, 7);
    const double deflator = 83 + 2.4 * t + 0.3 * noise(5, 11);
    const double unemployed = 2356 + 95 * t + 400 * noise(11, 13);
    const double armed = 1590 + 80 * t - 3 * t * t + 150 * noise(2, 9);
    // Employment is made from gnp, unemployed and armed, which are variables 3, 5 and 6.
    // Population and deflator, variables 2 and 4, play no part in it, and they are the two the
    // case expects to be skipped.
    macro << std::setprecision(17) << 1947 + t << ' ' << population << ' ' << gnp << ' ' << deflator
          << ' ' << unemployed << ' ' << armed << ' '
          << 60323 + 0.03 * gnp - 0.02 * unemployed - 0.01 * armed + 40 * noise(4, 17) << '\n';
  }
  WriteBytes("narrow.txt", narrow.str());
  WriteBytes("exact.txt", exact.str());
  WriteBytes("macro.txt", macro.str());
}

class StatsAgainstReference : public testing::TestWithParam<StatsCase> {
 protected:
  // Each test imports its set afresh. folder_ is built with the fixture, before SetUp runs, so it
  // is already in place when the files are written under relative names.
  void SetUp() override {
    WriteIllConditionedSets();
    WriteHardSets();
    const StatsCase& c = GetParam();
    std::string input = c.Input + std::string(".txt");
    // A set just written here wins over one of the same name in the validation data, so a new
    // validation file must not reuse the name of a written set.
    if (!std::ifstream(input)) input = std::string(VALIDATION_DATA "/") + input;
    const Result imported =
        Batch(std::string("import --kind ") + (c.Polynomial ? "polynomial" : "multiple") +
              " --base set '" + input + "'");
    // A fatal failure in SetUp keeps the test body from running, so a failed import is reported
    // once and not as a series of missing figures.
    ASSERT_EQ(imported.Code, 0) << imported.Err;
    file_ = c.Polynomial ? "set.pyd" : "set.mud";
  }

  // Hands back the parsed document and, through warning, whatever the run wrote to stderr. The
  // exit code is checked with EXPECT because ASSERT needs a function returning void; if the output
  // is not JSON, parse throws and the test fails there.
  json Document(std::string& warning) const {
    const Result r = Batch("stats " + file_ + " " + GetParam().Method + " --json");
    EXPECT_EQ(r.Code, 0) << r.Err;
    warning = r.Err;
    return json::parse(r.Out);
  }

  TempFolder folder_;
  std::string file_;
};

void ExpectCoefficient(const json& actual, const reference::Coefficient& expected) {
  const std::string name =
      expected.Variable == 0 ? "B0" : "X(" + std::to_string(expected.Variable) + ")";
  // The JSON values convert to double implicitly, and a null throws. A coefficient without its
  // tests, as in an exact fit, therefore fails here and cannot pass unnoticed.
  ExpectClose(actual["coefficient"], expected.Value, name);
  ExpectClose(actual["standard_error"], expected.Error, "error of " + name);
  ExpectClose(actual["t"], expected.T, "t of " + name);
  ExpectProbability(actual["p_value"], expected.P, "p of " + name);
  ExpectClose(actual["ci95"][0], expected.Low, "interval of " + name);
  ExpectClose(actual["ci95"][1], expected.High, "interval of " + name);
}

// The keys of a fit (the document's top level, or its requested fit) against the reference.
void ExpectFit(const json& d, const reference::Rows& rows, const std::vector<int>& members) {
  const reference::Fit fit = reference::LeastSquares(rows, members);
  EXPECT_EQ(d["series"], rows.size());
  EXPECT_EQ(d["residual_df"], fit.Df);
  ExpectClose(d["residual_sd"], fit.Sigma, "residual standard deviation");
  ExpectClose(d["r_squared"], fit.R2, "R²");
  ExpectClose(d["adjusted_r_squared"], fit.AdjustedR2, "adjusted R²");
  ExpectClose(d["f"]["value"], fit.F, "F");
  EXPECT_EQ(d["f"]["df1"], members.size());
  EXPECT_EQ(d["f"]["df2"], fit.Df);
  ExpectProbability(d["f"]["p_value"], fit.PF, "p of F");
  ExpectCoefficient(d["constant"], fit.Coefficients[0]);
  // Must stop the function before the loop: indexing a constant JSON array past its end is
  // undefined. The reference puts B0 first, hence the shift of one between the two lists.
  ASSERT_EQ(d["in_equation"].size(), members.size());
  for (std::size_t i = 0; i < members.size(); ++i)
    ExpectCoefficient(d["in_equation"][i], fit.Coefficients[i + 1]);
}

std::vector<int> UpTo(int last) {
  std::vector<int> members;
  for (int k = 1; k <= last; ++k) members.push_back(k);
  return members;
}

TEST_P(StatsAgainstReference, EveryFigureAgreesWithTheIndependentFit) {
  std::string warning;
  const json d = Document(warning);
  const StatsCase& c = GetParam();
  std::vector<int> members;
  for (const json& v : d["in_equation"]) members.push_back(v["variable"]);
  // Fatal because the rest compares with a reference fit on these same members; with another
  // equation each later difference would only repeat this one.
  ASSERT_EQ(members, c.Members);
  const reference::Rows rows = StoredRows(file_, c.Polynomial);
  const reference::Fit fit = reference::LeastSquares(rows, members);

  ExpectFit(d, rows, members);
  // The model asked for, solved as accurately.
  const std::vector<int> requested = c.Requested.empty() ? members : c.Requested;
  // True when the equation found is not the whole model asked for. For the noisy quintic the
  // report holds powers 1 to 4 and the request 1 to 5.
  EXPECT_EQ(d["requested"]["differs_from_report"], requested != members);
  ExpectFit(d["requested"], rows, requested);

  for (const json& out : d["not_in_equation"]) {
    const int k = out["variable"];
    // A null F marks a variable whose entry cannot be measured, so there is no figure to compare.
    if (out["f_to_enter"].is_null()) continue;
    // Obtained from two complete reference fits, without and with the variable, not from anything
    // the program computed on the way.
    const auto [f, p] = reference::PartialF(rows, members, k);
    // In quadruple precision the difference of two sums of squares keeps 1e-9 only when the
    // variable is not nearly collinear with those of the equation.
    if (out["tolerance"] < 1e-8) continue;
    ExpectClose(out["f_to_enter"], f, "F to enter X(" + std::to_string(k) + ")", 1e-8);
    ExpectProbability(out["p_value"], p, "p of entering X(" + std::to_string(k) + ")");
  }

  // The report's coefficients against the accurate ones, and the warning exactly then.
  double worst = 0;
  // Pointers into d spare copies of the objects and stay valid because d is constant and outlives
  // them. The constant comes first to match the order of fit.Coefficients.
  std::vector<const json*> all{&d["constant"]};
  for (const json& v : d["in_equation"]) all.push_back(&v);
  for (std::size_t i = 0; i < all.size(); ++i) {
    const double accurate = static_cast<double>(fit.Coefficients[i].Value);
    // Keeps the largest relative difference, so one poor coefficient is enough to call the report
    // ill-conditioned.
    worst = std::max(worst, std::abs(all[i]->at("report_coefficient").get<double>() - accurate) /
                                std::abs(accurate));
  }
  // A relative difference above 1e-6 is what "fewer than 6 significant digits" means here. The
  // equality checks both ways: a case marked as well-conditioned must not lose digits, and one
  // marked as ill-conditioned must.
  EXPECT_EQ(worst > 1e-6, c.IllConditioned) << "worst relative difference " << worst;
  // The digits are minus the decimal logarithm of the worst difference, held to 15: 2e-5 gives
  // 4.7, so 3.7 to 5.7 is accepted. Perfect agreement makes the logarithm infinite, and the
  // minimum brings it back to 15.
  EXPECT_NEAR(d["report_agreement_digits"].get<double>(), std::min(15.0, -std::log10(worst)), 1.0);
  EXPECT_EQ(d["skipped_powers"].get<std::vector<int>>(), c.Skipped);
  const bool warned = !warning.empty();
  EXPECT_EQ(warned, c.IllConditioned || !c.Skipped.empty()) << warning;
  if (c.IllConditioned) {
    EXPECT_NE(warning.find("chiffres significatifs (données mal conditionnées)"), std::string::npos)
        << warning;
  }
  // calc tells what the window tells after its calculation, as stats does.
  const Result calc = Batch("calc " + file_ + " " + c.Method);
  EXPECT_EQ(calc.Code, 0);
  EXPECT_EQ(calc.Err, warning);
  if (!c.Skipped.empty()) {
    std::string named;
    for (int k : c.Skipped)
      named += (named.empty() ? "" : ", ") +
               (c.Polynomial ? "X^" + std::to_string(k) : "X(" + std::to_string(k) + ")");
    // The colon after the names closes the list, so a warning that named a further variable at the
    // end would not match. The narrow set expects "X^4, X^6, X^7, X^8, X^10", the macro set "X(2),
    // X(4)".
    EXPECT_NE(warning.find("La tolérance a écarté " + named + " :"), std::string::npos) << warning;
  }
}

// Rows of the text table: the label's value, or a variable's numbers in each of its tables.
struct TextTable {
  std::map<std::string, std::string> Values;
  // A variable of the equation appears in two tables of three figures, and they are appended in
  // reading order: coefficient, standard error, t, then p and both ends of the interval, six in
  // all. A variable outside the equation has three.
  std::map<std::string, std::vector<double>> Rows;
  std::map<std::string, std::string> Names;
};

// The table of the report's equation, or that of the requested fit, which comes first, above a
// line of dashes, when it is another.
TextTable ReadTable(const std::string& text, bool requested) {
  const std::vector<std::string> all = Lines(text);
  // The separator is matched as a whole line: one blank and exactly 56 dashes. Without it the
  // requested table comes back empty and the report's table takes the whole text; the caller uses
  // that emptiness to tell that no second fit was printed.
  const auto dashes = std::find(all.begin(), all.end(), " " + std::string(56, '-'));
  const std::vector<std::string> lines =
      requested
          ? std::vector<std::string>(all.begin(), dashes == all.end() ? all.begin() : dashes)
          : std::vector<std::string>(dashes == all.end() ? all.begin() : dashes + 1, all.end());
  TextTable table;
  for (const std::string& line : lines) {
    const std::size_t colon = line.find(": ");
    std::istringstream words(line);
    std::string first;
    words >> first;
    // Tested before the colon, so that a row of a variable is never taken for a labelled value.
    if (first == "B0" || (first.rfind("X(", 0) == 0 && first.back() == ')')) {
      for (std::string word; words >> word;) {
        char* end = nullptr;
        // strtod leaves end at the start of a word that does not begin with a number, which tells
        // a name from a figure.
        std::strtod(word.c_str(), &end);
        // The name the family keeps for the variable follows X(k).
        if (end == word.c_str() && word != "non") {
          table.Names[first] = word;
          continue;
        }
        if (word != "mesurable")
          table.Rows[first].push_back(word == "non" ? NAN : std::strtod(word.c_str(), nullptr));
      }
    } else if (colon != std::string::npos) {
      // Drops the leading blank and the padding before the colon, so " R²      : 0.91" is stored
      // under "R²" with the value "0.91". The lookups use these trimmed labels.
      std::string label = line.substr(1, colon - 1);
      label.erase(label.find_last_not_of(' ') + 1);
      table.Values[label] = line.substr(colon + 2);
    }
  }
  return table;
}

// The figures of a fit in the table as in the document.
void ExpectTableOfFit(const TextTable& table, const json& d) {
  auto expectNumber = [](const std::string& shown, double value, const std::string& what) {
    // Nearly every digit of a double must survive the printing. The bound shrinks with the value,
    // so a zero must be shown as zero.
    EXPECT_NEAR(std::strtod(shown.c_str(), nullptr), value, 1e-14 * std::abs(value)) << what;
  };
  // at() throws on a label that is not there, so a renamed line of the table fails the test
  // instead of being compared as an empty text.
  expectNumber(table.Values.at("Nombre de séries N"), d["series"], "N");
  expectNumber(table.Values.at("Ecart type résiduel"), d["residual_sd"], "residual sd");
  expectNumber(table.Values.at("R²"), d["r_squared"], "R²");
  expectNumber(table.Values.at("R² ajusté"), d["adjusted_r_squared"], "adjusted R²");
  expectNumber(table.Values.at("F global"), d["f"]["value"], "F");
  expectNumber(table.Values.at("Probabilité de F"), d["f"]["p_value"], "p of F");
  EXPECT_EQ(
      table.Values.at("Degrés de liberté de F"),
      std::to_string(d["f"]["df1"].get<int>()) + " et " + std::to_string(d["f"]["df2"].get<int>()));
  expectNumber(table.Values.at("Conditionnement des X centrés réduits"), d["condition_number"],
               "condition");
  auto expectRow = [&](const std::string& name, const json& c) {
    const std::vector<double>& row = table.Rows.at(name);
    // Leaves the lambda only, before row is read beyond its end; the other variables are still
    // checked.
    ASSERT_EQ(row.size(), 6u) << name;
    const double expected[] = {c["coefficient"], c["standard_error"], c["t"],
                               c["p_value"],     c["ci95"][0],        c["ci95"][1]};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(row[i], expected[i], 1e-14 * std::abs(expected[i]));
  };
  expectRow("B0", d["constant"]);
  for (const json& c : d["in_equation"]) {
    const std::string variable = "X(" + std::to_string(c["variable"].get<int>()) + ")";
    expectRow(variable, c);
    // The header's name of the variable, in the JSON and beside X(k) in the table, where its
    // first eight characters keep the table within the printed line.
    const std::string name = c.value("name", "");
    // Without a name both sides are empty texts, so a name shown in only one of the two outputs
    // fails. The macro set's "unemployed" is expected as "unemploy".
    EXPECT_EQ(name.substr(0, 8), table.Names.count(variable) ? table.Names.at(variable) : "")
        << variable;
  }
}

TEST_P(StatsAgainstReference, TheTextTableShowsTheFiguresOfTheJsonDocument) {
  std::string warning;
  const json d = Document(warning);
  const Result text = Batch("stats " + file_ + " " + GetParam().Method);
  ASSERT_EQ(text.Code, 0) << text.Err;
  EXPECT_EQ(text.Err, warning);
  const TextTable table = ReadTable(text.Out, false);
  ExpectTableOfFit(table, d);
  // With a tolerance of 0 the text and the document must give the very same number.
  EXPECT_NEAR(std::stod(table.Values.at("Chiffres significatifs justes")),
              d["report_agreement_digits"].get<double>(), 0);
  for (const json& c : d["not_in_equation"]) {
    const std::vector<double>& row =
        table.Rows.at("X(" + std::to_string(c["variable"].get<int>()) + ")");
    // F to enter, its probability and the tolerance. The tolerance is compared even for a variable
    // whose F is null.
    ASSERT_EQ(row.size(), 3u);
    if (!c["f_to_enter"].is_null()) {
      EXPECT_NEAR(row[0], c["f_to_enter"], 1e-14 * row[0]);
    }
    EXPECT_NEAR(row[2], c["tolerance"], 1e-14 * row[2]);
  }
  const TextTable requested = ReadTable(text.Out, true);
  // A requested fit must be printed exactly when the document says that it differs from the
  // report's.
  EXPECT_EQ(requested.Values.empty(), !d["requested"]["differs_from_report"].get<bool>());
  if (!requested.Values.empty()) ExpectTableOfFit(requested, d["requested"]);
}

// GoogleTest wants unique names made of letters, digits and underscores, so Name in each case must
// keep to that.
std::string CaseName(const testing::TestParamInfo<StatsCase>& info) { return info.param.Name; }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sets, StatsAgainstReference, testing::Values(
    StatsCase{"Stackloss", "stackloss", false, "--brute", {1, 2, 3}, false, {}},
    StatsCase{"StacklossOptimised", "stackloss", false, "--optimise", {1, 2}, false, {}},
    StatsCase{"Trees", "trees", false, "--brute", {1, 2}, false, {}},
    StatsCase{"Longley", "longley", false, "--brute", {1, 2, 3, 4, 5, 6}, false, {}},
    StatsCase{"FreenyOptimised", "freeny", false, "--optimise", {2, 3, 4}, false, {}},
    StatsCase{"MtcarsAtLevelsOf1", "mtcars", false, "--optimise --f1 1 --f2 1", {2, 3, 5, 6, 8},
              false, {}},
    StatsCase{"CarsDegree1", "cars", true, "--brute --degree 1", {1}, false, {}},
    StatsCase{"CarsDegree2", "cars", true, "--brute --degree 2", {1, 2}, false, {}},
    StatsCase{"PressureDegree3", "pressure", true, "--brute --degree 3", {1, 2, 3}, false, {}},
    StatsCase{"LinearNearAMillion", "linear", true, "--brute --degree 1", {1}, true, {}},
    StatsCase{"TwoVariablesNearAMillion", "two", false, "--brute", {1, 2}, true, {}},
    StatsCase{"DegreeFiveOnZeroToTwenty", "quintic", true, "--brute --degree 5",
              {1, 2, 3, 4}, false, {5}, UpTo(5)},
    StatsCase{"DegreeTenOnANarrowRange", "narrow", true, "--brute", {1, 2, 3, 5, 9}, false,
              {4, 6, 7, 8, 10}, UpTo(10)},
    StatsCase{"SixMacroEconomicColumns", "macro", false, "--brute", {1, 3, 5, 6}, false, {2, 4},
              UpTo(6)}),
    CaseName);
// clang-format on

// What R's summary(lm) prints for these fits, as printed; an empty text is a figure R prints
// only as a bound ("< 2.2e-16").
struct Printed {
  // The figures are kept as texts because their digits carry the precision: "0.9136" asks for more
  // than "0.948". Input also names the test, so each data set can stand only once in the list.
  const char* Input;
  bool Polynomial;
  const char* Method;
  const char *Sigma, *R2, *AdjustedR2, *F, *PF;
  std::vector<std::pair<const char*, const char*>> TAndP;  // B0 first
};

void PrintTo(const Printed& p, std::ostream* out) { *out << p.Input << ' ' << p.Method; }

class StatsAsRPrintsThem : public testing::TestWithParam<Printed> {
 protected:
  TempFolder folder_;
};

// Agreement to the digits printed: within half a unit of the last digit shown.
void ExpectPrinted(double actual, const std::string& printed, const std::string& what) {
  if (printed.empty()) return;
  const std::size_t exponent = printed.find('e');
  const std::string mantissa = printed.substr(0, exponent);
  const std::size_t point = mantissa.find('.');
  const int decimals =
      point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  const int power = exponent == std::string::npos ? 0 : std::stoi(printed.substr(exponent + 1));
  // The weight of the last digit shown. "3.016e-09" has 3 decimals and power -9, so the unit is
  // 1e-12 and the margin 5e-13; "255" has neither point nor exponent, so the unit is 1.
  const double unit = std::pow(10.0, power - decimals);
  EXPECT_LE(std::abs(actual - std::strtod(printed.c_str(), nullptr)), 0.5 * unit)
      << what << ": " << std::setprecision(17) << actual << ", R prints " << printed;
}

TEST_P(StatsAsRPrintsThem, AgreeWithRsSummary) {
  const Printed& p = GetParam();
  ASSERT_EQ(Batch(std::string("import --kind ") + (p.Polynomial ? "polynomial" : "multiple") +
                  " --base set '" VALIDATION_DATA "/" + p.Input + ".txt'")
                .Code,
            0);
  const Result r = Batch(std::string("stats ") + (p.Polynomial ? "set.pyd " : "set.mud ") +
                         p.Method + " --json");
  ASSERT_EQ(r.Code, 0) << r.Err;
  const json d = json::parse(r.Out);
  ExpectPrinted(d["residual_sd"], p.Sigma, "Residual standard error");
  ExpectPrinted(d["r_squared"], p.R2, "Multiple R-squared");
  ExpectPrinted(d["adjusted_r_squared"], p.AdjustedR2, "Adjusted R-squared");
  ExpectPrinted(d["f"]["value"], p.F, "F-statistic");
  ExpectPrinted(d["f"]["p_value"], p.PF, "p-value");
  std::vector<const json*> all{&d["constant"]};
  for (const json& v : d["in_equation"]) all.push_back(&v);
  // Fatal, since the loop reads both lists with one index.
  ASSERT_EQ(all.size(), p.TAndP.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    ExpectPrinted(all[i]->at("t"), p.TAndP[i].first, "t value " + std::to_string(i));
    ExpectPrinted(all[i]->at("p_value"), p.TAndP[i].second, "Pr(>|t|) " + std::to_string(i));
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(RSummary, StatsAsRPrintsThem, testing::Values(
    Printed{"stackloss", false, "--brute", "3.243", "0.9136", "0.8983", "59.9", "3.016e-09",
            {{"-3.356", "0.00375"}, {"5.307", "5.8e-05"}, {"3.520", "0.00263"},
             {"-0.973", "0.34405"}}},
    Printed{"trees", false, "--brute", "3.882", "0.948", "0.9442", "255", "",
            {{"-6.713", "2.75e-07"}, {"17.816", ""}, {"2.607", "0.0145"}}},
    Printed{"cars", true, "--brute --degree 1", "15.38", "0.6511", "0.6438", "89.57", "1.49e-12",
            {{"-2.601", "0.0123"}, {"9.464", "1.49e-12"}}},
    Printed{"longley", false, "--brute", "0.3049", "0.9955", "0.9925", "330.3", "4.984e-10",
            {{"-3.911", "0.003560"}, {"0.177", "0.863141"}, {"-1.070", "0.312681"},
             {"-4.136", "0.002535"}, {"-4.822", "0.000944"}, {"-0.226", "0.826212"},
             {"4.016", "0.003037"}}}),
    [](const testing::TestParamInfo<Printed>& info) { return std::string(info.param.Input); });
// clang-format on

TEST(StatsOnLongley, GivesNistsCertifiedValues) {
  TempFolder folder;
  ASSERT_EQ(Batch("import --kind multiple --base longley '" VALIDATION_DATA "/longley.txt'").Code,
            0);
  const Result r = Batch("stats longley.mud --brute --json");
  ASSERT_EQ(r.Code, 0) << r.Err;
  const json d = json::parse(r.Out);
  // NIST StRD, Longley: employment in thousands there, in millions in R's data set.
  ExpectClose(d["r_squared"], 0.995479004577296Q, "R²", 1e-13);
  // The certified figures in thousands are divided by 1000 in quadruple precision, so the scaling
  // costs no digit that a double could show. R² and F do not depend on the unit and are taken as
  // they are.
  ExpectClose(d["residual_sd"], 304.854073561965Q / 1000, "residual sd", 1e-13);
  ExpectClose(d["f"]["value"], 330.285339234588Q, "F", 1e-12);
  ExpectClose(d["constant"]["coefficient"], -3482258.63459582Q / 1000, "B0", 1e-12);
  ExpectClose(d["constant"]["standard_error"], 890420.383607373Q / 1000, "error of B0", 1e-12);
  // The list counts from 0 and does not hold the constant, so index 5 is the sixth variable.
  ExpectClose(d["in_equation"][5]["coefficient"], 1829.15146461355Q / 1000, "B6", 1e-12);
  ExpectClose(d["in_equation"][5]["standard_error"], 455.478499142212Q / 1000, "error of B6",
              1e-12);
}

// Y = X + 70, and the quintic of order 1E6 whose X^5 the tolerance leaves out of a degree-5
// analysis: the fits of the report and of the requested model are exact.
TEST(StatsCommand, AnExactFitHasNoTestsButItsEquation) {
  TempFolder folder;
  WriteHardSets();
  std::string line = "x y\n";
  for (int x = 0; x <= 10; ++x) line += std::to_string(x) + " " + std::to_string(x + 70) + "\n";
  WriteBytes("line.txt", line);
  for (const char* set : {"line", "exact"})
    ASSERT_EQ(
        Batch(std::string("import --kind polynomial --base ") + set + " " + set + ".txt").Code, 0);

  const Result calc = Batch("calc line.pyd --brute --degree 3");
  ASSERT_EQ(calc.Code, 0) << calc.Err;
  EXPECT_NE(calc.Out.find(" Niveau F              : Ajustement exact\n"), std::string::npos);
  EXPECT_NE(calc.Err.find(" Ajustement exact : "), std::string::npos) << calc.Err;

  struct Case {
    const char* Arguments;
    const char* Fit;  // the exact one
    std::vector<double> Coefficients;
  };
  // The straight line must come out as B0 and X alone although degree 3 is allowed, and there the
  // report itself is exact. For the quintic the report lacks X^5, so only the requested fit is
  // exact and Fit names that part of the document.
  for (const Case& c : {Case{"line.pyd --brute --degree 3", "", {70, 1}},
                        Case{"exact.pyd --brute --degree 5", "requested", {1, 1, 1, 1, 1, 1}}}) {
    const Result r = Batch(std::string("stats ") + c.Arguments + " --json");
    ASSERT_EQ(r.Code, 0) << c.Arguments << ": " << r.Err;
    const json document = json::parse(r.Out);
    const json& fit = std::string(c.Fit).empty() ? document : document[c.Fit];
    // Exactly zero, not merely small: a rounding residue would give huge but meaningless values of
    // t and F in place of the nulls expected below.
    EXPECT_EQ(fit["residual_sd"], 0) << c.Arguments;
    EXPECT_EQ(fit["r_squared"], 1) << c.Arguments;
    EXPECT_TRUE(fit["f"].is_null()) << c.Arguments;
    EXPECT_TRUE(fit.contains("note")) << c.Arguments;
    std::vector<const json*> all{&fit["constant"]};
    for (const json& v : fit["in_equation"]) all.push_back(&v);
    ASSERT_EQ(all.size(), c.Coefficients.size()) << c.Arguments;
    for (std::size_t i = 0; i < all.size(); ++i) {
      EXPECT_NEAR(all[i]->at("coefficient"), c.Coefficients[i], 1e-9) << c.Arguments << " " << i;
      EXPECT_TRUE(all[i]->at("t").is_null() && all[i]->at("p_value").is_null()) << c.Arguments;
    }
  }
}

// R's predict(lm(...), newdata, interval = "confidence" | "prediction", se.fit = TRUE) on the
// same data, as R prints it with 15 digits.
TEST(StatsCommand, PredictionsAgreeWithRsPredict) {
  TempFolder folder;
  ASSERT_EQ(Batch("import --kind polynomial --base cars '" VALIDATION_DATA "/cars.txt'").Code, 0);
  ASSERT_EQ(Batch("import --kind multiple --base s '" VALIDATION_DATA "/stackloss.txt'").Code, 0);
  struct Case {
    std::string Arguments;
    // The seventh number is a flag, 1 when the point must be reported as an extrapolation. A speed
    // of 21 lies within the cars data, whereas 30 lies beyond its fastest car.
    std::vector<std::array<double, 7>> Expected;  // y, se, ci95, pi95, extrapolation
  };
  const std::vector<Case> cases = {
      {"cars.pyd --brute --degree 2 --predict 21 --predict 30",
       {{65.7312298969617, 3.17965069185968, 59.3345977806387, 72.1278620132847, 34.5380087897321,
         96.9244510041913, 0},
        {119.832138075203, 14.3184529342868, 91.0271262133657, 148.637149937041, 77.8579930693364,
         161.80628308107, 1}}},
      {"s.mud --brute --predict 60,20,85 --predict '70;30;70'",
       {{15.994045969129, 0.815472814257605, 14.2735487223088, 17.7145432159493, 8.93816988299139,
         23.0499220552667, 0},
        {38.3851470050974, 3.92250293987796, 30.1093891984459, 46.6609048117489, 27.6467372605884,
         49.1235567496064, 1}}},
  };
  for (const Case& c : cases) {
    const Result r = Batch("stats " + c.Arguments + " --json");
    ASSERT_EQ(r.Code, 0) << r.Err;
    const json predictions = json::parse(r.Out)["predictions"];
    ASSERT_EQ(predictions.size(), c.Expected.size());
    for (std::size_t i = 0; i < c.Expected.size(); ++i) {
      const json& p = predictions[i];
      const double shown[] = {p["y"],       p["standard_error"], p["ci95"][0],
                              p["ci95"][1], p["pi95"][0],        p["pi95"][1]};
      for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(shown[k], c.Expected[i][k], 1e-13 * std::abs(c.Expected[i][k]))
            << c.Arguments << " point " << i << " figure " << k;
      EXPECT_EQ(p["extrapolation"], c.Expected[i][6] == 1) << c.Arguments << " point " << i;
    }
    const Result text = Batch("stats " + c.Arguments);
    EXPECT_NE(text.Out.find(" IP 95 % d'une observation, supérieur   : "), std::string::npos);
    EXPECT_NE(text.Out.find(" Extrapolation : "), std::string::npos);
  }
  // Two values for an equation on three variables: refused as a wrong command line, with code 2.
  const Result wrong = Batch("stats s.mud --brute --predict 60,20");
  EXPECT_EQ(wrong.Code, 2);
  EXPECT_NE(wrong.Err.find("--predict attend 3 valeurs"), std::string::npos) << wrong.Err;
}

TEST(StatsCommand, WritesNoFileAndRefusesWhatCalcRefuses) {
  TempFolder folder;
  ASSERT_EQ(Batch("import --kind multiple --base s '" VALIDATION_DATA "/stackloss.txt'").Code, 0);
  const auto files = [] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      if (entry.path().extension() != ".txt") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  // Taken after the import, so the files of the data set are in both lists and only something
  // written by stats can make them differ.
  const std::vector<std::string> before = files();
  ASSERT_EQ(Batch("stats s.mud --optimise").Code, 0);
  ASSERT_EQ(Batch("stats s.mud --brute --json").Code, 0);
  EXPECT_EQ(files(), before);

  struct Case {
    std::string arguments;
    int code;
    std::string message;
  };
  // Code 2 goes with options or names the command line does not accept, code 1 with levels of F in
  // the wrong order or a file that cannot be opened.
  const std::vector<Case> cases = {
      {"s.mud --brute --optimise", 2, "stats attend --brute ou --optimise"},
      {"s.mud --brute --f1 3", 2, "--f1 et --f2 vont avec --optimise"},
      {"s.txt --brute", 2, "doit finir par .pyd ou .mud"},
      {"s.mud --optimise --f1 1 --f2 3", 1, " F1 doit être > ou = à F2"},
      {"s.mud --brute --degree 12", 2, "--degree attend un degré de 0 à 10"},
      {"absent.mud --brute", 1, "Impossible d'ouvrir le fichier"},
  };
  for (const Case& c : cases) {
    const Result r = Batch("stats " + c.arguments);
    EXPECT_EQ(r.Code, c.code) << c.arguments;
    EXPECT_NE(r.Err.find(c.message), std::string::npos) << c.arguments << ": " << r.Err;
    // A refused command must leave stdout empty, so that a reader of the output never takes part
    // of a table or document for a result.
    EXPECT_TRUE(r.Out.empty()) << c.arguments;
  }
  // The box of an emptied equation goes to stderr, as calc prints it; the table follows.
  const Result emptied = Batch("stats s.mud --optimise --f1 500 --f2 400");
  EXPECT_EQ(emptied.Code, 0);
  EXPECT_NE(emptied.Err.find(" La valeur de F1 est trop élevée."), std::string::npos);
  EXPECT_NE(emptied.Out.find(" Equation finale : OPTIMISATION"), std::string::npos);
}

}  // namespace
