#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/checked.h"
#include "data/series_data.h"
#include "stats/statistiques.h"

// Fits of the same Y side by side: a polynomial of each degree, or the best subset of the
// variables of each size, with what ranks them.

// The F test of the variable the fit adds to the one before it.
struct TTestAjout {
  double F = 0;
  std::int32_t DDL = 0;  // of the residual; 1 for the numerator
  double Probabilite = 0;
};

struct TLigneComparaison {
  std::vector<std::int32_t> Variables;  // the powers of X, or the variables
  std::int32_t DDL = 0;
  double EcartTypeResiduel = 0, R2 = 0, R2Ajuste = 0;
  std::optional<double> AIC, BIC, PRESS;
  // Polynomial: against the degree below; multiple: against the best subset one smaller when
  // it holds it. None for an exact fit.
  std::optional<TTestAjout> Ajout;
  // Mallows' Cp against the fit of every variable (multiple kind).
  std::optional<double> Cp;
};

struct TComparaison {
  RegressionKind Kind = rkPolynomial;
  std::vector<TLigneComparaison> Lignes;
  // The best line by each figure; -1 when no line has it.
  int MeilleurR2Ajuste = -1, MeilleurBIC = -1, MeilleurPRESS = -1;
};

// Polynomial: degrees 1 to degreMax (at most 10), as many as leave a degree of freedom;
// multiple: the best subset of each size among all of them; every fit through the origin with
// sansConstante. Throws the system's errors.
TComparaison CalculComparaison(const TSeriesData& data, std::int32_t degreMax,
                               bool sansConstante = false);

// The degree the comparison goes up to: the highest the brute analysis asked for, else 10.
std::int32_t DegreComparaison(const TStatistiques& stats);
