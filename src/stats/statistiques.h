#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/checked.h"
#include "data/series_data.h"
#include "engine/etat_calcul.h"

// One coefficient of the accurate solution, with its test and its 95 % interval.
struct TCoefficientStat {
  std::int32_t Variable = 0;  // k of X(k); 0 for the constant B0
  Extended Valeur = 0;
  Extended EcartType = 0;
  Extended T = 0;
  Extended ProbabiliteT = 0;  // two-sided
  Extended Inferieur = 0, Superieur = 0;
  double Rapport = 0;  // the coefficient the calculation reported
};

// A design variable left out of the equation: what entering it would give.
struct TCandidatStat {
  std::int32_t Variable = 0;
  // Share of its variance the equation's variables do not explain (as the report's diagonal).
  Extended Tolerance = 0;
  // Partial F to enter and its probability; none when the variable adds nothing that can be
  // measured (it lies in the equation's variables, or no degree of freedom would be left).
  std::optional<Extended> FIntroduction;
  std::optional<Extended> ProbabiliteF;
};

struct TTestF {
  Extended Valeur = 0;
  std::int32_t DDL1 = 0, DDL2 = 0;
  Extended Probabilite = 0;
};

// The statistics of the equation a calculation ended with, from an accurate least-squares
// solution of the same data.
struct TStatistiques {
  bool ModeBrut = false;
  std::int64_t Series = 0;
  std::int32_t DDL = 0;  // N - p - 1
  Extended EcartTypeResiduel = 0;
  Extended R2 = 0, R2Ajuste = 0;
  std::optional<TTestF> F;  // none when the equation holds no variable
  TCoefficientStat Constante;
  std::vector<TCoefficientStat> DansEquation;
  std::vector<TCandidatStat> HorsEquation;
  // Significant digits on which the report's least accurate coefficient agrees (0 to 15),
  // that coefficient (0 for B0) and its relative difference.
  std::int32_t ChiffresAccord = 0;
  std::int32_t VariableMoinsJuste = 0;
  Extended EcartRelatifMax = 0;
  std::optional<Extended> Conditionnement;       // of the centred, scaled X; none without variable
  std::vector<std::int32_t> PuissancesEcartees;  // polynomial only
};

// Fewer matching digits than this earn the user a warning.
constexpr std::int32_t kChiffresSuffisants = 6;

// The statistics of the equation held in state (Coef and ErrCoef of the last pass) on data,
// right after the calculation. Throws the system's errors, or RegressionsError when the
// equation's variables are collinear in the data.
TStatistiques CalculStatistiques(const TSeriesData& data, const TEtatCalcul& state);
