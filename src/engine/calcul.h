#pragma once

#include <functional>
#include <string>

#include "data/number_text.h"
#include "data/result_files.h"
#include "data/series_data.h"
#include "engine/etat_calcul.h"
#include "engine/selection.h"

// The default F level as the F boxes and the command line show it.
inline std::string TexteNiveauFParDefaut() { return NumberText(kNiveauFParDefaut); }

// Everything one calculation works on, and what it needs from the window that runs it; the
// degrees of freedom, the results file and the report head follow from the data set.
struct CalculRequest {
  const TSeriesData& Data;
  TEtatCalcul& State;
  TReportLines& Report;  // the report so far, to which the calculation appends its lines
  // The report so far is the family's report file and Report holds only what the
  // calculation appends: the results file is that file followed by Report.
  bool ReportInFile = false;
  TCoefVector& Coefficients;
  TFamily Family;  // whose files the calculation writes
  // The F boxes as typed, for the F levels line.
  std::string F1Text = TexteNiveauFParDefaut(), F2Text = TexteNiveauFParDefaut();
  // EnteteRapport is the head of the data set's kind, and SetPrompt and Information do
  // nothing, unless set.
  SelectionHooks Hooks = {};
  // Told at each stage of the calculation: the sums, the selection, the files.
  std::function<void(const std::string&)> Progress = {};
  // Report keeps the series lines of the Y table unless set: they are then made as they are
  // written, and Appended tells where the lines of Report, with them in their place, are in
  // the results file, for a caller that shows them: a large data set's table is never held
  // whole nor made twice.
  bool ValeursYHorsRapport = false;
  TFileSpan Appended = {};
  // Told the state once the selection is made, before the final tables and the files.
  std::function<void(const TEtatCalcul&)> Selectionnee = {};
};

// Sums, selection (brute or optimised, after State.ModeBrut), report block, final tables,
// then the coefficient file and the results file, both or neither. A fault abandons it with
// the system's error; the lines already appended stay in the report, and no file is written
// by the abandoned calculation.
void CalculeEtSauve(CalculRequest& request);
// Its first half alone: the sums and the selection with their report lines, no file written.
void Selectionne(CalculRequest& request);

// The coefficient texts of Coef[0 .. n-1].
TCoefVector CoefficientTexts(const TEtatCalcul& state, std::int32_t n);

// Reads Coef[0 .. n-1] back from coefficient texts; throws ListIndexError when one is missing.
void LitCoefficients(TEtatCalcul& state, std::int32_t n, const TCoefVector& coefficients);

inline const std::string kEtapeSommes = " Calcul des sommes et des corrélations...";
inline const std::string kEtapeSelection = " Sélection des variables...";
inline const std::string kEtapeFichiers = " Écriture du fichier résultats...";
inline const std::string kPromptFinBrute = "  ";
inline const std::string kPromptFinOptimisation =
    "  Si necessaire Modifier valeurs de F et/ou exécuter puis SORTIR";
