/*
 * Makes the report's text from the calculation state: heads, step blocks, the diagonal and the
 * table of given against computed Y. The writers append to the lines they are handed, and only the
 * end of the Y table changes the state. That table has two routes through the same LigneValeurY:
 * EcritValeursY makes its lines in parallel slices and keeps them, while LignesValeursY returns a
 * maker that is asked for one series at a time.
 */
#include "engine/report.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <vector>

#include "data/checked.h"
#include "data/number_text.h"
#include "data/parallel.h"

Extended NiveauF(double v, const TEtatCalcul& state, std::int32_t n) {
  return Divide(std::fabs(static_cast<Extended>(v)) * state.DDL, state.Mat[n][n]);
}

// With Mat[n][n] = 0.36, DDL = 9 and RacSCE[n] = 5, the root of 0.04 is 0.2 and the result 1. The
// value follows Mat[n][n], so it changes with each pivot that alters it.
double EcartTypeY(const TEtatCalcul& state, std::int32_t n) {
  return Store(SquareRoot(Divide(state.Mat[n][n], state.DDL)) * state.RacSCE[n]);
}

void EcritSeparateur(TReportLines& report) {
  report.push_back("       ");
  report.push_back(std::string(56, '='));
}

namespace {

void EntetePolynomiale(TReportLines& report, const TEtatCalcul& state, std::int32_t n) {
  if (!state.ModeBrut)
    report.push_back("                OPTIMISATION ");
  else if (state.DegreLimite)
    report.push_back("               ANALYSE BRUTE (Degré max. " + IntegerText(state.DegreMax) +
                     ")");
  else
    report.push_back("                ANALYSE BRUTE ");
  report.push_back("   ");
  report.push_back(" Ecart type sur données Y = " + NumberText(EcartTypeY(state, n)) + "\r\n");
}

void EnteteMultiple(TReportLines& report, const TEtatCalcul& state, std::int32_t n) {
  report.push_back(state.ModeBrut ? "                ANALYSE BRUTE ( " + IntegerText(n - 1) +
                                        " var. indépendantes )"
                                  : "                OPTIMISATION ");
  report.push_back("   ");
}

}  // namespace

void EnteteRapport(RegressionKind kind, TReportLines& report, const TEtatCalcul& state,
                   std::int32_t n) {
  if (kind == rkPolynomial)
    EntetePolynomiale(report, state, n);
  else
    EnteteMultiple(report, state, n);
}

void EcritNiveauxF(TReportLines& report, const std::string& f1Text, const std::string& f2Text) {
  report.push_back(" NIVEAUX F - Introduction : " + f1Text + "\r\n" +
                   "             Rejet        : " + f2Text);
}

void EcritPas(TReportLines& report, const TEtatCalcul& state, std::int32_t n, double ecartY,
              bool exact) {
  report.push_back("  ");
  report.push_back(" Pas N° : " + IntegerText(state.Pas));
  report.push_back(" Introduct. de la variable : " + IntegerText(state.VarPivot));
  // NiveauF is not called for an exact fit, where its divisor Mat[n][n] would be zero or mere
  // rounding residue.
  report.push_back(" Niveau F              : " +
                   (exact ? kNiveauAjustementExact : NumberText(NiveauF(state.VNiveau, state, n))));
  report.push_back(" Ecart type sur Y      : " + NumberText(ecartY));
  report.push_back(" Constante B0          : " + NumberText(state.Coef[0]));
  report.push_back("   ");
  report.push_back(" Variable    Coefficient    Ecart type/Coefficient");
  report.push_back("   ");
  // A variable is left out only when both its values are zero; a coefficient of exactly 0 that has
  // an error is still listed.
  for (int i = 1; i <= n - 1; ++i)
    if (state.Coef[i] != 0 || state.ErrCoef[i] != 0)
      report.push_back(" X(" + IntegerText(i) + ")  " + NumberText(state.Coef[i]) + "   " +
                       NumberText(state.ErrCoef[i]));
}

void EcritDiagonale(TReportLines& report, const TEtatCalcul& state, std::int32_t n) {
  report.push_back("   ");
  report.push_back("   Eléments diagonaux");
  report.push_back(" Var.N°       Valeur");
  for (int i = 1; i <= n - 1; ++i)
    report.push_back("  " + IntegerText(i) + "     " + NumberText(state.Mat[i][i]));
}

namespace {

// Appends a number right-aligned in a field of width after another field (see
// AppendTableField).
void AppendNumberField(std::string& line, double value, std::size_t width) {
  // The text is made before the padding, since its length decides how many blanks precede it.
  char text[kNumberTextRoom];
  const auto size = static_cast<std::size_t>(WriteNumberText(text, value) - text);
  AppendTableField(line, size, width);
  line.append(text, size);
}

// The line of series s (from 0) of the Y table.
void LigneValeurY(const TEtatCalcul& state, const TSeriesData& data, std::size_t s,
                  std::string& line) {
  const std::int32_t n = data.VariableCount;
  double values[kMaxVariableCount];
  data.FillRow(s, values);
  // A row holds X1 at index 0 and Y last, whereas Coef is numbered from 1; hence values[i - 1]
  // beside Coef[i].
  const double y = values[n - 1];
  // Starts from B0 and goes through Store after every term, so the order of the terms can affect
  // the last digits. With B0 = 1, Coef 2, 0, 0.5 and X 3, 9, 4, yc goes 1, 7, 9.
  double yc = state.Coef[0];
  // A variable left out of the equation adds 0 times a finite value: yc stays as it is, up
  // to the sign of a zero, which no text shows.
  for (int i = 1; i <= n - 1; ++i)
    if (state.Coef[i] != 0)
      yc = Store(static_cast<Extended>(yc) + static_cast<Extended>(state.Coef[i]) * values[i - 1]);
  // A 64-bit number has at most 20 digits, so to_chars cannot run out of room and its error code
  // need not be read.
  char number[24];
  const char* end = std::to_chars(number, number + sizeof number, s + 1).ptr;
  // Assigning discards the previous series' text, which lets callers reuse one string for many
  // lines.
  line.assign(1, ' ');
  AppendRightAligned(line, {number, end}, 2);
  AppendNumberField(line, y, 12);
  AppendNumberField(line, yc, 20);
  line.append("  ");
  // The difference of two doubles, most often a double itself.
  const Extended ecart = static_cast<Extended>(y) - yc;
  // Equal after the round trip through double means nothing is lost by writing it as one. Where
  // Extended is wider, y = 1 and yc = 2^-60 leave a difference of 60 significant bits, more than a
  // double's 53, and the other branch writes it unrounded.
  if (static_cast<Extended>(static_cast<double>(ecart)) == ecart) {
    char text[kNumberTextRoom];
    line.append(text, WriteNumberText(text, static_cast<double>(ecart)));
  } else
    AppendNumberText(line, ecart);
}

// The lines of a slice of the series are made on each core, then joined in order.
constexpr std::size_t kSeriesPerSlice = 4096;
constexpr std::size_t kBytesPerLine = 64;

}  // namespace

// The three head lines are already in report when the error of a bad value is rethrown.
void EcritEnteteValeursY(TReportLines& report, const TSeriesData& data) {
  report.push_back("   ");
  report.push_back("       Valeurs de Y DONNEES et CALCULEES\r\n");
  report.push_back(" N°   Y Données        Calculées         Ecarts");
  // The sums have read every value by now; a value that did not read stops here as there.
  if (!data.Values.BadValues().empty()) std::rethrow_exception(data.Values.BadValues()[0].Error);
}

MadeLines LignesValeursY(const TEtatCalcul& state, const TSeriesData& data) {
  // Both are held by reference and must last until the lines are written, with Coef unchanged.
  // FinValeursY may run before then: it alters ValX, which LigneValeurY does not read.
  return {static_cast<std::size_t>(data.SeriesCount),
          [&state, &data](std::size_t s, std::string& out) {
            // One buffer per thread, so lines can be made on several threads at once. LigneValeurY
            // overwrites its string, so it cannot be given out directly without losing what out
            // already holds.
            thread_local std::string line;
            LigneValeurY(state, data, s, line);
            out += line;
          }};
}

void FinValeursY(TReportLines& report, TEtatCalcul& state, const TSeriesData& data) {
  // Leaves the X values of the last series in ValX[1 .. n-1]. Without the test, an empty data set
  // would ask for row -1; ValX then stays as it was.
  if (data.SeriesCount > 0) {
    double last[kMaxVariableCount];
    data.FillRow(static_cast<std::size_t>(data.SeriesCount - 1), last);
    std::copy_n(last, data.VariableCount - 1, &state.ValX[1]);
  }
  report.push_back("   ");
}

void EcritValeursY(TReportLines& report, TEtatCalcul& state, const TSeriesData& data) {
  EcritEnteteValeursY(report, data);
  const std::size_t series = static_cast<std::size_t>(data.SeriesCount);
  const std::size_t slices = SliceCount(series, kSeriesPerSlice);
  std::vector<TReportLines> pieces(slices);
  ParallelParts(slices, [&](std::size_t k) {
    // Multiplying before dividing makes the slices meet without gap or overlap: 10000 series in 3
    // slices give 0 to 3333, 3333 to 6666 and 6666 to 10000.
    const std::size_t begin = series * k / slices, end = series * (k + 1) / slices;
    // Each slice fills its own piece, so the threads need no lock on the report.
    TReportLines& piece = pieces[k];
    piece.reserve_text((end - begin) * kBytesPerLine);
    piece.reserve_more(end - begin);
    std::string line;
    for (std::size_t s = begin; s < end; ++s) {
      LigneValeurY(state, data, s, line);
      piece.push_back(line);
    }
  });
  // The extra line is the blank one FinValeursY adds.
  report.reserve_more(series + 1);
  // Joined by slice number, so the series stay in order whichever slice ended first.
  for (TReportLines& piece : pieces) report.splice(std::move(piece));
  FinValeursY(report, state, data);
}
