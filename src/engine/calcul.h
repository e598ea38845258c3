#pragma once

#include <functional>
#include <string>

#include "data/result_files.h"
#include "data/series_data.h"
#include "engine/etat_calcul.h"
#include "engine/selection.h"

// Everything one calculation works on, and what it needs from the window that runs it.
// The calculation windows and the command line run the same sequence through it.
struct CalculRequest {
  const TSeriesData& Data;
  TEtatCalcul& State;
  TReportLines& Report;
  TCoefVector& Coefficients;
  std::int32_t DDLDepart;      // SeriesCount - 1, kept by the window
  std::string BaseName;        // the family, without extension
  std::string ExtAffichage;    // ".pya" or ".mua": chooses the results file
  std::string F1Text, F2Text;  // the F boxes as typed, for the F levels line
  SelectionHooks Hooks;
  std::function<void()> ShowReport;
};

// Sums, selection (brute or optimised, after State.ModeBrut), report block, coefficient
// file, final tables, results file. A fault abandons it with the system's error; the lines
// already appended stay in the report, and no file is written by the abandoned calculation.
void CalculRegression(CalculRequest& request);

// Fills the coefficient texts from Coef[0 .. n-1] and writes the coefficient file.
void SauveCoefficients(const TEtatCalcul& state, std::int32_t n, TCoefVector& coefficients,
                       const std::string& baseName);

// Reads Coef[0 .. n-1] back from coefficient texts; throws ListIndexError when one is missing.
void LitCoefficients(TEtatCalcul& state, std::int32_t n, const TCoefVector& coefficients);

inline const std::string kPromptFinBrute = "  ";
inline const std::string kPromptFinOptimisation =
    "  Si necessaire Modifier valeurs de F et/ou exécuter puis SORTIR";
