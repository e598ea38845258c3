#include "engine/report.h"

#include <algorithm>
#include <vector>

#include "data/checked.h"
#include "data/number_text.h"
#include "data/parallel.h"

Extended NiveauF(double v, const TEtatCalcul& state, std::int32_t n) {
  return Divide(std::fabs(static_cast<Extended>(v)) * state.DDL, state.Mat[n][n]);
}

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
  report.push_back(" Niveau F              : " +
                   (exact ? kNiveauAjustementExact : NumberText(NiveauF(state.VNiveau, state, n))));
  report.push_back(" Ecart type sur Y      : " + NumberText(ecartY));
  report.push_back(" Constante B0          : " + NumberText(state.Coef[0]));
  report.push_back("   ");
  report.push_back(" Variable    Coefficient    Ecart type/Coefficient");
  report.push_back("   ");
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

// Appends the line of series s (from 0) of the Y table; values receives X1 ... Xn-1.
void EcritLigneValeurY(TReportLines& lines, const TEtatCalcul& state, const TSeriesData& data,
                       std::int32_t s, double* values, std::string& line) {
  const std::int32_t n = data.VariableCount;
  for (int j = 1; j <= n - 1; ++j) values[j] = ReadNumber(data.Value(s, j - 1));
  const double y = ReadNumber(data.Value(s, n - 1));
  double yc = state.Coef[0];
  for (int i = 1; i <= n - 1; ++i)
    yc = Store(static_cast<Extended>(yc) + static_cast<Extended>(state.Coef[i]) * values[i]);
  line.assign(1, ' ');
  AppendRightAligned(line, IntegerText(s + 1), 2);
  AppendRightAligned(line, NumberText(y), 12);
  AppendRightAligned(line, NumberText(yc), 20);
  line.append("  ");
  line.append(NumberText(static_cast<Extended>(y) - yc));
  lines.push_back(line);
}

// The lines of a slice of the series are made on each core, then joined in order.
constexpr std::size_t kSeriesPerSlice = 4096;
constexpr std::size_t kBytesPerLine = 64;

}  // namespace

void EcritValeursY(TReportLines& report, TEtatCalcul& state, const TSeriesData& data) {
  report.push_back("   ");
  report.push_back("       Valeurs de Y DONNEES et CALCULEES\r\n");
  report.push_back(" N°   Y Données        Calculées         Ecarts");
  const std::size_t series = static_cast<std::size_t>(data.SeriesCount);
  const std::size_t slices = SliceCount(series, kSeriesPerSlice);
  std::vector<TReportLines> pieces(slices);
  ParallelParts(slices, [&](std::size_t k) {
    const std::size_t begin = series * k / slices, end = series * (k + 1) / slices;
    TReportLines& piece = pieces[k];
    piece.reserve_text((end - begin) * kBytesPerLine);
    piece.reserve_more(end - begin);
    double values[kSize];
    std::string line;
    for (std::size_t s = begin; s < end; ++s)
      EcritLigneValeurY(piece, state, data, static_cast<std::int32_t>(s), values, line);
  });
  report.reserve_more(series + 1);
  for (TReportLines& piece : pieces) report.splice(std::move(piece));
  for (int j = 1; j <= data.VariableCount - 1; ++j)
    state.ValX[j] = ReadNumber(data.Value(data.SeriesCount - 1, j - 1));
  report.push_back("   ");
}
