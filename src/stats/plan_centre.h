#pragma once

// The centred design of some variables of a data set and the fits of Y on subsets of them, in
// quadruple precision: shared by the residual diagnostics and the comparison of fits.

#include <cstdint>
#include <vector>

#include "data/series_data.h"
#include "stats/quadruple.h"

namespace plan {

using ::Matrice;
using ::Quad;
using ::Vecteur;

// The design variables (k of X(k) is column k - 1 of the data set; for a polynomial, X^k from
// X as written) and Y, centred on their
// means (or as they are, for fits through the origin), summed up by R of the stacked columns
// [X | Y]: every least-squares question on the centred data has the same answer on R.
class PlanCentre {
 public:
  // Throws the error of the first value that did not read.
  PlanCentre(const TSeriesData& data, std::vector<std::int32_t> variables,
             bool sansConstante = false);

  std::int64_t Series() const { return series_; }
  bool SansConstante() const { return sansConstante_; }
  // The coefficients of a fit on k variables, B0 counted.
  std::int32_t Coefficients(std::size_t k) const {
    return static_cast<std::int32_t>(k) + (sansConstante_ ? 0 : 1);
  }
  const std::vector<std::int32_t>& Variables() const { return variables_; }
  // The values of the variables of series s, then its Y, each less its mean.
  Vecteur Ecarts(std::int64_t s) const;
  const Matrice& R() const { return r_; }
  // Of Y about its mean, or about zero through the origin.
  Quad SommeTotale() const { return r_.col(r_.cols() - 1).squaredNorm(); }

 private:
  const TSeriesData& data_;
  std::vector<std::int32_t> variables_;
  std::vector<std::int32_t> colonnes_;  // in the data set, Y last
  std::int64_t series_;
  bool sansConstante_;
  Vecteur moyennes_;
  Matrice r_;
};

// The fit of Y on the variables at some positions of a plan.
class Sousajustement {
 public:
  // Throws RegressionsError when the variables are linked in the data.
  Sousajustement(const PlanCentre& plan, std::vector<std::size_t> positions);

  const PlanCentre& Plan() const { return plan_; }
  std::size_t Variables() const { return positions_.size(); }
  const std::vector<std::size_t>& Positions() const { return positions_; }
  Quad SommeResiduelle() const { return sce_; }
  // The coefficient of each variable, in the data's units.
  const Vecteur& Coefficients() const { return b_; }
  // Y less the fitted value for series s.
  Quad Residu(std::int64_t s) const;
  // Diagonal of the hat matrix: 1/N (none through the origin) plus the centred part.
  Quad Levier(std::int64_t s) const;
  // 1 / (1 - R²) of each variable on the others.
  std::vector<Quad> FacteursInflation() const;
  // Of the centred columns scaled to unit length.
  Quad Conditionnement() const;

 private:
  const PlanCentre& plan_;
  std::vector<std::size_t> positions_;
  Matrice rs_;  // upper triangular factor of the centred columns taken
  Vecteur b_;
  Quad sce_;
};

}  // namespace plan
