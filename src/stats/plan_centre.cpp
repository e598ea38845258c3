#include "stats/plan_centre.h"

#include <algorithm>
#include <exception>

#include "data/errors.h"
#include "data/parallel.h"

namespace plan {

namespace {

// Rows folded into R at a time: few enough that the stack stays in the cache.
constexpr std::int64_t kLignesParPile = 256;
// The series are cut into parts of this many, summed up on the cores and then put together in
// order: the same figures whatever the number of cores.
constexpr std::int64_t kSeriesParPart = 8192;
// A column whose part the columns before it leave unexplained is shorter than this share of
// its length lies in them up to the rounding of its values.
const Quad kLiee = 1e-13;

}  // namespace

PlanCentre::PlanCentre(const TSeriesData& data, std::vector<std::int32_t> variables,
                       bool sansConstante)
    : data_(data),
      variables_(std::move(variables)),
      series_(data.SeriesCount),
      sansConstante_(sansConstante) {
  if (!data.Values.BadValues().empty())
    std::rethrow_exception(data.Values.BadValues().front().Error);
  for (std::int32_t k : variables_) colonnes_.push_back(k - 1);
  colonnes_.push_back(data.VariableCount - 1);
  const Eigen::Index q = static_cast<Eigen::Index>(colonnes_.size());
  const std::int64_t parts = (series_ + kSeriesParPart - 1) / kSeriesParPart;
  // Runs part(debut, fin) on every part and gives back what each made, in order.
  const auto chaquePart = [&](auto part) {
    std::vector<Matrice> faits(static_cast<std::size_t>(parts));
    ParallelParts(faits.size(), [&](std::size_t k) {
      const std::int64_t debut = static_cast<std::int64_t>(k) * kSeriesParPart;
      faits[k] = part(debut, std::min(series_, debut + kSeriesParPart));
    });
    return faits;
  };
  // The mean, then the mean of the deviations from it, which the first one's rounding leaves.
  moyennes_ = Vecteur::Zero(q);
  for (int pass = 0; pass < (sansConstante ? 0 : 2); ++pass) {
    Vecteur somme = Vecteur::Zero(q);
    for (const Matrice& partielle : chaquePart([&](std::int64_t debut, std::int64_t fin) {
           Matrice s = Matrice::Zero(q, 1);
           for (std::int64_t i = debut; i < fin; ++i) s.col(0) += Ecarts(i);
           return s;
         }))
      somme += partielle.col(0);
    moyennes_ += somme / Quad(static_cast<double>(series_));
  }
  // R of each part, then R of the stacked R's.
  const auto plie = [&](Matrice& r, Eigen::Index lignes, const auto& ligne) {
    Matrice pile(q + lignes, q);
    pile.topRows(q) = r;
    for (Eigen::Index i = 0; i < lignes; ++i) pile.row(q + i) = ligne(i).transpose();
    const Eigen::HouseholderQR<Matrice> qr(pile);
    r = qr.matrixQR().topRows(q).triangularView<Eigen::Upper>();
  };
  r_ = Matrice::Zero(q, q);
  for (const Matrice& partiel : chaquePart([&](std::int64_t debut, std::int64_t fin) {
         Matrice r = Matrice::Zero(q, q);
         for (std::int64_t d = debut; d < fin; d += kLignesParPile)
           plie(r, std::min(kLignesParPile, fin - d),
                [&](Eigen::Index i) -> Vecteur { return Ecarts(d + i); });
         return r;
       }))
    plie(r_, q, [&](Eigen::Index i) -> Vecteur { return partiel.row(i).transpose(); });
}

Vecteur PlanCentre::Ecarts(std::int64_t s) const {
  double serie[kMaxVariableCount];
  data_.FillRow(static_cast<std::size_t>(s), serie);
  const std::size_t q = colonnes_.size();
  Vecteur valeurs(static_cast<Eigen::Index>(q));
  // The powers of X from X as written, exactly, not from their rounded texts in the data file.
  Quad puissance = 1;
  std::int32_t degre = 0;
  for (std::size_t c = 0; c < q; ++c) {
    Quad valeur = serie[colonnes_[c]];
    if (data_.Kind == rkPolynomial && c + 1 < q) {
      for (; degre < variables_[c]; ++degre) puissance *= Quad(serie[0]);
      valeur = puissance;
    }
    valeurs(static_cast<Eigen::Index>(c)) = valeur - moyennes_(static_cast<Eigen::Index>(c));
  }
  return valeurs;
}

Sousajustement::Sousajustement(const PlanCentre& plan, std::vector<std::size_t> positions)
    : plan_(plan), positions_(std::move(positions)) {
  const Eigen::Index k = static_cast<Eigen::Index>(positions_.size());
  const Matrice& r = plan.R();
  Matrice colonnes(r.rows(), k + 1);
  for (Eigen::Index c = 0; c < k; ++c)
    colonnes.col(c) = r.col(static_cast<Eigen::Index>(positions_[c]));
  colonnes.col(k) = r.col(r.cols() - 1);
  const Eigen::HouseholderQR<Matrice> qr(colonnes);
  const Matrice facteur = qr.matrixQR().topRows(k + 1).triangularView<Eigen::Upper>();
  rs_ = facteur.topLeftCorner(k, k);
  for (Eigen::Index c = 0; c < k; ++c)
    if (abs(rs_(c, c)) <= kLiee * colonnes.col(c).norm())
      throw RegressionsError(
          "Les variables de l'équation sont liées dans les données : leurs coefficients ne "
          "sont pas déterminés");
  b_ = k > 0 ? Vecteur(rs_.triangularView<Eigen::Upper>().solve(facteur.col(k).head(k)))
             : Vecteur::Zero(0);
  sce_ = facteur(k, k) * facteur(k, k);
}

Quad Sousajustement::Residu(std::int64_t s) const {
  const Vecteur ecarts = plan_.Ecarts(s);
  Quad residu = ecarts(ecarts.size() - 1);
  for (std::size_t c = 0; c < positions_.size(); ++c)
    residu -= b_(static_cast<Eigen::Index>(c)) * ecarts(static_cast<Eigen::Index>(positions_[c]));
  return residu;
}

Quad Sousajustement::Levier(std::int64_t s) const {
  const Eigen::Index k = static_cast<Eigen::Index>(positions_.size());
  Quad levier = plan_.SansConstante() ? Quad(0) : 1 / Quad(static_cast<double>(plan_.Series()));
  if (k == 0) return levier;
  const Vecteur ecarts = plan_.Ecarts(s);
  Vecteur x(k);
  for (Eigen::Index c = 0; c < k; ++c) x(c) = ecarts(static_cast<Eigen::Index>(positions_[c]));
  return levier + rs_.transpose().triangularView<Eigen::Lower>().solve(x).squaredNorm();
}

std::vector<Quad> Sousajustement::FacteursInflation() const {
  const Eigen::Index k = rs_.cols();
  const Matrice inverse = rs_.triangularView<Eigen::Upper>().solve(Matrice::Identity(k, k));
  std::vector<Quad> facteurs;
  for (Eigen::Index c = 0; c < k; ++c)
    facteurs.push_back(inverse.row(c).squaredNorm() * rs_.col(c).squaredNorm());
  return facteurs;
}

Quad Sousajustement::Conditionnement() const {
  Matrice reduites = rs_;
  for (Eigen::Index c = 0; c < reduites.cols(); ++c) reduites.col(c) /= rs_.col(c).norm();
  const Vecteur valeurs = Eigen::JacobiSVD<Matrice>(reduites).singularValues();
  return valeurs(0) / valeurs(valeurs.size() - 1);
}

}  // namespace plan
