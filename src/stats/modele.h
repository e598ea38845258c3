#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "stats/ajustement.h"
#include "stats/quadruple.h"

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

std::shared_ptr<const TModele> Modele(const Ajustement& ajustement, const Donnees& donnees,
                                      const std::vector<std::int32_t>& membres,
                                      const TAjustementStat& stats, RegressionKind kind);
