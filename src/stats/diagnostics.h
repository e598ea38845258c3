#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/checked.h"
#include "data/series_data.h"
#include "stats/statistiques.h"

// The residuals of a fit, series by series, and what they tell of the fit as a whole.

// Thresholds beyond which a series stands out.
constexpr double kStudentiseAberrant = 3;  // |studentized deleted residual|
// Leverage above 2 p / N and Cook's distance above 4 / N, p counting B0.

struct TDiagnosticSerie {
  std::int64_t Serie = 0;  // from 1
  std::int64_t Ligne = 0;  // of its first value in the data file, from 1
  double Ajuste = 0, Residu = 0, Levier = 0;
  // None for an exact fit, a leverage of 1, or (studentized) no degree of freedom left
  // without the series.
  std::optional<double> Standardise, Studentise, Cook;
  bool Aberrante = false, LevierFort = false, Influente = false;
};

// Shapiro–Wilk's W of the residuals and its probability under normality (Royston's
// approximation, from 3 to 5000 series).
struct TTestNormalite {
  double W = 0;
  double Probabilite = 0;
};

struct TDiagnostics {
  std::vector<std::int32_t> Variables;  // of the fit
  std::vector<std::string> NomsX;       // as TStatistiques::NomsX
  std::int32_t Coefficients = 0;        // p, B0 counted unless the fit is through the origin
  std::vector<TDiagnosticSerie> Series;
  // None for an exact fit.
  std::optional<double> DurbinWatson;
  std::optional<TTestNormalite> Normalite;
  // 1 / (1 - R²) of each variable on the others: multiple kind only.
  std::vector<double> Inflation;
  std::optional<double> Conditionnement;
  // Of the fit with normal errors, as a reader's statistics package counts them (the residual
  // variance counted as a parameter); none for an exact fit.
  std::optional<double> AIC, BIC;
  // Sum of the squared leave-one-out residuals; none when a series has a leverage of 1.
  std::optional<double> PRESS;
};

// The diagnostics of the requested fit of stats on data; of the report's equation with
// rapport. Throws the system's errors.
TDiagnostics CalculDiagnostics(const TSeriesData& data, const TStatistiques& stats,
                               bool rapport = false);

// W and its probability for values sorted in increasing order; none outside 3 to 5000
// values or when they are all equal.
std::optional<TTestNormalite> ShapiroWilk(const std::vector<double>& triees);

// The residuals file: a header line, then one line per series with its figures, separated by
// ";" and written with the decimal separator.
std::vector<std::string> LignesResidus(const TDiagnostics& diagnostics);
