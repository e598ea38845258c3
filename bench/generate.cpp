// Writes a data file and its display file of the given kind with COUNT pseudo-random series:
//   generate polynomial|multiple COUNT BASE
// or, with "rows" after BASE, the same series as regressions-batch import reads them, one a
// line (X Y, or X1 ... X10 Y), in BASE.txt.
// Polynomial: X in [0, 50] typed with three decimals, its powers up to X^10 as the entry window
// writes them, Y a cubic of X plus noise, typed with four decimals. Multiple: ten variables in [0,
// 100] and Y linear in them plus noise. The decimal separator is the point.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

constexpr int kVariables = 10;

// Fifteen significant digits, fixed notation from 1E-4 to 1E15 (the range of every value here).
void Number(std::FILE* out, double value) { std::fprintf(out, "%.15g\r\n", value); }

void Header(std::FILE* out, bool polynomial, const char* title) {
  std::fprintf(out, "       %s\r\n", title);
  if (polynomial)
    std::fputs("    \r\n        REGRESSION   POLYNOMIALE  \r\n   \r\n", out);
  else
    std::fputs("       \r\n        REGRESSION   MULTIPLE \r\n    \r\n", out);
  std::fputs("                DONNEES \r\n", out);
  // "N°Serie" and "indépendantes" in Windows-1252.
  if (polynomial)
    std::fputs("N\xb0Serie      X                Y  \r\n", out);
  else
    std::fputs("N\xb0Serie     X1..Xn var ind\xe9pendantes         Y  \r\n", out);
}

// Where a generator writes: the data and display files, or the rows of the import.
struct Output {
  std::FILE* data = nullptr;
  std::FILE* display = nullptr;
  std::FILE* rows = nullptr;
};

void Polynomial(long count, const Output& out) {
  std::mt19937_64 random(1);
  std::uniform_int_distribution<int> thousandths(0, 50000);
  std::normal_distribution<double> noise(0.0, 1.0);
  for (long s = 1; s <= count; ++s) {
    char x[16];
    std::snprintf(x, sizeof x, "%.3f", thousandths(random) / 1000.0);
    const double value = std::strtod(x, nullptr);
    char y[24];
    std::snprintf(y, sizeof y, "%.4f",
                  2 + value * (1.5 + value * (-0.8 + value * 0.1)) + noise(random));
    if (out.rows != nullptr) {
      std::fprintf(out.rows, "%s %s\n", x, y);
      continue;
    }
    std::fprintf(out.data, "%s\r\n", x);
    double power = value;
    for (int k = 2; k <= 10; ++k) Number(out.data, power *= value);
    std::fprintf(out.data, "%s\r\n", y);
    std::fprintf(out.display, "%3ld%18.15g%18.15g\r\n", s, value, std::strtod(y, nullptr));
  }
}

void Multiple(long count, const Output& out) {
  std::mt19937_64 random(2);
  std::uniform_int_distribution<int> hundredths(0, 10000);
  std::normal_distribution<double> noise(0.0, 10.0);
  for (long s = 1; s <= count; ++s) {
    if (out.rows == nullptr) std::fprintf(out.display, "%3ld", s);
    double y = 5 + noise(random);
    for (int j = 1; j <= kVariables; ++j) {
      const int x = hundredths(random);
      y += (j % 2 ? j : -j) * 0.01 * x;
      if (out.rows != nullptr) {
        std::fprintf(out.rows, "%d.%02d ", x / 100, x % 100);
        continue;
      }
      std::fprintf(out.data, "%d.%02d\r\n", x / 100, x % 100);
      std::fprintf(out.display, "%7d.%02d", x / 100, x % 100);
    }
    if (out.rows != nullptr) {
      std::fprintf(out.rows, "%.4f\n", y);
      continue;
    }
    std::fprintf(out.data, "%.4f\r\n", y);
    std::fprintf(out.display, "%10.4f\r\n", y);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 5 && std::string(argv[4]) == "rows")) {
    std::fputs("usage : generate polynomial|multiple NOMBRE BASE [rows]\n", stderr);
    return 2;
  }
  const bool polynomial = std::string(argv[1]) == "polynomial";
  const long count = std::atol(argv[2]);
  const std::string base = argv[3];
  if (argc == 5) {
    Output out{.rows = std::fopen((base + ".txt").c_str(), "wb")};
    if (out.rows == nullptr) {
      std::perror(base.c_str());
      return 1;
    }
    polynomial ? Polynomial(count, out) : Multiple(count, out);
    return std::fclose(out.rows) == 0 ? 0 : 1;
  }
  const Output out{.data = std::fopen((base + (polynomial ? ".pyd" : ".mud")).c_str(), "wb"),
                   .display = std::fopen((base + (polynomial ? ".pya" : ".mua")).c_str(), "wb")};
  if (out.data == nullptr || out.display == nullptr) {
    std::perror(base.c_str());
    return 1;
  }
  const char* title = polynomial ? "BANC D'ESSAI POLYNOMIAL" : "BANC D'ESSAI MULTIPLE";
  Header(out.display, polynomial, title);
  polynomial ? Polynomial(count, out) : Multiple(count, out);
  std::fprintf(out.data, "%ld\r\n%d\r\n%s\r\n", count, polynomial ? 11 : kVariables + 1, title);
  return std::fclose(out.data) == 0 && std::fclose(out.display) == 0 ? 0 : 1;
}
