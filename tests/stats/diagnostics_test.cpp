// regressions-batch stats --json, --compare and --residuals: every residual diagnostic against
// R's figures on the same data (diagnostics_reference.h), the best subsets against an
// exhaustive search, and the residuals file read back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

#include "stats/reference_fit.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;

// The reference figures of one fit. The per-series vectors follow the order of the data, and Vif
// has one entry per variable and is read only for multiple regressions. Both structs must stand
// before the included header, whose tables are made of them.
struct DiagnosticReference {
  const char* Name;
  std::vector<double> Fitted, Residual, Standardized, Studentized, Leverage, Cook;
  double DurbinWatson, W, PW;
  std::vector<double> Vif;
  double Condition, Aic, Bic, Press;
};

// One polynomial degree of the comparison; PF is the p-value of the power added at that degree.
struct DegreeReference {
  int Degree;
  double Aic, Bic, Press, AdjustedR2, PF;
};

#include "stats/diagnostics_reference.h"

struct Result {
  int Code;
  std::string Out, Err;
};

// Runs the program through the shell and collects its exit code and both outputs. Arguments are
// inserted unquoted, so a caller must quote a path itself, as Import does. Each run overwrites
// out.txt and err.txt, which is why they are read into the result at once.
Result Batch(const std::string& arguments, const std::string& separator = ".") {
  const std::string command = std::string("'") + REGRESSIONS_BATCH + "' " + arguments +
                              " --decimal-separator " + separator + " > out.txt 2> err.txt";
  const int status = std::system(command.c_str());
  return {WEXITSTATUS(status), FileBytes("out.txt"), FileBytes("err.txt")};
}

// Writes 21 points of 1 + x + ... + x^5 with a repeatable disturbance between -20 and 20. For k =
// 2 the inner loop goes 1, 3, 7, 15, 31, 63, and the noise of 0.2 adds 20, giving 83. Seventeen
// digits let each double be read back unchanged.
void WriteQuintic() {
  std::ostringstream quintic;
  quintic << "x y\n";
  for (int k = 0; k <= 20; ++k) {
    const double noise = ((k * 7) % 5 - 2) / 10.0;
    double y = 0;
    for (int j = 5; j >= 0; --j) y = y * k + 1;
    quintic << k << ' ' << std::setprecision(17) << y + 100 * noise << '\n';
  }
  WriteBytes("quintic.txt", quintic.str());
}

// A text file in the current folder wins over the one in the validation data, so a generated set
// has to be written before this call. The result is the name of the data file the import produced.
std::string Import(const std::string& name, bool polynomial) {
  std::string input = name + ".txt";
  if (!std::ifstream(input)) input = std::string(VALIDATION_DATA "/") + input;
  const Result r = Batch(std::string("import --kind ") + (polynomial ? "polynomial" : "multiple") +
                         " --base " + name + " '" + input + "'");
  // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void.
  EXPECT_EQ(r.Code, 0) << r.Err;
  return name + (polynomial ? ".pyd" : ".mud");
}

json Stats(const std::string& arguments) {
  const Result r = Batch("stats " + arguments + " --json");
  EXPECT_EQ(r.Code, 0) << r.Err;
  return json::parse(r.Out);
}

// In the order of the columns of the residuals file, and also the keys of a flagged series in the
// JSON. The first eight hold numbers and the rest flags; ReadResiduals relies on that split, so a
// new column must respect it.
const char* const kColumns[] = {"series",       "data_file_line", "fitted",     "residual",
                                "standardized", "studentized",    "leverage",   "cooks_distance",
                                "outlier",      "high_leverage",  "influential"};

// The residuals file read back, one object per series under the document's keys.
json ReadResiduals(const std::string& path, char decimal = '.') {
  std::istringstream in(FileBytes(path));
  std::string line;
  std::getline(in, line);
  // Lines end in "\r\n" and getline removes only the "\n", so the header still carries its "\r".
  EXPECT_EQ(line, decimal == ','
                      ? "serie;ligne;ajuste;residu;standardise;studentise;levier;cook;aberrante;"
                        "levier_fort;influente\r"
                      : "serie,ligne,ajuste,residu,standardise,studentise,levier,cook,aberrante,"
                        "levier_fort,influente\r");
  json series = json::array();
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    json s = json::object();
    for (std::size_t k = 0; k < std::size(kColumns); ++k) {
      std::string field;
      std::getline(fields, field, decimal == ',' ? ';' : ',');
      // Done after the split, because the comma may itself be the separator. A field "1,5" becomes
      // "1.5" for stod.
      std::replace(field.begin(), field.end(), ',', '.');
      // From index 8 on the fields are flags, true for "1" alone. Among the numbers, "NA" becomes
      // null, which lets it be compared directly with the null of the JSON document.
      if (k >= 8)
        s[kColumns[k]] = field == "1";
      else if (field == "NA")
        s[kColumns[k]] = nullptr;
      else
        s[kColumns[k]] = std::stod(field);
    }
    series.push_back(s);
  }
  return series;
}

// Within 1e-9 of the value, or of the largest of its column for a value near zero.
void ExpectClose(double actual, double expected, double scale, const std::string& what) {
  // The two margins add up: an expected 2 in a column reaching 100 may be off by 2e-9 + 1e-10.
  // With a scale of 0 the test is purely relative, and an expected zero must then be met exactly.
  EXPECT_LE(std::abs(actual - expected), 1e-9 * std::abs(expected) + 1e-12 * scale)
      << what << ": " << std::setprecision(17) << actual << ", expected " << expected;
}

// The scale is the largest absolute reference value, so entries near zero, as residuals can be,
// are judged against the size of their column.
void ExpectColumn(const json& series, const char* key, const std::vector<double>& expected) {
  ASSERT_EQ(series.size(), expected.size());
  double scale = 0;
  for (double v : expected) scale = std::max(scale, std::abs(v));
  for (std::size_t i = 0; i < expected.size(); ++i)
    ExpectClose(series[i][key], expected[i], scale,
                std::string(key) + " of series " + std::to_string(i + 1));
}

// Name selects the reference figures and labels the test, while Set names the data when several
// cases share it, as the two fits of cars do.
struct Case {
  const char* Name;
  bool Polynomial;
  const char* Method;
  const char* Set = nullptr;  // when it is not Name
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.Name; }

class DiagnosticsAgainstR : public testing::TestWithParam<Case> {
 protected:
  TempFolder folder_;
};

TEST_P(DiagnosticsAgainstR, EveryFigureAgrees) {
  const Case& c = GetParam();
  // Must come before Import, which looks for quintic.txt in the current folder; the other cases
  // simply do not use it.
  WriteQuintic();
  const json d = Stats(Import(c.Set ? c.Set : c.Name, c.Polynomial) + " " + c.Method +
                       " --residuals table.csv")["diagnostics"];
  // A name absent from the reference table stops the test instead of leaving it with nothing to
  // compare.
  const DiagnosticReference* r = nullptr;
  for (const DiagnosticReference& each : kDiagnostics)
    if (std::string(each.Name) == c.Name) r = &each;
  ASSERT_NE(r, nullptr);
  const json series = ReadResiduals("table.csv");
  ExpectColumn(series, "fitted", r->Fitted);
  ExpectColumn(series, "residual", r->Residual);
  ExpectColumn(series, "standardized", r->Standardized);
  ExpectColumn(series, "studentized", r->Studentized);
  ExpectColumn(series, "leverage", r->Leverage);
  ExpectColumn(series, "cooks_distance", r->Cook);
  ExpectClose(d["durbin_watson"], r->DurbinWatson, 0, "Durbin-Watson");
  ExpectClose(d["normality"]["w"], r->W, 0, "W");
  ExpectClose(d["normality"]["p_value"], r->PW, 0, "p of W");
  ExpectClose(d["condition_number"], r->Condition, 0, "condition number");
  ExpectClose(d["aic"], r->Aic, 0, "AIC");
  ExpectClose(d["bic"], r->Bic, 0, "BIC");
  ExpectClose(d["press"], r->Press, 0, "PRESS");
  if (c.Polynomial) {
    EXPECT_FALSE(d.contains("vif"));
  } else {
    ASSERT_EQ(d["vif"].size(), r->Vif.size());
    for (std::size_t j = 0; j < r->Vif.size(); ++j)
      ExpectClose(d["vif"][j]["vif"], r->Vif[j], 0, "VIF of X(" + std::to_string(j + 1) + ")");
  }
  // The flags follow the figures, and each series names its line in the data file.
  const double n = static_cast<double>(series.size());
  // The number of coefficients, with one for the intercept: two powers give 3.
  double p = d["variables"].size() + 1.0;
  const int width = c.Polynomial ? 11 : static_cast<int>(p);
  if (std::string(c.Method).find("--through-origin") != std::string::npos) p -= 1;
  for (std::size_t i = 0; i < series.size(); ++i) {
    const json& s = series[i];
    EXPECT_EQ(s["data_file_line"], static_cast<int>(i) * width + 1);
    EXPECT_EQ(s["outlier"], std::abs(s["studentized"].get<double>()) > 3);
    // With n = 50 and p = 3, a leverage above 0.12 is high and a Cook's distance above 0.08 is
    // influential. The comparisons are strict, so a value on the limit is not flagged.
    EXPECT_EQ(s["high_leverage"], s["leverage"].get<double>() > 2 * p / n);
    EXPECT_EQ(s["influential"], s["cooks_distance"].get<double>() > 4 / n);
  }
  // The document lists the series that stand out, and only them, with the file's figures.
  const json& flagged = d["flagged_series"];
  // Walks both lists together. The index moves on only for a series that stands out, so an omitted
  // or misplaced entry shows up as a differing series number, and the size check after the loop
  // catches surplus ones.
  std::size_t next = 0;
  int counts[3] = {0, 0, 0};
  for (const json& s : series) {
    const bool stands = s["outlier"] || s["high_leverage"] || s["influential"];
    counts[0] += s["outlier"].get<bool>();
    counts[1] += s["high_leverage"].get<bool>();
    counts[2] += s["influential"].get<bool>();
    if (!stands) continue;
    // Has to stop the test, because indexing a constant JSON array past its end is undefined.
    ASSERT_LT(next, flagged.size());
    const json& f = flagged[next++];
    for (const char* key : kColumns)
      if (s[key].is_number())
        ExpectClose(f[key], s[key], 0, std::string("listed ") + key);
      else
        EXPECT_EQ(f[key], s[key]) << key << " of series " << s["series"];
  }
  EXPECT_EQ(next, flagged.size());
  EXPECT_EQ(d["flagged_counts"]["outlier"], counts[0]);
  EXPECT_EQ(d["flagged_counts"]["high_leverage"], counts[1]);
  EXPECT_EQ(d["flagged_counts"]["influential"], counts[2]);
  // Counts series and not flags: one that is both an outlier and influential adds 1 here but 1 to
  // each of the two counts above.
  EXPECT_EQ(d["flagged_counts"]["any"], flagged.size());
}

// The last argument turns Name into the suffix of the test name, so names must be unique and
// limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sets, DiagnosticsAgainstR,
                         testing::Values(Case{"cars", true, "--brute --degree 2"},
                                         Case{"cars_through_origin", true,
                                              "--brute --degree 2 --through-origin", "cars"},
                                         Case{"quintic", true, "--brute --degree 5"},
                                         Case{"stackloss", false, "--brute"},
                                         Case{"mtcars", false, "--brute"},
                                         Case{"longley", false, "--brute"}),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.Name);
                         });

// A family summed up in several parts on the cores: each series' residual and the leverages
// against an independent 50-digit fit of the same rows.
TEST(Diagnostics, LargeFamilyAgreesWithAnExactFit) {
  TempFolder folder;
  std::vector<std::vector<double>> rows;
  std::ostringstream text;
  text << std::setprecision(17);
  std::uint32_t state = 12345;
  // A linear congruential generator: unsigned arithmetic wraps at 2^32, and the division brings
  // the result into [0, 1). The fixed seed yields the same rows on every run.
  auto next = [&] { return (state = state * 1664525u + 1013904223u) / 4294967296.0; };
  for (int s = 0; s < 20000; ++s) {
    // Rounding to eighths and sixteenths, and to thirty-seconds for Y's disturbance, keeps all
    // values exact in binary. The text read by the program and the rows given to the reference fit
    // are therefore the same numbers.
    const double x1 = 1000 + std::round(next() * 1000) / 8, x2 = std::round(next() * 4096) / 16;
    const double y = 3 + 0.5 * x1 - 2 * x2 + std::round(next() * 64) / 32;
    rows.push_back({x1, x2, y});
    text << x1 << ' ' << x2 << ' ' << y << '\n';
  }
  WriteBytes("grand.txt", text.str());
  const json d = Stats(Import("grand", false) + " --brute --residuals grand.csv")["diagnostics"];
  const json series = ReadResiduals("grand.csv");
  ASSERT_EQ(series.size(), rows.size());
  // Variables are numbered from 1 and Y is the last value of a row; coefficient 0 of the result is
  // the intercept.
  const reference::Fit fit = reference::LeastSquares(rows, {1, 2});
  double b[3];
  for (int j = 0; j < 3; ++j) b[j] = static_cast<double>(fit.Coefficients[j].Value);
  double leverages = 0, squares = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double e = rows[i][2] - (b[0] + b[1] * rows[i][0] + b[2] * rows[i][1]);
    // A scale of 1 adds an absolute margin of 1e-12, needed because a residual is a small
    // difference between large numbers.
    ExpectClose(series[i]["residual"], e, 1, "residual of series " + std::to_string(i + 1));
    leverages += series[i]["leverage"].get<double>();
    squares += e * e;
  }
  // The leverages are the diagonal of the hat matrix, whose trace equals the number of
  // coefficients: an intercept and two slopes.
  ExpectClose(leverages, 3, 0, "sum of the leverages");
  ExpectClose(squares, static_cast<double>(fit.Rss), 0, "residual sum of squares");
  EXPECT_EQ(d["flagged_counts"]["any"], d["flagged_series"].size());
}

TEST(Comparison, DegreesOfCarsAgreeWithR) {
  TempFolder folder;
  const json c = Stats(Import("cars", true) + " --brute --degree 5 --compare")["comparison"];
  const json& rows = c["rows"];
  ASSERT_EQ(rows.size(), std::size(kCarsDegrees));
  for (const DegreeReference& r : kCarsDegrees) {
    // Rows are ordered by degree, starting at 1.
    const json& row = rows[r.Degree - 1];
    const std::string name = "degree " + std::to_string(r.Degree);
    EXPECT_EQ(row["variables"].size(), static_cast<std::size_t>(r.Degree));
    ExpectClose(row["aic"], r.Aic, 0, "AIC of " + name);
    ExpectClose(row["bic"], r.Bic, 0, "BIC of " + name);
    ExpectClose(row["press"], r.Press, 0, "PRESS of " + name);
    ExpectClose(row["adjusted_r_squared"], r.AdjustedR2, 0, "adjusted R² of " + name);
    ExpectClose(row["f_added"]["p_value"], r.PF, 0, "p of the added power, " + name);
  }
  // R: adjusted R² is highest at degree 4, BIC and PRESS lowest at degree 1 and 2.
  EXPECT_EQ(c["best_adjusted_r_squared"], 3);
  // The best rows are given as zero-based positions, so 0 means degree 1, 1 means degree 2, and
  // the 3 above means degree 4.
  EXPECT_EQ(c["best_bic"], 0);
  EXPECT_EQ(c["best_press"], 1);
}

TEST(Comparison, BestSubsetOfEachSizeIsThatOfAnExhaustiveSearch) {
  TempFolder folder;
  const std::string file = Import("mtcars", false);
  const json c = Stats(file + " --brute --compare")["comparison"];
  // The stored rows, every subset fitted on its own.
  std::vector<std::vector<double>> rows;
  {
    std::ifstream in(std::string(VALIDATION_DATA "/mtcars.txt"));
    std::string header;
    // The column names are skipped; what remains is read as one row per line, with Y last.
    std::getline(in, header);
    for (std::string line; std::getline(in, line);) {
      std::istringstream values(line);
      rows.emplace_back();
      for (double v; values >> v;) rows.back().push_back(v);
    }
  }
  const int m = 10;
  // Indexed by subset size, so entry 0 stays unused. The huge starting value lets the first subset
  // of each size replace it.
  std::vector<reference::Quad> best(m + 1, 1e300);
  std::vector<std::vector<int>> members(m + 1);
  // Each bit stands for a variable, bit k - 1 for variable k: mask 5 is the subset {1, 3}.
  // Starting at 1 leaves out the empty set, which makes 1023 fits for ten variables.
  for (int mask = 1; mask < (1 << m); ++mask) {
    std::vector<int> subset;
    for (int k = 1; k <= m; ++k)
      if (mask & (1 << (k - 1))) subset.push_back(k);
    const reference::Quad rss = reference::LeastSquares(rows, subset).Rss;
    if (rss < best[subset.size()]) {
      best[subset.size()] = rss;
      members[subset.size()] = subset;
    }
  }
  // Only one subset has all ten variables, so this is the full model, whose Sigma serves as the
  // error estimate in every Cp below.
  const reference::Fit all = reference::LeastSquares(rows, members[m]);
  ASSERT_EQ(c["rows"].size(), static_cast<std::size_t>(m));
  for (int size = 1; size <= m; ++size) {
    const json& row = c["rows"][size - 1];
    // Members were collected in ascending order, so the program must list its variables that way
    // too.
    EXPECT_EQ(row["variables"].get<std::vector<int>>(), members[size]) << "size " << size;
    const reference::Fit fit = reference::LeastSquares(rows, members[size]);
    ExpectClose(row["r_squared"], static_cast<double>(fit.R2), 0, "R²");
    const double n = static_cast<double>(rows.size());
    // Mallows' Cp, RSS / sigma² - n + 2p, where p is size + 1 to count the intercept. If Sigma² is
    // RSS / (n - 11), the full model gives (n - 11) - n + 22 = 11.
    const double cp = static_cast<double>(fit.Rss / (all.Sigma * all.Sigma)) - n + 2 * (size + 1);
    // Cp can fall close to zero, so a scale of 1 supplies an absolute margin.
    ExpectClose(row["cp"], cp, 1, "Cp of size " + std::to_string(size));
  }
}

// A constant Y has no R²: the table shows "-" there, as the document holds null, and no degree
// is the best by it.
TEST(Comparison, AConstantYShowsTheFiguresItLeavesUndefinedAsADash) {
  TempFolder folder;
  WriteBytes("constant.txt", "x y\n1 5\n2 5\n3 5\n4 5\n5 5\n");
  const Result r = Batch("stats " + Import("constant", true) + " --brute --degree 2 --compare");
  ASSERT_EQ(r.Code, 0) << r.Err;
  // Matches a whole table row including its spacing, so a change of column widths fails here as
  // well. The leading line break anchors it to the start of a line.
  EXPECT_NE(
      r.Out.find(
          "\n      1             0         -         -         -         -          0         "
          "-         -   *p\n"),
      std::string::npos)
      << r.Out;
}

// The residuals file under a decimal comma: ";" between fields, the figures of the one
// written with a decimal point.
TEST(Residuals, FileUnderADecimalCommaHoldsTheSameFigures) {
  TempFolder folder;
  const std::string file = Import("stackloss", false);
  ASSERT_EQ(Batch("stats " + file + " --brute --residuals point.csv").Code, 0);
  // Same fit under another file name, so both results are on disk for the comparison.
  const Result r = Batch("stats " + file + " --brute --residuals virgule.csv", ",");
  ASSERT_EQ(r.Code, 0) << r.Err;
  const json point = ReadResiduals("point.csv"), virgule = ReadResiduals("virgule.csv", ',');
  ASSERT_EQ(virgule.size(), point.size());
  // Without a fixed count, two empty files would agree and the loop would check nothing.
  ASSERT_EQ(point.size(), 21u);
  for (std::size_t i = 0; i < point.size(); ++i)
    for (const char* key : kColumns)
      if (point[i][key].is_number())
        ExpectClose(virgule[i][key], point[i][key], 0, key);
      else
        EXPECT_EQ(virgule[i][key], point[i][key]) << key;
}

TEST(Residuals, FileThatCannotBeWrittenIsRefusedAndNothingIsLeft) {
  TempFolder folder;
  const std::string file = Import("cars", true);
  // A directory holding the target's name blocks the writing whatever rights the user has, so the
  // test does not depend on permissions.
  std::filesystem::create_directory("dossier.csv");
  const Result r = Batch("stats " + file + " --brute --degree 1 --residuals dossier.csv");
  EXPECT_NE(r.Code, 0);
  EXPECT_NE(r.Err.find("dossier.csv"), std::string::npos) << r.Err;
  // The obstacle must survive the failure, neither replaced by a file nor with a partial one left
  // inside it.
  EXPECT_TRUE(std::filesystem::is_directory("dossier.csv"));
  EXPECT_TRUE(std::filesystem::is_empty("dossier.csv"));
}

}  // namespace
