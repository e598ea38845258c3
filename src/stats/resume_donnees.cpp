#include "stats/resume_donnees.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>

#include "data/parallel.h"
#include "stats/double_double.h"

namespace {

// The series are taken a block at a time. Each block gives its own sums, joined afterwards in
// the data set's order, so that the results do not depend on the number of cores.
constexpr std::size_t kSeriesParBloc = 4096;

// The values of the data set, series after series, read where the data set holds them.
class Valeurs {
 public:
  explicit Valeurs(const TSeriesData& data)
      : data_(data), series_(static_cast<std::size_t>(data.SeriesCount)), n_(data.VariableCount) {
    if (!data.Values.BadValues().empty())
      std::rethrow_exception(data.Values.BadValues().front().Error);
  }
  std::size_t Series() const { return series_; }
  int Variables() const { return n_; }
  std::size_t Blocs() const { return (series_ + kSeriesParBloc - 1) / kSeriesParBloc; }
  double operator()(std::size_t s, int j) const { return data_.Value(s, j); }
  // The values of series s, into serie.
  void Serie(std::size_t s, double* serie) const { data_.FillRow(s, serie); }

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
  const TSeriesData& data_;
  std::size_t series_;
  int n_;
};

// The sums of a block: of each column and of each product of two, as double-doubles; the
// upper triangle of the products only.
struct Sommes {
  std::array<DD, kMaxVariableCount> Colonnes{};
  std::array<std::array<DD, kMaxVariableCount>, kMaxVariableCount> Produits{};
  std::array<double, kMaxVariableCount> Minimum, Maximum;

  Sommes() {
    Minimum.fill(std::numeric_limits<double>::infinity());
    Maximum.fill(-std::numeric_limits<double>::infinity());
  }
};

// How a series gives its basis values and Y: t^j of a polynomial, each variable less its
// origin otherwise; Y less the first series' Y.
class Colonnes {
 public:
  Colonnes(const Valeurs& valeurs, RegressionKind kind, double centre, double echelle)
      : polynomial_(kind == rkPolynomial),
        n_(valeurs.Variables()),
        centre_(centre),
        inverse_(1 / echelle) {
    for (int j = 0; j < n_; ++j) origines_[j] = ValeurEcrite(valeurs(0, j));
  }
  const DD& Origine(int j) const { return origines_[j]; }

  void Remplit(const double* serie, DD* v) const {
    if (polynomial_) {
      const DD x = ValeurEcrite(serie[0]) - DD{centre_, 0};
      const DD t{x.Hi * inverse_, x.Lo * inverse_};  // the scale is a power of two
      v[0] = t;
      for (int j = 1; j < n_ - 1; ++j) v[j] = v[j - 1] * t;
    } else {
      for (int j = 0; j < n_ - 1; ++j) v[j] = ValeurEcrite(serie[j]) - origines_[j];
    }
    v[n_ - 1] = ValeurEcrite(serie[n_ - 1]) - origines_[n_ - 1];
  }

 private:
  bool polynomial_;
  int n_;
  double centre_, inverse_;
  std::array<DD, kMaxVariableCount> origines_;
};

// Adds the exact product of two double-doubles' leading parts and the first order of the rest.
inline void AjouteProduit(DD& somme, const DD& a, const Moities& ma, const DD& b,
                          const Moities& mb) {
  DD p = DeuxProduits(a.Hi, ma, b.Hi, mb);
  p.Lo += a.Hi * b.Lo + a.Lo * b.Hi;
  const DD s = DeuxSommes(somme.Hi, p.Hi);
  somme.Hi = s.Hi;
  somme.Lo += s.Lo + p.Lo;
}

Sommes SommeBloc(const Valeurs& valeurs, const Colonnes& colonnes, std::size_t premiere,
                 std::size_t nombre) {
  const int n = valeurs.Variables();
  Sommes sommes;
  std::array<DD, kMaxVariableCount> v;
  std::array<Moities, kMaxVariableCount> m;
  double serie[kMaxVariableCount];
  for (std::size_t s = premiere; s < premiere + nombre; ++s) {
    valeurs.Serie(s, serie);
    for (int j = 0; j < n; ++j) {
      sommes.Minimum[j] = std::min(sommes.Minimum[j], serie[j]);
      sommes.Maximum[j] = std::max(sommes.Maximum[j], serie[j]);
    }
    colonnes.Remplit(serie, v.data());
    for (int i = 0; i < n; ++i) {
      m[i] = Coupe(v[i].Hi);
      sommes.Colonnes[i] = sommes.Colonnes[i] + v[i];
    }
    for (int i = 0; i < n; ++i)
      for (int j = i; j < n; ++j) AjouteProduit(sommes.Produits[i][j], v[i], m[i], v[j], m[j]);
  }
  for (auto& ligne : sommes.Produits)
    for (DD& p : ligne) p = Renormalise(p.Hi, p.Lo);
  return sommes;
}

// The blocks' sums joined in the data set's order.
Sommes SommeDonnees(const Valeurs& valeurs, const Colonnes& colonnes) {
  const int n = valeurs.Variables();
  std::vector<Sommes> blocs(valeurs.Blocs());
  valeurs.ParBloc([&](std::size_t b, std::size_t premiere, std::size_t nombre) {
    blocs[b] = SommeBloc(valeurs, colonnes, premiere, nombre);
  });
  Sommes total;
  for (const Sommes& bloc : blocs)
    for (int i = 0; i < n; ++i) {
      total.Colonnes[i] = total.Colonnes[i] + bloc.Colonnes[i];
      total.Minimum[i] = std::min(total.Minimum[i], bloc.Minimum[i]);
      total.Maximum[i] = std::max(total.Maximum[i], bloc.Maximum[i]);
      for (int j = i; j < n; ++j) total.Produits[i][j] = total.Produits[i][j] + bloc.Produits[i][j];
    }
  return total;
}

// The extent of X, whose middle and half-width (a power of two) make t.
std::pair<double, double> CentreEtEchelle(const Valeurs& valeurs) {
  std::vector<std::pair<double, double>> etendues(valeurs.Blocs());
  valeurs.ParBloc([&](std::size_t b, std::size_t premiere, std::size_t nombre) {
    double bas = valeurs(premiere, 0), haut = bas;
    for (std::size_t s = premiere; s < premiere + nombre; ++s) {
      bas = std::min(bas, valeurs(s, 0));
      haut = std::max(haut, valeurs(s, 0));
    }
    etendues[b] = {bas, haut};
  });
  double bas = etendues.front().first, haut = etendues.front().second;
  for (const auto& [b, h] : etendues) bas = std::min(bas, b), haut = std::max(haut, h);
  const double demi = (haut - bas) / 2;
  const double echelle = demi > 0 ? std::exp2(std::ceil(std::log2(demi))) : 1;
  return {bas + demi, echelle};
}

Quad EnQuad(const DD& d) { return Quad(d.Hi) + Quad(d.Lo); }

// Quad binomial coefficient.
Quad Binomial(int n, int k) {
  Quad c = 1;
  for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
  return c;
}

// F with F'F = C, C symmetric and semi-definite up to rounding.
Matrice Facteur(const Matrice& c) {
  const Eigen::LDLT<Matrice> ldlt(c);
  const Eigen::Index n = c.rows();
  Vecteur racines = ldlt.vectorD();
  for (Eigen::Index i = 0; i < n; ++i) racines(i) = racines(i) > 0 ? Quad(sqrt(racines(i))) : 0;
  const Matrice lt = ldlt.matrixU();
  const Matrice p = ldlt.transpositionsP() * Matrice::Identity(n, n);
  return racines.asDiagonal() * lt * p;
}

}  // namespace

Donnees::Donnees(const TSeriesData& data) : Kind(data.Kind), Series(data.SeriesCount) {
  const Valeurs valeurs(data);
  const int n = valeurs.Variables();
  if (Kind == rkPolynomial) std::tie(Centre, Echelle) = CentreEtEchelle(valeurs);
  const Colonnes colonnes(valeurs, Kind, Centre, Echelle);
  const Sommes sommes = SommeDonnees(valeurs, colonnes);
  Minimum.assign(sommes.Minimum.begin(), sommes.Minimum.begin() + n);
  Maximum.assign(sommes.Maximum.begin(), sommes.Maximum.begin() + n);

  const Quad series = static_cast<double>(Series);
  Matrice centree(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = i; j < n; ++j)
      centree(j, i) = centree(i, j) =
          EnQuad(sommes.Produits[i][j]) -
          EnQuad(sommes.Colonnes[i]) * EnQuad(sommes.Colonnes[j]) / series;
  R = Facteur(centree);
  MoyennesBase.resize(n - 1);
  for (int j = 0; j < n - 1; ++j) MoyennesBase(j) = EnQuad(sommes.Colonnes[j]) / series;
  MoyenneY = EnQuad(colonnes.Origine(n - 1)) + EnQuad(sommes.Colonnes[n - 1]) / series;
  Origines.resize(n - 1);
  for (int j = 0; j < n - 1; ++j) Origines(j) = EnQuad(colonnes.Origine(j));

  // X^k - mean = sum over j of C(k, j) Centre^(k - j) Echelle^j (t^j - mean).
  W = Matrice::Identity(n - 1, n - 1);
  if (Kind == rkPolynomial)
    for (int k = 1; k <= n - 1; ++k)
      for (int j = 1; j <= k; ++j)
        W(j - 1, k - 1) = Binomial(k, j) * pow(Quad(Centre), k - j) * pow(Quad(Echelle), j);
  Longueurs.resize(n);
  for (int k = 1; k <= n - 1; ++k) Longueurs(k - 1) = Colonne(k).norm();
  Longueurs(n - 1) = R.col(Y()).norm();
  BruteY = sqrt(Longueurs(n - 1) * Longueurs(n - 1) + series * MoyenneY * MoyenneY);
}

Vecteur Donnees::Colonne(std::int32_t k) const { return R.leftCols(Base()) * W.col(k - 1); }

Vecteur Donnees::Point::BaseEn(const std::vector<Quad>& x) const {
  const Eigen::Index n = Moyennes.size();
  Vecteur base(n);
  if (Kind == rkPolynomial) {
    const Quad t = (x.front() - Centre) / Echelle;
    Quad puissance = 1;
    for (Eigen::Index j = 0; j < n; ++j) base(j) = (puissance *= t);
  } else {
    for (Eigen::Index j = 0; j < n; ++j) base(j) = x[static_cast<std::size_t>(j)] - Origines(j);
  }
  return base - Moyennes;
}

// t^j = sum over k of C(j, k) X^k (-Centre)^(j - k) / Echelle^j.
Matrice Donnees::VersMonomes(std::int32_t degre) const {
  Matrice v = Matrice::Zero(degre, degre);
  for (int j = 1; j <= degre; ++j)
    for (int k = 1; k <= j; ++k)
      v(k - 1, j - 1) = Binomial(j, k) * pow(Quad(-Centre), j - k) / pow(Quad(Echelle), j);
  return v;
}
