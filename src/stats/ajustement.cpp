#include "stats/ajustement.h"

#include <algorithm>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cfloat>
#include <cmath>

namespace {

// A variable whose share of variance left by the equation's variables is below this lies in
// them up to the rounding of its values: entering it cannot be measured.
constexpr Extended kColineaire = 1e-24L;
// Residuals shorter than this share of Y are those of rounding its values to doubles and to
// texts of 15 digits: the fit is exact.
constexpr double kArrondiDonnees = 8 * DBL_EPSILON;

// Residuals within the rounding of Y's values to doubles and to 15-digit texts. (The variables'
// rounding is no measure: on ill-conditioned columns the terms of the fit cancel by far more
// than the residual.)
bool Exact(const Ajustement& ajustement, const Donnees& donnees) {
  return sqrt(ajustement.SommeResiduelle()) <= kArrondiDonnees * donnees.Brutes(donnees.Y());
}

// What the fit is worth as a whole: residual deviation, R², the overall F.
void TestGlobal(TAjustementStat& stats, const Ajustement& ajustement) {
  const Quad sce = ajustement.SommeResiduelle(), scr = ajustement.SommeExpliquee();
  const Quad ddl = stats.DDL, series = static_cast<double>(stats.Series);
  if (stats.Exact) {
    stats.EcartTypeResiduel = 0;
    stats.R2 = stats.R2Ajuste = 1;
    return;
  }
  const Quad variance = sce / ddl;
  stats.EcartTypeResiduel = Ext(sqrt(variance));
  const Quad r2 = scr / (scr + sce);
  stats.R2 = Ext(r2);
  stats.R2Ajuste = Ext(1 - (1 - r2) * (series - 1) / ddl);
  const std::int32_t p = ajustement.Variables();
  if (p == 0) return;
  const boost::math::fisher_f_distribution<Extended> loi(p, stats.DDL);
  const Extended f = Ext(scr / p / variance);
  stats.F = TTestF{f, p, stats.DDL, boost::math::cdf(boost::math::complement(loi, f))};
}

// The coefficients in the data's units, B0 from the means, each with its test and interval.
void Coefficients(TAjustementStat& stats, const Ajustement& ajustement, const Donnees& donnees,
                  const std::vector<std::int32_t>& membres, const TEtatCalcul& state) {
  const boost::math::students_t_distribution<Extended> loi(stats.DDL);
  const Extended quantile = boost::math::quantile(loi, 0.975L);
  const Quad variance = static_cast<Quad>(stats.EcartTypeResiduel) * stats.EcartTypeResiduel;
  auto coefficient = [&](std::int32_t variable, const Quad& valeur, const Quad& varianceCoef) {
    TCoefficientStat c;
    c.Variable = variable;
    c.Valeur = Ext(valeur);
    c.EcartType = Ext(sqrt(varianceCoef));
    if (!stats.Exact) {
      c.T = Checked(c.Valeur / c.EcartType);
      c.ProbabiliteT = 2 * boost::math::cdf(boost::math::complement(loi, std::fabs(*c.T)));
    }
    c.Inferieur = c.Valeur - quantile * c.EcartType;
    c.Superieur = c.Valeur + quantile * c.EcartType;
    c.Rapport = state.Coef[variable];
    return c;
  };
  const Matrice inverse = ajustement.Inverse();
  const Vecteur valeurs = CoefficientsDonnees(ajustement, donnees, membres);
  const Eigen::Index p = static_cast<Eigen::Index>(membres.size());
  Vecteur moyennesReduites(p);
  Quad constante = donnees.Moyennes(donnees.Y());
  for (Eigen::Index c = 0; c < p; ++c) {
    const Eigen::Index j = membres[c] - 1;
    const Quad longueur = donnees.Longueurs(j);
    stats.DansEquation.push_back(
        coefficient(membres[c], valeurs(c), variance * inverse(c, c) / (longueur * longueur)));
    constante -= valeurs(c) * donnees.Moyennes(j);
    moyennesReduites(c) = donnees.Moyennes(j) / longueur;
  }
  const Quad levier = p > 0 ? Quad(moyennesReduites.dot(inverse * moyennesReduites)) : Quad(0);
  stats.Constante = coefficient(
      0, constante, variance * (1 / static_cast<Quad>(static_cast<double>(stats.Series)) + levier));
}

}  // namespace

// Column k - 1 of R scaled to unit length; a constant variable has none.
Vecteur ColonneReduite(const Donnees& donnees, std::int32_t k) {
  if (donnees.Longueurs(k - 1) == 0) throw ZeroDivideError();
  return donnees.R.col(k - 1) / donnees.Longueurs(k - 1);
}

// The coefficients of the fit in the data's units.
Vecteur CoefficientsDonnees(const Ajustement& ajustement, const Donnees& donnees,
                            const std::vector<std::int32_t>& membres) {
  Vecteur valeurs(static_cast<Eigen::Index>(membres.size()));
  for (std::size_t c = 0; c < membres.size(); ++c)
    valeurs(static_cast<Eigen::Index>(c)) =
        ajustement.Coefficients()(static_cast<Eigen::Index>(c)) / donnees.Longueurs(membres[c] - 1);
  return valeurs;
}

// The statistics of the fit of Y on membres; throws when DDL would be below 1.
TAjustementStat Statistiques(const Ajustement& ajustement, const Donnees& donnees,
                             const std::vector<std::int32_t>& membres, const TEtatCalcul& state) {
  TAjustementStat stats;
  stats.Series = donnees.Series;
  stats.DDL =
      static_cast<std::int32_t>(donnees.Series - static_cast<std::int64_t>(membres.size()) - 1);
  if (stats.DDL < 1)
    throw RegressionsError("Il faut plus de séries que de variables dans l'équation plus une");
  stats.Exact = Exact(ajustement, donnees);
  TestGlobal(stats, ajustement);
  Coefficients(stats, ajustement, donnees, membres, state);
  if (!membres.empty()) stats.Conditionnement = Ext(ajustement.Conditionnement());
  return stats;
}

// What entering a variable left out would give.
TCandidatStat Candidat(const TAjustementStat& stats, const Ajustement& ajustement,
                       const Vecteur& colonne, std::int32_t variable) {
  TCandidatStat candidat;
  candidat.Variable = variable;
  const Vecteur reste = ajustement.Reste(colonne);
  const Quad tolerance = reste.squaredNorm();
  candidat.Tolerance = Ext(tolerance);
  if (stats.DDL <= 1 || stats.Exact || candidat.Tolerance <= kColineaire) return candidat;
  const Quad projection = reste.dot(ajustement.Residus()) / tolerance;
  const Quad reduction = projection * projection * tolerance;
  const Quad sceAvec = (ajustement.Residus() - projection * reste).squaredNorm();
  if (sceAvec == 0) return candidat;
  const std::int32_t ddl = stats.DDL - 1;
  candidat.FIntroduction = Ext(reduction / (sceAvec / ddl));
  candidat.ProbabiliteF = boost::math::cdf(boost::math::complement(
      boost::math::fisher_f_distribution<Extended>(1, ddl), *candidat.FIntroduction));
  return candidat;
}
