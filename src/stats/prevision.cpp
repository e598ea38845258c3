/*
 * Reduces a fit to the compact model a prediction needs, then evaluates that model at a point.
 * Modele carries the fit's coefficients and variance factor over to the centred basis, then goes
 * through the data in parallel for the largest leverage, in plain doubles for speed. Prevoit takes
 * the model from stats.ModeleDemande, which must be set beforehand, and works in quadruple
 * precision to give the value, its standard error, two intervals and an extrapolation flag. That
 * flag compares the point's leverage with the maximum found by Modele.
 */
#include <algorithm>
#include <array>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

#include "data/number_text.h"
#include "data/parallel.h"
#include "stats/double_double.h"
#include "stats/modele.h"
#include "stats/statistiques.h"

namespace {

// A point's leverage may exceed the largest series' by the rounding of the latter's, taken in
// double precision.
constexpr double kLevierArrondi = 1e-9;
constexpr std::size_t kSeriesParTranche = 4096;

// The leverage of the series of the data set, less its constant part, in double precision.
class LevierSerie {
 public:
  // Copies the model into fixed arrays of doubles, so that the loop over the series does no
  // quadruple arithmetic.
  explicit LevierSerie(const TModele& m)
      : polynomial_(m.Point.Kind == rkPolynomial),
        centre_(m.Point.Centre),
        echelle_(m.Point.Echelle),
        base_(m.Point.Moyennes.size()),
        lignes_(m.Propage.rows()) {
    for (Eigen::Index j = 0; j < base_; ++j) {
      origines_[j] = static_cast<double>(m.Point.Origines(j));
      moyennes_[j] = static_cast<double>(m.Point.Moyennes(j));
    }
    for (Eigen::Index i = 0; i < lignes_; ++i) {
      decalage_[i] = static_cast<double>(m.Decalage(i));
      for (Eigen::Index j = 0; j < base_; ++j)
        propage_[i][j] = static_cast<double>(m.Propage(i, j));
    }
  }
  // The leverage of series s: of X alone for a polynomial set.
  double operator()(const TSeriesData& data, std::size_t s) const {
    std::array<double, kMaxVariableCount> x, base;
    if (polynomial_)
      x[0] = data.Value(s, 0);
    else
      data.FillRow(s, x.data());
    const double t = (x[0] - centre_) / echelle_;
    double puissance = 1;
    // Must build the same basis as Point::BaseEn. The power is multiplied before it is used: t =
    // 0.5 gives 0.5, 0.25, 0.125, less their means.
    for (Eigen::Index j = 0; j < base_; ++j)
      base[j] = (polynomial_ ? (puissance *= t) : x[j] - origines_[j]) - moyennes_[j];
    double levier = 0;
    for (Eigen::Index i = 0; i < lignes_; ++i) {
      double v = decalage_[i];
      for (Eigen::Index j = 0; j < base_; ++j) v += propage_[i][j] * base[j];
      levier += v * v;
    }
    // Base is left out because it is the same for every series; LevierMax adds it once to the
    // maximum.
    return levier;
  }

 private:
  bool polynomial_;
  double centre_, echelle_;
  Eigen::Index base_, lignes_;
  std::array<double, kMaxVariableCount> origines_{}, moyennes_{}, decalage_{};
  std::array<std::array<double, kMaxVariableCount>, kMaxVariableCount> propage_{};
};

// The largest leverage of a series of the data.
double LevierMax(const TModele& m, const TSeriesData& data) {
  const LevierSerie levier(m);
  const std::size_t series = static_cast<std::size_t>(data.SeriesCount);
  const std::size_t tranches = SliceCount(series, kSeriesParTranche);
  std::vector<double> maxima(tranches, 0);
  ParallelParts(tranches, [&](std::size_t k) {
    // The slices' maxima share a cache line: each is written once.
    const std::size_t fin = series * (k + 1) / tranches;
    double maximum = 0;
    // A slice ends where the next begins, so no series is skipped or taken twice: 10000 series in
    // 3 slices break at 3333 and 6666.
    for (std::size_t s = series * k / tranches; s < fin; ++s)
      maximum = std::max(maximum, levier(data, s));
    maxima[k] = maximum;
  });
  return static_cast<double>(m.Base) + *std::max_element(maxima.begin(), maxima.end());
}

}  // namespace

std::shared_ptr<const TModele> Modele(const Ajustement& ajustement, const Donnees& donnees,
                                      const TAjustementStat& stats, const TSeriesData& data) {
  const Plan& plan = ajustement.Colonnes();
  auto modele = std::make_shared<TModele>();
  modele->Kind = donnees.Kind;
  modele->Point = donnees.Repere();
  // A centred column's value at a point is VersBase' tau, so the coefficients' product with it
  // equals (VersBase b) . tau.
  modele->Pente = plan.VersBase * ajustement.Coefficients();
  modele->Propage = ajustement.Propage(plan.VersBase.transpose());
  // Through the origin the columns keep their means, whose share goes into Constante and Decalage.
  // Otherwise tau = 0 predicts the mean of Y with leverage 1/N, 0.05 for 20 series.
  if (plan.SansConstante) {
    modele->Constante = ajustement.Coefficients().dot(plan.Moyennes);
    modele->Decalage = ajustement.Propage(plan.Moyennes);
  } else {
    modele->Constante = donnees.MoyenneY;
    modele->Decalage = Vecteur::Zero(plan.Z.cols());
    modele->Base = 1 / Quad(static_cast<double>(donnees.Series));
  }
  modele->Ecart = stats.EcartTypeResiduel;
  modele->DDL = stats.DDL;
  modele->Minimum = donnees.Minimum;
  modele->Maximum = donnees.Maximum;
  // Comes last because it reads Point, Propage, Decalage and Base.
  if (data.SeriesCount > 0) modele->LevierMax = LevierMax(*modele, data);
  return modele;
}

std::int32_t ValeursDePrevision(const TStatistiques& stats) {
  return stats.Kind == rkPolynomial ? 1 : stats.Variables - 1;
}

TPrevision Prevoit(const TStatistiques& stats, const std::vector<double>& x, std::int32_t niveau) {
  const std::int32_t attendues = ValeursDePrevision(stats);
  if (static_cast<std::int32_t>(x.size()) != attendues)
    throw RegressionsError("La prévision demande " + IntegerText(attendues) +
                           (attendues == 1 ? " valeur" : " valeurs") + " de X");
  const TModele& m = *stats.ModeleDemande;
  TPrevision prevision;
  prevision.X = x;
  std::vector<Quad> point;
  for (double v : x) {
    // A typed 0.1 counts as one tenth, not as its nearest double, just as in the sums over the
    // data.
    const DD ecrite = ValeurEcrite(v);
    point.push_back(Quad(ecrite.Hi) + Quad(ecrite.Lo));
  }
  for (std::size_t j = 0; j < x.size(); ++j)
    if (x[j] < m.Minimum[j] || x[j] > m.Maximum[j]) prevision.Extrapolation = true;
  const Vecteur base = m.Point.BaseEn(point);
  const Quad y = m.Constante + m.Pente.dot(base);
  const Quad levier = m.Base + (m.Propage * base + m.Decalage).squaredNorm();
  // Catches points within each variable's range but away from the data, such as a low X(1) with a
  // high X(2) when the two rise together.
  if (levier > m.LevierMax * (1 + kLevierArrondi)) prevision.Extrapolation = true;

  const Quad ecartType = m.Ecart * sqrt(levier);
  // A new observation adds its own residual variance: Ecart = 2 and leverage 0.25 give 1 for the
  // fitted value and sqrt(5) here. With an exact fit both are 0 and the intervals shrink to Y.
  const Quad ecartNouvelle = sqrt(m.Ecart * m.Ecart + ecartType * ecartType);
  // Two-sided level: 95 asks for the 0.975 quantile. Boost needs DDL above 0 and a probability
  // below 1.
  const Quad quantile = boost::math::quantile(boost::math::students_t_distribution<Extended>(m.DDL),
                                              (100 + niveau) / 200.0L);
  auto garde = [](const Quad& q) { return static_cast<Extended>(Store(Ext(q))); };
  prevision.Y = garde(y);
  prevision.EcartType = garde(ecartType);
  prevision.IcInferieur = garde(y - quantile * ecartType);
  prevision.IcSuperieur = garde(y + quantile * ecartType);
  prevision.IpInferieur = garde(y - quantile * ecartNouvelle);
  prevision.IpSuperieur = garde(y + quantile * ecartNouvelle);
  return prevision;
}
