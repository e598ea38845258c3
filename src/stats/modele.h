#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/series_data.h"
#include "stats/ajustement.h"
#include "stats/quadruple.h"

// What a prediction needs of a fit: the fit and its variance as functions of the centred basis
// at the point, tau. The prediction is Constante + Pente . tau, its variance the residual
// variance times the leverage Base + |Propage tau + Decalage|².
struct TModele {
  RegressionKind Kind = rkPolynomial;
  Donnees::Point Point;  // how a point gives tau
  Quad Constante = 0;
  Vecteur Pente;
  Matrice Propage;
  Vecteur Decalage;
  Quad Base = 0;
  Quad Ecart = 0;  // residual standard deviation, 0 for an exact fit
  std::int32_t DDL = 0;
  std::vector<double> Minimum, Maximum;  // of every variable
  // The largest leverage of a series of the data.
  double LevierMax = 0;
};

// The model of a fit; reads the data once more for the leverage of its series.
std::shared_ptr<const TModele> Modele(const Ajustement& ajustement, const Donnees& donnees,
                                      const TAjustementStat& stats, const TSeriesData& data);
