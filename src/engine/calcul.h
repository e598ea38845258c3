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

// What a calculation takes from the window or the command line that runs it; the degrees of
// freedom, the results file and the report head follow from the data set.
struct CalculRequest {
  // The F boxes as typed, for the F levels line.
  std::string F1Text = TexteNiveauFParDefaut(), F2Text = TexteNiveauFParDefaut();
  // A box the selection shows the user; none unless set.
  std::function<void(const std::string&)> Information = {};
  // Told at each stage of the calculation: the sums, the selection, the files.
  std::function<void(const std::string&)> Progress = {};
  // The judge of an exact fit the selection takes (see SelectionHooks::ResiduNul).
  std::function<bool(const std::vector<std::int32_t>& membres)> ResiduNul = {};
};

// The first half of a calculation: the sums and the selection (brute or optimised, after
// state.ModeBrut), their lines appended to block. Nothing is written.
void Selectionne(const TSeriesData& data, TEtatCalcul& state, const CalculRequest& request,
                 TReportLines& block);

// The second half: the final tables appended to block, the Y table's series lines made as they
// are written, then the coefficient file and the results file, both or neither. The results
// file is the family's report file (its results file, else its display file) followed by the
// block, written after the copy started when there is one (see StartResultsFile); returns
// where the block is in it. A fault writes neither file.
TFileSpan SauveCalcul(const TSeriesData& data, TEtatCalcul& state, const TFamily& family,
                      TReportLines& block, const TCoefVector& coefficients,
                      const CalculRequest& request, StartedCopy* started = nullptr);

// The prompt a calculation leaves in the window's status bar.
const std::string& InviteFinCalcul(const TEtatCalcul& state);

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
