#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/checked.h"
#include "data/series_data.h"
#include "engine/etat_calcul.h"

// One coefficient of the accurate solution, with its test and its 95 % interval.
struct TCoefficientStat {
  std::int32_t Variable = 0;  // k of X(k); 0 for the constant B0
  Extended Valeur = 0;
  Extended EcartType = 0;
  // None for an exact fit: there is no residual to measure the coefficient against.
  std::optional<Extended> T;
  std::optional<Extended> ProbabiliteT;  // two-sided
  Extended Inferieur = 0, Superieur = 0;
  double Rapport = 0;  // the coefficient the calculation reported, 0 when it has none
};

// A design variable left out of the equation: what entering it would give.
struct TCandidatStat {
  std::int32_t Variable = 0;
  // Share of its variance the equation's variables do not explain (as the report's diagonal).
  Extended Tolerance = 0;
  // Partial F to enter and its probability; none when the variable adds nothing that can be
  // measured (it lies in the equation's variables, no degree of freedom would be left, or the
  // fit is exact).
  std::optional<Extended> FIntroduction;
  std::optional<Extended> ProbabiliteF;
};

struct TTestF {
  Extended Valeur = 0;
  std::int32_t DDL1 = 0, DDL2 = 0;
  Extended Probabilite = 0;
};

// The least-squares fit of Y on some design variables, solved accurately.
struct TAjustementStat {
  std::int64_t Series = 0;
  std::int32_t DDL = 0;  // N - p - 1, or N - p through the origin
  // The model has no constant: Constante is not part of it.
  bool SansConstante = false;
  Extended EcartTypeResiduel = 0;
  Extended R2 = 0, R2Ajuste = 0;
  // The residuals are zero up to the rounding of the data: no F, t or p.
  bool Exact = false;
  std::optional<TTestF> F;  // none when the equation holds no variable, or the fit is exact
  TCoefficientStat Constante;
  std::vector<TCoefficientStat> DansEquation;
  std::optional<Extended> Conditionnement;  // of the centred, scaled X; none without variable
  // Variables the others reproduce up to the rounding of the data: their coefficients are not
  // determined, and the fit is that of the others.
  std::vector<std::int32_t> Dependantes;
  // Significant digits every figure keeps at least, by an estimate from the solve's
  // conditioning and the precision the values are held in (0 to 15).
  std::int32_t ChiffresEstimes = 15;
};

// What a prediction needs of the requested fit, kept in the solve's own precision.
struct TModele;

// The statistics of the equation a calculation ended with (the report's), from an accurate
// least-squares solution of the same data, and the fit of the model the user asked for.
struct TStatistiques : TAjustementStat {
  RegressionKind Kind = rkPolynomial;
  std::int32_t Variables = 0;  // n of the data set, Y included
  // The names the family keeps for X(1), X(2) …, empty for a variable without one; none for a
  // family without names.
  std::vector<std::string> NomsX;
  bool ModeBrut = false;
  std::vector<TCandidatStat> HorsEquation;
  // Significant digits on which the report's least accurate coefficient agrees (0 to 15),
  // that coefficient (0 for B0) and its relative difference.
  std::int32_t ChiffresAccord = 0;
  std::int32_t VariableMoinsJuste = 0;
  Extended EcartRelatifMax = 0;
  // Significant digits on which the report's standard deviation of Y and its standard errors
  // agree with the accurate fit's (0 to 15).
  std::int32_t ChiffresEcarts = 15;
  // Why the report could not be made, when it could not: the requested fit is then the only
  // one, and the fields of the report's equation repeat it.
  std::optional<std::string> RapportImpossible;
  // The requested powers (polynomial) or variables (multiple) missing from the report's
  // equation.
  std::vector<std::int32_t> PuissancesEcartees;

  // The model asked for: a brute analysis asks for every variable up to its degree limit, as
  // many as leave a degree of freedom; an optimised one for the variables it kept.
  std::vector<std::int32_t> VariablesDemandees;
  TAjustementStat Demande;
  // The report's equation holds other variables than the model asked for.
  bool DemandeDiffere = false;
  std::shared_ptr<const TModele> ModeleDemande;
};

// Fewer matching digits than this earn the user a warning.
constexpr std::int32_t kChiffresSuffisants = 6;

// The statistics of the equation held in state (Coef and ErrCoef of the last pass) on data,
// right after the calculation, and those of the requested model, through the origin when
// sansConstante. Throws the system's errors, or RegressionsError when the report's variables
// are collinear in the data.
TStatistiques CalculStatistiques(const TSeriesData& data, const TEtatCalcul& state,
                                 bool sansConstante = false);

// The same statistics with the requested fit through the origin, or with its constant.
TStatistiques RefaitDemande(const TSeriesData& data, TStatistiques stats, bool sansConstante);

// Whether the fit of Y on membres, solved accurately, leaves residuals within the rounding of
// Y's texts, as the statistics' exact fit; the summary of the data is made on the first
// question and kept for the next. data must outlive the judge.
std::function<bool(const std::vector<std::int32_t>& membres)> JugeAjustementExact(
    const TSeriesData& data);

// The requested fit alone, when the calculation could not make its report for raison: a brute
// analysis asks for every variable up to its degree limit, an optimised one for them all.
TStatistiques StatistiquesDemandees(const TSeriesData& data, const TEtatCalcul& state,
                                    const std::string& raison, bool sansConstante = false);

// The requested fit at one point, with its intervals (95 % unless another level is asked).
struct TPrevision {
  std::vector<double> X;  // as given: X (polynomial), or X1 ... Xn (multiple)
  Extended Y = 0;
  Extended EcartType = 0;                     // of the predicted mean
  Extended IcInferieur = 0, IcSuperieur = 0;  // confidence interval of the mean
  Extended IpInferieur = 0, IpSuperieur = 0;  // prediction interval of a new observation
  // A value lies outside the range of the data, or the point lies farther from the data's
  // centre, by its leverage, than any series.
  bool Extrapolation = false;
};

// How many values a prediction takes: 1 for a polynomial, the count of variables otherwise.
std::int32_t ValeursDePrevision(const TStatistiques& stats);

// Throws RegressionsError when x does not hold ValeursDePrevision values, and the system's
// overflow error when the prediction does not fit a double. niveau: the intervals' level, in
// percent.
TPrevision Prevoit(const TStatistiques& stats, const std::vector<double>& x,
                   std::int32_t niveau = 95);
