#include "stats/statistiques.h"

#include <Eigen/Dense>
#include <algorithm>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

#include "data/number_text.h"
#include "data/parallel.h"

namespace {

using Matrice = Eigen::Matrix<Extended, Eigen::Dynamic, Eigen::Dynamic>;
using Vecteur = Eigen::Matrix<Extended, Eigen::Dynamic, 1>;

// The series are taken a block at a time. Each block gives its own sums and its own
// triangular factor, joined afterwards in the data set's order, so that the results do not
// depend on the number of cores.
constexpr std::size_t kSeriesParBloc = 4096;
// A variable whose share of variance left by the equation's variables is below this lies in
// them up to the rounding of its values: entering it cannot be measured.
constexpr Extended kColineaire = 1e-24L;
constexpr std::int32_t kChiffresMax = 15;

// The values of the data set, series after series.
class Valeurs {
 public:
  explicit Valeurs(const TSeriesData& data)
      : series_(static_cast<std::size_t>(data.SeriesCount)),
        n_(data.VariableCount),
        valeurs_(series_ * n_) {
    ParallelSlices(series_, kSeriesParBloc, [&](std::size_t debut, std::size_t fin) {
      for (std::size_t s = debut; s < fin; ++s)
        for (int j = 0; j < n_; ++j)
          valeurs_[s * n_ + j] = data.Number(static_cast<std::int32_t>(s), j);
    });
  }
  std::size_t Series() const { return series_; }
  int Variables() const { return n_; }
  std::size_t Blocs() const { return (series_ + kSeriesParBloc - 1) / kSeriesParBloc; }
  double operator()(std::size_t s, int j) const { return valeurs_[s * n_ + j]; }

  // Runs work(bloc, first series, series count) for every block, on every core.
  template <class Travail>
  void ParBloc(Travail travail) const {
    ParallelSlices(Blocs(), 1, [&](std::size_t debut, std::size_t fin) {
      for (std::size_t b = debut; b < fin; ++b) {
        const std::size_t premiere = b * kSeriesParBloc;
        travail(b, premiere, std::min(kSeriesParBloc, series_ - premiere));
      }
    });
  }

 private:
  std::size_t series_;
  int n_;
  std::vector<double> valeurs_;
};

// Sum over the series of terme(series, j), for every variable j.
template <class Terme>
Vecteur Somme(const Valeurs& valeurs, Terme terme) {
  const int n = valeurs.Variables();
  std::vector<Vecteur> parties(valeurs.Blocs(), Vecteur::Zero(n));
  valeurs.ParBloc([&](std::size_t b, std::size_t premiere, std::size_t nombre) {
    for (std::size_t s = premiere; s < premiere + nombre; ++s)
      for (int j = 0; j < n; ++j) parties[b](j) += terme(s, j);
  });
  Vecteur somme = Vecteur::Zero(n);
  for (const Vecteur& partie : parties) somme += partie;
  return somme;
}

// Means in two passes: the mean, then the mean of the deviations from it.
Vecteur Moyennes(const Valeurs& valeurs) {
  const Extended series = static_cast<Extended>(valeurs.Series());
  Vecteur moyennes =
      Somme(valeurs, [&](std::size_t s, int j) { return static_cast<Extended>(valeurs(s, j)); }) /
      series;
  moyennes +=
      Somme(valeurs, [&](std::size_t s,
                         int j) { return static_cast<Extended>(valeurs(s, j)) - moyennes(j); }) /
      series;
  return moyennes;
}

// The n x n upper triangle R of a Householder QR of a, zero below and, for fewer than n rows,
// in the rows a lacks.
Matrice Triangle(const Matrice& a) {
  const Eigen::Index n = a.cols(), lignes = std::min(a.rows(), n);
  const Eigen::HouseholderQR<Matrice> qr(a);
  Matrice r = Matrice::Zero(n, n);
  r.topRows(lignes) = qr.matrixQR().topRows(lignes).triangularView<Eigen::Upper>();
  return r;
}

// R of the centred data, Y as its last column: every least-squares question on the data has
// the same answer on R, whose columns have the lengths and angles of the centred columns.
Matrice TriangleCentre(const Valeurs& valeurs, const Vecteur& moyennes) {
  const int n = valeurs.Variables();
  std::vector<Matrice> parties(valeurs.Blocs());
  valeurs.ParBloc([&](std::size_t b, std::size_t premiere, std::size_t nombre) {
    Matrice bloc(static_cast<Eigen::Index>(nombre), n);
    for (std::size_t s = 0; s < nombre; ++s)
      for (int j = 0; j < n; ++j)
        bloc(static_cast<Eigen::Index>(s), j) =
            static_cast<Extended>(valeurs(premiere + s, j)) - moyennes(j);
    parties[b] = Triangle(bloc);
  });
  Matrice empile(static_cast<Eigen::Index>(parties.size()) * n, n);
  for (std::size_t b = 0; b < parties.size(); ++b)
    empile.middleRows(static_cast<Eigen::Index>(b) * n, n) = parties[b];
  return Triangle(empile);
}

// The equation's members, read as the report reads them.
std::vector<std::int32_t> Membres(const TEtatCalcul& state, std::int32_t n, bool membre) {
  std::vector<std::int32_t> variables;
  for (std::int32_t i = 1; i <= n - 1; ++i)
    if ((state.Coef[i] != 0 || state.ErrCoef[i] != 0) == membre) variables.push_back(i);
  return variables;
}

// The powers a brute analysis passed over: below the highest power it pivoted, and, when it
// ran out of powers before its limit, those up to the limit.
std::vector<std::int32_t> PuissancesEcartees(const TEtatCalcul& state,
                                             const std::vector<std::int32_t>& membres,
                                             std::int32_t n) {
  std::vector<bool> pivotee(n, false);
  for (std::int32_t k : membres) pivotee[k] = true;
  // A pivot that left no degree of freedom entered the matrix but not the equation.
  if (state.DDL == 0 && state.VarPivot > 0) pivotee[state.VarPivot] = true;
  std::int32_t atteinte = 0;
  for (std::int32_t k = 1; k < n; ++k)
    if (pivotee[k]) atteinte = k;
  std::vector<std::int32_t> ecartees;
  for (std::int32_t k = 1; k < n; ++k)
    if (!pivotee[k] &&
        (k < atteinte || (state.DegreLimite && k <= state.DegreMax && state.DDL > 0)))
      ecartees.push_back(k);
  return ecartees;
}

// The relative difference between the reported and the accurate coefficient.
Extended EcartRelatif(double rapport, Extended juste) {
  if (juste == 0) return rapport == 0 ? 0 : 1;
  return std::fabs(static_cast<Extended>(rapport) - juste) / std::fabs(juste);
}

void Accord(TStatistiques& stats) {
  stats.EcartRelatifMax = EcartRelatif(stats.Constante.Rapport, stats.Constante.Valeur);
  stats.VariableMoinsJuste = 0;
  for (const TCoefficientStat& c : stats.DansEquation) {
    const Extended ecart = EcartRelatif(c.Rapport, c.Valeur);
    if (ecart > stats.EcartRelatifMax) {
      stats.EcartRelatifMax = ecart;
      stats.VariableMoinsJuste = c.Variable;
    }
  }
  stats.ChiffresAccord =
      stats.EcartRelatifMax == 0
          ? kChiffresMax
          : static_cast<std::int32_t>(std::clamp(std::floor(-std::log10(stats.EcartRelatifMax)),
                                                 0.0L, static_cast<Extended>(kChiffresMax)));
}

// Column k - 1 of R scaled to unit length; a constant variable has none.
Vecteur ColonneReduite(const Matrice& r, const Vecteur& longueurs, std::int32_t k) {
  if (longueurs(k - 1) == 0) throw ZeroDivideError();
  return r.col(k - 1) / longueurs(k - 1);
}

// The fit of Y on some of the columns of R, scaled to unit length.
class Ajustement {
 public:
  Ajustement(const Matrice& r, const Vecteur& longueurs, const std::vector<std::int32_t>& membres)
      : x_(r.rows(), static_cast<Eigen::Index>(membres.size())), y_(r.col(r.cols() - 1)) {
    for (std::size_t c = 0; c < membres.size(); ++c)
      x_.col(static_cast<Eigen::Index>(c)) = ColonneReduite(r, longueurs, membres[c]);
    if (x_.cols() > 0) {
      qr_.compute(x_);
      if (qr_.rank() < x_.cols())
        throw RegressionsError(
            "Les variables de l'équation sont liées dans les données : leurs coefficients ne "
            "sont pas déterminés");
    }
    coefficients_ = Resout(y_);
    residus_ = y_ - x_ * coefficients_;
  }

  std::int32_t Variables() const { return static_cast<std::int32_t>(x_.cols()); }
  // The coefficients of the scaled columns.
  const Vecteur& Coefficients() const { return coefficients_; }
  const Vecteur& Residus() const { return residus_; }
  Extended SommeResiduelle() const { return residus_.squaredNorm(); }
  Extended SommeExpliquee() const { return (y_ - residus_).squaredNorm(); }

  // (X'X)^-1 of the scaled columns.
  Matrice Inverse() const {
    const Eigen::Index p = x_.cols();
    if (p == 0) return Matrice(0, 0);
    const Matrice inverseR = qr_.matrixR().topLeftCorner(p, p).triangularView<Eigen::Upper>().solve(
        Matrice::Identity(p, p));
    return qr_.colsPermutation() * (inverseR * inverseR.transpose()) *
           qr_.colsPermutation().transpose();
  }

  // Ratio of the largest to the smallest singular value of the scaled columns.
  Extended Conditionnement() const {
    const Vecteur valeurs = Eigen::JacobiSVD<Matrice>(x_).singularValues();
    return Divide(valeurs(0), valeurs(valeurs.size() - 1));
  }

  // The part of the scaled column v that the columns do not explain.
  Vecteur Reste(const Vecteur& v) const { return v - x_ * Resout(v); }

 private:
  Vecteur Resout(const Vecteur& v) const {
    return x_.cols() > 0 ? Vecteur(qr_.solve(v)) : Vecteur::Zero(0);
  }

  Matrice x_;
  Vecteur y_;
  Eigen::ColPivHouseholderQR<Matrice> qr_;
  Vecteur coefficients_;
  Vecteur residus_;
};

// What the fit is worth as a whole: residual deviation, R², the overall F.
void TestGlobal(TStatistiques& stats, const Ajustement& ajustement) {
  const Extended sce = ajustement.SommeResiduelle(), scr = ajustement.SommeExpliquee();
  const Extended ddl = stats.DDL, series = static_cast<Extended>(stats.Series);
  const Extended variance = Divide(sce, ddl);
  stats.EcartTypeResiduel = SquareRoot(variance);
  stats.R2 = Divide(scr, scr + sce);
  stats.R2Ajuste = 1 - Divide((1 - stats.R2) * (series - 1), ddl);
  const std::int32_t p = ajustement.Variables();
  if (p == 0) return;
  const boost::math::fisher_f_distribution<Extended> loi(p, ddl);
  const Extended f = Divide(Divide(scr, p), variance);
  stats.F = TTestF{f, p, stats.DDL, boost::math::cdf(boost::math::complement(loi, f))};
}

// The coefficients in the data's units, B0 from the means, each with its test and interval.
void Coefficients(TStatistiques& stats, const Ajustement& ajustement, const Vecteur& moyennes,
                  const Vecteur& longueurs, const std::vector<std::int32_t>& membres,
                  const TEtatCalcul& state) {
  const boost::math::students_t_distribution<Extended> loi(stats.DDL);
  const Extended quantile = boost::math::quantile(loi, 0.975L);
  const Extended variance = stats.EcartTypeResiduel * stats.EcartTypeResiduel;
  auto coefficient = [&](std::int32_t variable, Extended valeur, Extended varianceCoef) {
    TCoefficientStat c;
    c.Variable = variable;
    c.Valeur = valeur;
    c.EcartType = SquareRoot(varianceCoef);
    c.T = Divide(valeur, c.EcartType);
    c.ProbabiliteT = 2 * boost::math::cdf(boost::math::complement(loi, std::fabs(c.T)));
    c.Inferieur = valeur - quantile * c.EcartType;
    c.Superieur = valeur + quantile * c.EcartType;
    c.Rapport = state.Coef[variable];
    return c;
  };
  const Matrice inverse = ajustement.Inverse();
  const Eigen::Index p = static_cast<Eigen::Index>(membres.size());
  Vecteur moyennesReduites(p);
  Extended constante = moyennes(moyennes.size() - 1);
  for (Eigen::Index c = 0; c < p; ++c) {
    const Eigen::Index j = membres[c] - 1;
    const Extended valeur = ajustement.Coefficients()(c) / longueurs(j);
    stats.DansEquation.push_back(
        coefficient(membres[c], valeur, variance * inverse(c, c) / (longueurs(j) * longueurs(j))));
    constante -= valeur * moyennes(j);
    moyennesReduites(c) = moyennes(j) / longueurs(j);
  }
  const Extended levier = p > 0 ? moyennesReduites.dot(inverse * moyennesReduites) : 0;
  stats.Constante =
      coefficient(0, constante, variance * (1 / static_cast<Extended>(stats.Series) + levier));
}

// What entering a variable left out would give.
TCandidatStat Candidat(const TStatistiques& stats, const Ajustement& ajustement,
                       const Vecteur& colonne, std::int32_t variable) {
  TCandidatStat candidat;
  candidat.Variable = variable;
  const Vecteur reste = ajustement.Reste(colonne);
  candidat.Tolerance = reste.squaredNorm();
  if (stats.DDL <= 1 || candidat.Tolerance <= kColineaire) return candidat;
  const Extended projection = reste.dot(ajustement.Residus()) / candidat.Tolerance;
  const Extended reduction = projection * projection * candidat.Tolerance;
  const Extended sceAvec = (ajustement.Residus() - projection * reste).squaredNorm();
  if (sceAvec == 0) return candidat;
  const Extended ddl = stats.DDL - 1;
  candidat.FIntroduction = reduction / (sceAvec / ddl);
  candidat.ProbabiliteF = boost::math::cdf(boost::math::complement(
      boost::math::fisher_f_distribution<Extended>(1, ddl), *candidat.FIntroduction));
  return candidat;
}

}  // namespace

TStatistiques CalculStatistiques(const TSeriesData& data, const TEtatCalcul& state) {
  const std::int32_t n = data.VariableCount;
  TStatistiques stats;
  stats.ModeBrut = state.ModeBrut;
  stats.Series = data.SeriesCount;
  const std::vector<std::int32_t> membres = Membres(state, n, true);
  stats.DDL = data.SeriesCount - static_cast<std::int32_t>(membres.size()) - 1;
  if (stats.DDL < 1)
    throw RegressionsError("Il faut plus de séries que de variables dans l'équation plus une");

  const Valeurs valeurs(data);
  const Vecteur moyennes = Moyennes(valeurs);
  const Matrice r = TriangleCentre(valeurs, moyennes);
  const Vecteur longueurs = r.colwise().norm().transpose();
  const Ajustement ajustement(r, longueurs, membres);
  TestGlobal(stats, ajustement);
  Coefficients(stats, ajustement, moyennes, longueurs, membres, state);
  Accord(stats);
  if (!membres.empty()) stats.Conditionnement = ajustement.Conditionnement();
  for (std::int32_t k : Membres(state, n, false))
    stats.HorsEquation.push_back(Candidat(stats, ajustement, ColonneReduite(r, longueurs, k), k));
  if (data.Kind == rkPolynomial && state.ModeBrut)
    stats.PuissancesEcartees = PuissancesEcartees(state, membres, n);
  return stats;
}
