#pragma once

#include <cstdint>
#include <vector>

#include "engine/etat_calcul.h"
#include "stats/quadruple.h"
#include "stats/resume_donnees.h"
#include "stats/statistiques.h"

// A scaled column whose part that the columns before it leave unexplained is shorter than this
// is made of them up to the precision the pass holds the values in.
inline const Quad kDependante = 1e-24;

// The columns a fit solves on, each scaled to unit length, and how their coefficients give the
// reported ones. Centred fits take R's rows; a fit through the origin one row more, sqrt(N)
// times the columns' means, so that the columns have their uncentred lengths and angles.
struct Plan {
  std::vector<std::int32_t> Membres;
  bool SansConstante = false;
  Matrice Z;
  Vecteur Y;  // on the same rows
  // The coefficients of the members in the data's units, from those of Z's columns.
  Matrice VersMembres;
  // Z's columns less their means on the centred basis, and those means.
  Matrice VersBase;
  Vecteur Moyennes;
};

// The members' own columns: X^k of a polynomial, X(k) of a multiple set.
Plan PlanDesVariables(const Donnees& donnees, const std::vector<std::int32_t>& membres,
                      bool sansConstante);
// X^1 ... X^degre of a polynomial, solved on t^1 ... t^degre (through the origin, on
// t^j - t0^j, t0 the t of X = 0), which span the same functions far better apart.
Plan PlanDeLaBase(const Donnees& donnees, std::int32_t degre, bool sansConstante);
// The plan that answers the members most accurately.
Plan MeilleurPlan(const Donnees& donnees, const std::vector<std::int32_t>& membres,
                  bool sansConstante);

// The least-squares fit of Y on a plan's columns, by column-pivoting QR.
class Ajustement {
 public:
  explicit Ajustement(Plan plan);

  const Plan& Colonnes() const { return plan_; }
  std::int32_t Variables() const { return static_cast<std::int32_t>(plan_.Z.cols()); }
  // The positions among the members of the columns that the others reproduce.
  std::vector<Eigen::Index> Dependantes() const;
  // The coefficients of Z's columns, and the residuals on the plan's rows.
  const Vecteur& Coefficients() const { return coefficients_; }
  const Vecteur& Residus() const { return residus_; }
  Quad SommeResiduelle() const { return residus_.squaredNorm(); }
  Quad SommeExpliquee() const { return (plan_.Y - residus_).squaredNorm(); }
  // R^-T P' A: the columns of A (coefficient vectors on Z's columns) as the solve's error
  // propagates them; the variance of a'c is the square norm of a column times the residual
  // variance.
  Matrice Propage(const Matrice& a) const;
  // The part of the column v (on the plan's rows) that Z's columns do not explain.
  Vecteur Reste(const Vecteur& v) const { return v - plan_.Z * Resout(v); }
  // Ratio of the largest to the smallest singular value of Z.
  Quad Conditionnement() const;

 private:
  Vecteur Resout(const Vecteur& v) const;

  Plan plan_;
  Eigen::ColPivHouseholderQR<Matrice> qr_;
  Vecteur coefficients_;
  Vecteur residus_;
};

// Residuals within the rounding of Y's values to texts of 15 digits. (The variables' rounding
// is no measure: on ill-conditioned columns the terms of the fit cancel by far more than the
// residual.)
bool EstExact(const Ajustement& ajustement, const Donnees& donnees);

// The statistics of the fit of Y on a plan; throws when DDL would be below 1.
TAjustementStat Statistiques(const Ajustement& ajustement, const Donnees& donnees,
                             const TEtatCalcul& state);

// What entering a variable left out would give.
TCandidatStat Candidat(const TAjustementStat& stats, const Ajustement& ajustement,
                       const Donnees& donnees, std::int32_t variable);
