#include "stats/resume_donnees.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <exception>

#include "data/parallel.h"

namespace {

// The series are taken a block at a time. Each block gives its own count, means, extent and
// triangular factor, joined afterwards in the data set's order, so that the results do not
// depend on the number of cores.
constexpr std::size_t kSeriesParBloc = 4096;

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

}  // namespace

Donnees::Donnees(const TSeriesData& data, const std::vector<std::int32_t>& colonnes,
                 TPrecisionFacteur precision)
    : Series(data.SeriesCount) {
  const Valeurs valeurs(data);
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
  Brutes =
      (Longueurs.array().square() + static_cast<double>(Series) * Moyennes.array().square()).sqrt();
}
