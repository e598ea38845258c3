#include "engine/report.h"

#include "data/checked.h"
#include "data/number_text.h"

namespace {

// Blanks to the count of width less the text's length (none when that is 0 or less), then the text.
void AppendAfterBlanks(std::string& line, std::string_view text, std::size_t width) {
  if (text.size() < width) line.append(width - text.size(), ' ');
  line.append(text);
}

Extended NiveauF(const TEtatCalcul& state, std::int32_t n) {
  return Divide(std::fabs(static_cast<Extended>(state.VNiveau)) * state.DDL, state.Mat[n][n]);
}

}  // namespace

double EcartTypeY(const TEtatCalcul& state, std::int32_t n) {
  return Store(SquareRoot(Divide(state.Mat[n][n], state.DDL)) * state.RacSCE[n]);
}

void EcritSeparateur(TReportLines& report) {
  report.push_back("       ");
  report.push_back(std::string(56, '='));
}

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

void EcritNiveauxF(TReportLines& report, const std::string& f1Text, const std::string& f2Text) {
  report.push_back(" NIVEAUX F - Introduction : " + f1Text + "\r\n" +
                   "             Rejet        : " + f2Text);
}

void EcritPas(TReportLines& report, const TEtatCalcul& state, std::int32_t n, double ecartY) {
  report.push_back("  ");
  report.push_back(" Pas N° : " + IntegerText(state.Pas));
  report.push_back(" Introduct. de la variable : " + IntegerText(state.VarPivot));
  report.push_back(" Niveau F              : " + NumberText(NiveauF(state, n)));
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

void EcritValeursY(TReportLines& report, TEtatCalcul& state, const TSeriesData& data) {
  const std::int32_t n = data.VariableCount;
  report.push_back("   ");
  report.push_back("       Valeurs de Y DONNEES et CALCULEES\r\n");
  report.push_back(" N°   Y Données        Calculées         Ecarts");
  std::string line;
  for (std::int32_t s = 0; s < data.SeriesCount; ++s) {
    for (int j = 1; j <= n - 1; ++j) state.ValX[j] = ReadNumber(data.Value(s, j - 1));
    const double y = ReadNumber(data.Value(s, n - 1));
    double yc = state.Coef[0];
    for (int i = 1; i <= n - 1; ++i)
      yc = Store(static_cast<Extended>(yc) + static_cast<Extended>(state.Coef[i]) * state.ValX[i]);
    const std::string ty = NumberText(y);
    const std::string tc = NumberText(yc);
    const std::string number = IntegerText(s + 1);
    line.assign(1, ' ');
    AppendAfterBlanks(line, number, 2);
    AppendAfterBlanks(line, ty, 12);
    AppendAfterBlanks(line, tc, 20);
    line.append("  ");
    line.append(NumberText(static_cast<Extended>(y) - yc));
    report.push_back(line);
  }
  report.push_back("   ");
}
