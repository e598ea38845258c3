#include "stats/statistiques.h"

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/multiprecision/eigen.hpp>
#include <boost/multiprecision/float128.hpp>
#include <cfloat>
#include <cmath>
#include <exception>

#include "data/number_text.h"
#include "data/parallel.h"

namespace {

// The solve works in quadruple precision (113-bit mantissa): on the powers of X over a narrow
// range, the centred and scaled columns reach condition numbers of 1E10, whose square the
// least-squares error carries; 34 digits leave more than 9 of them exact.
using Quad = boost::multiprecision::float128;
using Matrice = Eigen::Matrix<Quad, Eigen::Dynamic, Eigen::Dynamic>;
using Vecteur = Eigen::Matrix<Quad, Eigen::Dynamic, 1>;

// The series are taken a block at a time. Each block gives its own count, means, extent and
// triangular factor, joined afterwards in the data set's order, so that the results do not
// depend on the number of cores.
constexpr std::size_t kSeriesParBloc = 4096;
// A variable whose share of variance left by the equation's variables is below this lies in
// them up to the rounding of its values: entering it cannot be measured.
constexpr Extended kColineaire = 1e-24L;
// A scaled column whose part that the columns before it leave unexplained is shorter than this
// is made of them up to the rounding of its 15-digit texts.
const Quad kDependante = 1e-13;
// Residuals shorter than this share of Y are those of rounding its values to doubles and to
// texts of 15 digits: the fit is exact.
constexpr double kArrondiDonnees = 8 * DBL_EPSILON;
constexpr std::int32_t kChiffresMax = 15;

Extended Ext(const Quad& q) { return static_cast<Extended>(q); }

// The values of the data set, series after series, read where the data set holds them.
class Valeurs {
 public:
  explicit Valeurs(const TSeriesData& data)
      : series_(static_cast<std::size_t>(data.SeriesCount)),
        n_(data.VariableCount),
        valeurs_(data.Values.data()) {
    if (!data.Values.BadValues().empty())
      std::rethrow_exception(data.Values.BadValues().front().Error);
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
  const double* valeurs_;
};

template <class T>
using MatriceDe = Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic>;
template <class T>
using VecteurDe = Eigen::Matrix<T, Eigen::Dynamic, 1>;

// The rows one reflection pass takes: many enough that the rows of R, updated once a chunk,
// gather little rounding, few enough that the working columns stay in the cache.
constexpr std::size_t kLignesParMorceau = 512;

// The working columns of a chunk of rows, each of kLignesParMorceau values.
template <class T>
class Morceau {
 public:
  class Colonne {
   public:
    T operator[](std::size_t i) const { return valeurs_[i]; }
    void Pose(std::size_t i, const T& x) { valeurs_[i] = x; }

   private:
    friend class Morceau;
    explicit Colonne(T* valeurs) : valeurs_(valeurs) {}
    T* valeurs_;
  };

  explicit Morceau(int colonnes)
      : valeurs_(static_cast<std::size_t>(colonnes) * kLignesParMorceau) {}
  Colonne operator()(int j) {
    return Colonne(valeurs_.data() + static_cast<std::size_t>(j) * kLignesParMorceau);
  }

 private:
  std::vector<T> valeurs_;
};

// A long double is kept as two doubles, its leading 53 bits and the rest (11 bits at most),
// which the x87 reads and writes several times faster than its 80-bit format. That is exact
// for values from 2^-969 to the largest double, and leaves an error of 2^-1074 at most below:
// the values of a data set the calculation takes lie well inside, their squares being doubles.
// (Where long double is another format, it is kept as it is.)
#if LDBL_MANT_DIG == 64
template <>
class Morceau<long double> {
 public:
  class Colonne {
   public:
    long double operator[](std::size_t i) const {
      return static_cast<long double>(tetes_[i]) + tetes_[kLignesParMorceau + i];
    }
    void Pose(std::size_t i, long double x) {
      const double tete = static_cast<double>(x);
      tetes_[i] = tete;
      tetes_[kLignesParMorceau + i] = static_cast<double>(x - tete);
    }

   private:
    friend class Morceau;
    explicit Colonne(double* tetes) : tetes_(tetes) {}
    double* tetes_;
  };

  explicit Morceau(int colonnes)
      : valeurs_(2 * static_cast<std::size_t>(colonnes) * kLignesParMorceau) {}
  Colonne operator()(int j) {
    return Colonne(valeurs_.data() + 2 * static_cast<std::size_t>(j) * kLignesParMorceau);
  }

 private:
  std::vector<double> valeurs_;
};
#endif

// The upper triangle R of a Householder QR of rows given a chunk at a time: after each chunk,
// R'R is the Gram matrix of every row given so far. The reflection of column k works on row k
// of R and the chunk's rows, and leaves the other rows of R as they are.
template <class T>
class Triangulation {
 public:
  explicit Triangulation(int colonnes)
      : n_(colonnes), r_(static_cast<std::size_t>(colonnes) * colonnes, T(0)), morceau_(colonnes) {}

  // Folds in lignes rows (at most kLignesParMorceau), whose value in column j is valeur(i, j).
  // Each pass over a column applies one reflection and takes its product with the column of
  // the next.
  template <class Valeur>
  void Ajoute(std::size_t lignes, Valeur valeur) {
    using std::sqrt;
    // The chunk's part of the column of step k: its square norm, and its products with the
    // columns after it.
    T carre = 0;
    std::array<T, kMaxVariableCount> produits{};
    {
      auto x = morceau_(0);
      for (std::size_t i = 0; i < lignes; ++i) {
        const T v = valeur(i, 0);
        x.Pose(i, v);
        carre += v * v;
      }
      for (int j = 1; j < n_; ++j) {
        auto a = morceau_(j);
        T produit = 0;
        for (std::size_t i = 0; i < lignes; ++i) {
          const T v = valeur(i, j);
          a.Pose(i, v);
          produit += v * x[i];
        }
        produits[j] = produit;
      }
    }
    for (int k = 0; k < n_; ++k) {
      // The reflection I - u u' / (beta (beta - alpha)), u = (alpha - beta, x), that takes
      // (alpha, x) to (beta, 0); none when x is zero.
      T& alpha = r(k, k);
      T u0 = 0, echelle = 0;
      if (carre != 0) {
        const T norme = sqrt(alpha * alpha + carre);
        const T beta = alpha > 0 ? T(-norme) : norme;
        u0 = alpha - beta;
        echelle = 1 / (beta * (beta - alpha));
        alpha = beta;
      }
      if (k + 1 == n_) break;
      // Its coefficient on column j, whose row k of R it updates.
      auto coefficient = [&](int j) {
        T& rkj = r(k, j);
        const T f = (u0 * rkj + produits[j]) * echelle;
        rkj -= f * u0;
        return f;
      };
      const auto x = morceau_(k);
      auto y = morceau_(k + 1);
      const T f = coefficient(k + 1);
      T s = 0;
      for (std::size_t i = 0; i < lignes; ++i) {
        const T v = y[i] - f * x[i];
        y.Pose(i, v);
        s += v * v;
      }
      carre = s;
      for (int j = k + 2; j < n_; ++j) {
        auto a = morceau_(j);
        const T g = coefficient(j);
        T produit = 0;
        for (std::size_t i = 0; i < lignes; ++i) {
          const T v = a[i] - g * x[i];
          a.Pose(i, v);
          produit += v * y[i];
        }
        produits[j] = produit;
      }
    }
  }

  MatriceDe<T> Facteur() const { return Eigen::Map<const MatriceDe<T>>(r_.data(), n_, n_); }

 private:
  T& r(int i, int j) { return r_[static_cast<std::size_t>(j) * n_ + i]; }

  int n_;
  std::vector<T> r_;  // column-major
  Morceau<T> morceau_;
};

// What a block of series gives: its count, its means and extent, and R of its rows centred on
// its own means.
template <class T>
struct Bloc {
  std::size_t Series = 0;
  VecteurDe<T> Moyennes;
  std::vector<double> Minimum, Maximum;
  MatriceDe<T> R;
};

template <class T>
Bloc<T> ResumeBloc(const Valeurs& valeurs, std::size_t premiere, std::size_t nombre) {
  const int n = valeurs.Variables();
  Bloc<T> bloc;
  bloc.Series = nombre;
  std::array<double, kMaxVariableCount> minimum, maximum, somme{};
  minimum.fill(std::numeric_limits<double>::infinity());
  maximum.fill(-std::numeric_limits<double>::infinity());
  for (std::size_t s = premiere; s < premiere + nombre; ++s)
    for (int j = 0; j < n; ++j) {
      const double v = valeurs(s, j);
      minimum[j] = std::min(minimum[j], v);
      maximum[j] = std::max(maximum[j], v);
      somme[j] += v;
    }
  bloc.Minimum.assign(minimum.begin(), minimum.begin() + n);
  bloc.Maximum.assign(maximum.begin(), maximum.begin() + n);
  // The mean in two passes: the mean, then the mean of the deviations from it, which the first
  // one's rounding leaves centred.
  const T series = static_cast<double>(nombre);
  bloc.Moyennes.resize(n);
  for (int j = 0; j < n; ++j) {
    const T moyenne = T(somme[j]) / series;
    T pairs = 0, impairs = 0;
    std::size_t s = premiere;
    for (; s + 1 < premiere + nombre; s += 2) {
      pairs += T(valeurs(s, j)) - moyenne;
      impairs += T(valeurs(s + 1, j)) - moyenne;
    }
    if (s < premiere + nombre) pairs += T(valeurs(s, j)) - moyenne;
    bloc.Moyennes(j) = moyenne + (pairs + impairs) / series;
  }
  Triangulation<T> triangulation(n);
  for (std::size_t debut = 0; debut < nombre; debut += kLignesParMorceau) {
    const std::size_t serie = premiere + debut;
    triangulation.Ajoute(std::min(kLignesParMorceau, nombre - debut), [&](std::size_t i, int j) {
      return T(valeurs(serie + i, j)) - bloc.Moyennes(j);
    });
  }
  bloc.R = triangulation.Facteur();
  return bloc;
}

// What the solve takes of the data: its means, R of the centred data (Y as its last column)
// and its extent.
template <class T>
struct Resume {
  VecteurDe<T> Moyennes;
  MatriceDe<T> R;
  std::vector<double> Minimum, Maximum;
};

// The summary of the data from its blocks, taken in the data set's order. The mean is that of the
// blocks' means, plus the mean of their differences from it. R is that of the stack of the blocks'
// factors, each followed by the row sqrt(n_b) (mean_b - mean): the Gram matrix of the block's rows
// centred on the mean. Every least-squares question on the data has the same answer on R, whose
// columns have the lengths and angles of the centred columns.
template <class T>
Resume<T> ResumeDonnees(const Valeurs& valeurs) {
  using std::sqrt;
  const int n = valeurs.Variables();
  std::vector<Bloc<T>> blocs(valeurs.Blocs());
  valeurs.ParBloc([&](std::size_t b, std::size_t premiere, std::size_t nombre) {
    blocs[b] = ResumeBloc<T>(valeurs, premiere, nombre);
  });
  Resume<T> resume;
  const T series = static_cast<double>(valeurs.Series());
  resume.Moyennes = VecteurDe<T>::Zero(n);
  for (const Bloc<T>& bloc : blocs)
    resume.Moyennes += bloc.Moyennes * T(static_cast<double>(bloc.Series));
  resume.Moyennes /= series;
  VecteurDe<T> correction = VecteurDe<T>::Zero(n);
  for (const Bloc<T>& bloc : blocs)
    correction += (bloc.Moyennes - resume.Moyennes) * T(static_cast<double>(bloc.Series));
  resume.Moyennes += correction / series;

  const std::size_t parBloc = static_cast<std::size_t>(n) + 1;
  MatriceDe<T> ecarts(n, static_cast<Eigen::Index>(blocs.size()));  // sqrt(n_b) (mean_b - mean)
  for (std::size_t b = 0; b < blocs.size(); ++b)
    ecarts.col(static_cast<Eigen::Index>(b)) =
        (blocs[b].Moyennes - resume.Moyennes) * sqrt(T(static_cast<double>(blocs[b].Series)));
  Triangulation<T> triangulation(n);
  const std::size_t lignes = blocs.size() * parBloc;
  for (std::size_t debut = 0; debut < lignes; debut += kLignesParMorceau)
    triangulation.Ajoute(std::min(kLignesParMorceau, lignes - debut), [&](std::size_t i, int j) {
      const std::size_t ligne = debut + i, b = ligne / parBloc, q = ligne % parBloc;
      const Eigen::Index c = static_cast<Eigen::Index>(b);
      return q < static_cast<std::size_t>(n) ? blocs[b].R(static_cast<Eigen::Index>(q), j)
                                             : ecarts(j, c);
    });
  resume.R = triangulation.Facteur();
  resume.Minimum = blocs.front().Minimum;
  resume.Maximum = blocs.front().Maximum;
  for (const Bloc<T>& bloc : blocs)
    for (int j = 0; j < n; ++j) {
      resume.Minimum[j] = std::min(resume.Minimum[j], bloc.Minimum[j]);
      resume.Maximum[j] = std::max(resume.Maximum[j], bloc.Maximum[j]);
    }
  return resume;
}

// Whether R and the means taken in long double (64-bit mantissa) leave the fits on the columns
// (and Y) all the digits they need. The centring and the QR give each centred column a relative
// error of about eps (1 + |mean| / spread); the least-squares answers carry it times up to the
// square of the scaled columns' condition number. Asking that product to stay below 1E-12 leaves
// a factor of 100 for the growth of the rounding over the columns and the join of the blocks
// and still more than 9 exact digits.
bool EtenduSuffit(const MatriceDe<Extended>& r, const VecteurDe<Extended>& moyennes,
                  std::int64_t series, const std::vector<std::int32_t>& colonnes) {
  const Eigen::Index y = r.cols() - 1;
  const Extended racine = std::sqrt(static_cast<Extended>(series));
  auto centrage = [&](Eigen::Index j) {
    return 1 + std::fabs(moyennes(j)) * racine / r.col(j).norm();
  };
  Extended facteur = centrage(y);
  MatriceDe<Extended> reduites(r.rows(), static_cast<Eigen::Index>(colonnes.size()));
  for (std::size_t c = 0; c < colonnes.size(); ++c) {
    const Eigen::Index j = colonnes[c] - 1;
    if (r.col(j).norm() == 0) return false;
    facteur = std::max(facteur, centrage(j));
    reduites.col(static_cast<Eigen::Index>(c)) = r.col(j) / r.col(j).norm();
  }
  Extended conditionnement = 1;
  if (!colonnes.empty()) {
    const VecteurDe<Extended> valeurs =
        Eigen::JacobiSVD<MatriceDe<Extended>>(reduites).singularValues();
    if (valeurs(valeurs.size() - 1) == 0) return false;
    conditionnement = valeurs(0) / valeurs(valeurs.size() - 1);
  }
  return conditionnement * conditionnement * facteur * LDBL_EPSILON < 1e-12L;
}

// What the solve knows of the data: R, the columns' lengths, means and extent.
struct Donnees {
  std::int64_t Series = 0;
  Vecteur Moyennes;
  Matrice R;
  Vecteur Longueurs;  // of the centred columns
  Vecteur Brutes;     // of the columns as stored
  std::vector<double> Minimum, Maximum;

  // colonnes: the variables the fits will take.
  Donnees(const Valeurs& valeurs, const std::vector<std::int32_t>& colonnes,
          TPrecisionFacteur precision)
      : Series(static_cast<std::int64_t>(valeurs.Series())) {
    if (precision != TPrecisionFacteur::Quadruple) {
      const Resume<Extended> etendu = ResumeDonnees<Extended>(valeurs);
      if (precision == TPrecisionFacteur::Etendue ||
          EtenduSuffit(etendu.R, etendu.Moyennes, Series, colonnes)) {
        Moyennes = etendu.Moyennes.cast<Quad>();
        R = etendu.R.cast<Quad>();
        Minimum = etendu.Minimum;
        Maximum = etendu.Maximum;
      }
    }
    if (R.size() == 0) {
      Resume<Quad> quadruple = ResumeDonnees<Quad>(valeurs);
      Moyennes = std::move(quadruple.Moyennes);
      R = std::move(quadruple.R);
      Minimum = std::move(quadruple.Minimum);
      Maximum = std::move(quadruple.Maximum);
    }
    Longueurs = R.colwise().norm().transpose();
    Brutes = (Longueurs.array().square() + static_cast<double>(Series) * Moyennes.array().square())
                 .sqrt();
  }
  Eigen::Index Y() const { return R.cols() - 1; }
};

// The equation's members, read as the report reads them.
std::vector<std::int32_t> Membres(const TEtatCalcul& state, std::int32_t n, bool membre) {
  std::vector<std::int32_t> variables;
  for (std::int32_t i = 1; i <= n - 1; ++i)
    if ((state.Coef[i] != 0 || state.ErrCoef[i] != 0) == membre) variables.push_back(i);
  return variables;
}

// A brute analysis asks for every variable in order up to its limit, and no more than leave
// one degree of freedom (the analysis itself stops there); an optimised one for what it kept.
std::vector<std::int32_t> Demandees(const TEtatCalcul& state, std::int32_t n, std::int64_t series,
                                    const std::vector<std::int32_t>& membres) {
  if (!state.ModeBrut) return membres;
  std::int64_t haut = std::min<std::int64_t>(n - 1, series - 2);
  if (state.DegreLimite) haut = std::min<std::int64_t>(haut, state.DegreMax);
  std::vector<std::int32_t> demandees;
  for (std::int32_t k = 1; k <= haut; ++k) demandees.push_back(k);
  return demandees;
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
Vecteur ColonneReduite(const Donnees& donnees, std::int32_t k) {
  if (donnees.Longueurs(k - 1) == 0) throw ZeroDivideError();
  return donnees.R.col(k - 1) / donnees.Longueurs(k - 1);
}

// The fit of Y on some of the columns of R, scaled to unit length.
class Ajustement {
 public:
  Ajustement(const Donnees& donnees, const std::vector<std::int32_t>& membres)
      : x_(donnees.R.rows(), static_cast<Eigen::Index>(membres.size())),
        y_(donnees.R.col(donnees.Y())) {
    for (std::size_t c = 0; c < membres.size(); ++c)
      x_.col(static_cast<Eigen::Index>(c)) = ColonneReduite(donnees, membres[c]);
    if (x_.cols() > 0) {
      qr_.setThreshold(kDependante);
      qr_.compute(x_);
    }
    coefficients_ = Resout(y_);
    residus_ = y_ - x_ * coefficients_;
  }

  std::int32_t Variables() const { return static_cast<std::int32_t>(x_.cols()); }
  // The positions among the members of the columns that the others reproduce.
  std::vector<Eigen::Index> Dependantes() const {
    std::vector<Eigen::Index> positions;
    for (Eigen::Index k = x_.cols() > 0 ? qr_.rank() : 0; k < x_.cols(); ++k)
      positions.push_back(qr_.colsPermutation().indices()(k));
    std::sort(positions.begin(), positions.end());
    return positions;
  }
  // The coefficients of the scaled columns.
  const Vecteur& Coefficients() const { return coefficients_; }
  const Vecteur& Residus() const { return residus_; }
  Quad SommeResiduelle() const { return residus_.squaredNorm(); }
  Quad SommeExpliquee() const { return (y_ - residus_).squaredNorm(); }

  // (X'X)^-1 of the scaled columns.
  Matrice Inverse() const {
    const Eigen::Index p = x_.cols();
    if (p == 0) return Matrice(0, 0);
    const Matrice inverseR =
        Facteur().triangularView<Eigen::Upper>().solve(Matrice::Identity(p, p));
    return qr_.colsPermutation() * (inverseR * inverseR.transpose()) *
           qr_.colsPermutation().transpose();
  }
  // R of the scaled columns taken in the order of Ordre().
  Matrice Facteur() const {
    const Eigen::Index p = x_.cols();
    return qr_.matrixR().topLeftCorner(p, p).triangularView<Eigen::Upper>();
  }
  std::vector<Eigen::Index> Ordre() const {
    const auto& indices = qr_.colsPermutation().indices();
    return {indices.data(), indices.data() + indices.size()};
  }

  // Ratio of the largest to the smallest singular value of the scaled columns.
  Quad Conditionnement() const {
    const Vecteur valeurs = Eigen::JacobiSVD<Matrice>(x_).singularValues();
    return valeurs(0) / valeurs(valeurs.size() - 1);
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

// The coefficients of the fit in the data's units.
Vecteur CoefficientsDonnees(const Ajustement& ajustement, const Donnees& donnees,
                            const std::vector<std::int32_t>& membres) {
  Vecteur valeurs(static_cast<Eigen::Index>(membres.size()));
  for (std::size_t c = 0; c < membres.size(); ++c)
    valeurs(static_cast<Eigen::Index>(c)) =
        ajustement.Coefficients()(static_cast<Eigen::Index>(c)) / donnees.Longueurs(membres[c] - 1);
  return valeurs;
}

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

std::vector<std::int32_t> Manquantes(const std::vector<std::int32_t>& demandees,
                                     const std::vector<std::int32_t>& membres) {
  std::vector<std::int32_t> manquantes;
  std::set_difference(demandees.begin(), demandees.end(), membres.begin(), membres.end(),
                      std::back_inserter(manquantes));
  return manquantes;
}

}  // namespace

struct TModele {
  RegressionKind Kind = rkPolynomial;
  std::vector<std::int32_t> Membres;
  Vecteur Moyennes, Longueurs, Coefficients;  // of the members
  Quad MoyenneY;
  Matrice Facteur;  // R of the members' scaled columns, in the order of Ordre
  std::vector<Eigen::Index> Ordre;
  Quad Ecart;  // residual standard deviation, 0 for an exact fit
  std::int64_t Series = 0;
  std::int32_t DDL = 0;
  std::vector<double> Minimum, Maximum;  // of every variable
};

namespace {

std::shared_ptr<const TModele> Modele(const Ajustement& ajustement, const Donnees& donnees,
                                      const std::vector<std::int32_t>& membres,
                                      const TAjustementStat& stats, RegressionKind kind) {
  auto modele = std::make_shared<TModele>();
  const Eigen::Index p = static_cast<Eigen::Index>(membres.size());
  modele->Kind = kind;
  modele->Membres = membres;
  modele->Moyennes.resize(p);
  modele->Longueurs.resize(p);
  for (Eigen::Index c = 0; c < p; ++c) {
    modele->Moyennes(c) = donnees.Moyennes(membres[c] - 1);
    modele->Longueurs(c) = donnees.Longueurs(membres[c] - 1);
  }
  modele->Coefficients = CoefficientsDonnees(ajustement, donnees, membres);
  modele->MoyenneY = donnees.Moyennes(donnees.Y());
  if (p > 0) {
    modele->Facteur = ajustement.Facteur();
    modele->Ordre = ajustement.Ordre();
  }
  modele->Ecart = stats.EcartTypeResiduel;
  modele->Series = stats.Series;
  modele->DDL = stats.DDL;
  modele->Minimum = donnees.Minimum;
  modele->Maximum = donnees.Maximum;
  return modele;
}

// The requested fit: its columns that the others reproduce are named and left out.
void AjusteDemande(TStatistiques& stats, const Donnees& donnees, const TEtatCalcul& state) {
  std::vector<std::int32_t> membres = stats.VariablesDemandees;
  std::vector<std::int32_t> dependantes;
  for (;;) {
    const Ajustement ajustement(donnees, membres);
    const std::vector<Eigen::Index> positions = ajustement.Dependantes();
    if (positions.empty()) {
      stats.Demande = Statistiques(ajustement, donnees, membres, state);
      stats.Demande.Dependantes = dependantes;
      stats.ModeleDemande = Modele(ajustement, donnees, membres, stats.Demande, stats.Kind);
      return;
    }
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
      dependantes.push_back(membres[static_cast<std::size_t>(*it)]);
      membres.erase(membres.begin() + *it);
    }
    std::sort(dependantes.begin(), dependantes.end());
  }
}

}  // namespace

TStatistiques CalculStatistiques(const TSeriesData& data, const TEtatCalcul& state,
                                 TPrecisionFacteur precision) {
  const std::int32_t n = data.VariableCount;
  TStatistiques stats;
  stats.Kind = data.Kind;
  stats.Variables = n;
  stats.ModeBrut = state.ModeBrut;
  const std::vector<std::int32_t> membres = Membres(state, n, true);
  if (data.SeriesCount - static_cast<std::int64_t>(membres.size()) - 1 < 1)
    throw RegressionsError("Il faut plus de séries que de variables dans l'équation plus une");

  stats.VariablesDemandees = Demandees(state, n, data.SeriesCount, membres);
  std::vector<std::int32_t> colonnes;
  std::set_union(membres.begin(), membres.end(), stats.VariablesDemandees.begin(),
                 stats.VariablesDemandees.end(), std::back_inserter(colonnes));
  const Donnees donnees(Valeurs(data), colonnes, precision);
  const Ajustement ajustement(donnees, membres);
  if (!ajustement.Dependantes().empty())
    throw RegressionsError(
        "Les variables de l'équation sont liées dans les données : leurs coefficients ne "
        "sont pas déterminés");
  static_cast<TAjustementStat&>(stats) = Statistiques(ajustement, donnees, membres, state);
  Accord(stats);
  for (std::int32_t k : Membres(state, n, false))
    stats.HorsEquation.push_back(Candidat(stats, ajustement, ColonneReduite(donnees, k), k));

  stats.PuissancesEcartees = Manquantes(stats.VariablesDemandees, membres);
  stats.DemandeDiffere = stats.VariablesDemandees != membres;
  AjusteDemande(stats, donnees, state);
  return stats;
}

std::int32_t ValeursDePrevision(const TStatistiques& stats) {
  return stats.Kind == rkPolynomial ? 1 : stats.Variables - 1;
}

TPrevision Prevoit(const TStatistiques& stats, const std::vector<double>& x) {
  const std::int32_t attendues = ValeursDePrevision(stats);
  if (static_cast<std::int32_t>(x.size()) != attendues)
    throw RegressionsError("La prévision demande " + IntegerText(attendues) +
                           (attendues == 1 ? " valeur" : " valeurs") + " de X");
  const TModele& m = *stats.ModeleDemande;
  TPrevision prevision;
  prevision.X = x;
  // The value of design variable k.
  auto valeur = [&](std::int32_t k) {
    return m.Kind == rkPolynomial ? Quad(pow(Quad(x[0]), k)) : Quad(x[k - 1]);
  };
  for (std::size_t j = 0; j < x.size(); ++j)
    if (x[j] < m.Minimum[j] || x[j] > m.Maximum[j]) prevision.Extrapolation = true;

  const Eigen::Index p = static_cast<Eigen::Index>(m.Membres.size());
  Quad y = m.MoyenneY;
  Vecteur ecarts(p);  // from the means, scaled, in the order of the factor
  for (Eigen::Index c = 0; c < p; ++c) {
    const Quad ecart = valeur(m.Membres[c]) - m.Moyennes(c);
    y += m.Coefficients(c) * ecart;
  }
  for (Eigen::Index k = 0; k < p; ++k) {
    const Eigen::Index c = m.Ordre[k];
    ecarts(k) = (valeur(m.Membres[c]) - m.Moyennes(c)) / m.Longueurs(c);
  }
  Quad levier = 1 / Quad(static_cast<double>(m.Series));
  if (p > 0) {
    const Vecteur reduits = m.Facteur.transpose().triangularView<Eigen::Lower>().solve(ecarts);
    levier += reduits.squaredNorm();
  }
  const Quad ecartType = m.Ecart * sqrt(levier);
  const Quad ecartNouvelle = sqrt(m.Ecart * m.Ecart + ecartType * ecartType);
  const Quad quantile =
      boost::math::quantile(boost::math::students_t_distribution<Extended>(m.DDL), 0.975L);
  auto garde = [](const Quad& q) { return static_cast<Extended>(Store(Ext(q))); };
  prevision.Y = garde(y);
  prevision.EcartType = garde(ecartType);
  prevision.IcInferieur = garde(y - quantile * ecartType);
  prevision.IcSuperieur = garde(y + quantile * ecartType);
  prevision.IpInferieur = garde(y - quantile * ecartNouvelle);
  prevision.IpSuperieur = garde(y + quantile * ecartNouvelle);
  return prevision;
}
