#pragma once

#include <cstdint>
#include <vector>

#include "engine/etat_calcul.h"
#include "stats/quadruple.h"
#include "stats/resume_donnees.h"
#include "stats/statistiques.h"

// A scaled column whose part that the columns before it leave unexplained is shorter than this
// is made of them up to the rounding of its 15-digit texts.
inline const Quad kDependante = 1e-13;

// Column k - 1 of R scaled to unit length; a constant variable has none.
Vecteur ColonneReduite(const Donnees& donnees, std::int32_t k);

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
                            const std::vector<std::int32_t>& membres);

// The statistics of the fit of Y on membres; throws when DDL would be below 1.
TAjustementStat Statistiques(const Ajustement& ajustement, const Donnees& donnees,
                             const std::vector<std::int32_t>& membres, const TEtatCalcul& state);

// What entering a variable left out would give.
TCandidatStat Candidat(const TAjustementStat& stats, const Ajustement& ajustement,
                       const Vecteur& colonne, std::int32_t variable);
