/*
 * Runs one calculation on a CalculRequest, whose state, report and coefficients every step shares.
 * CalculeEtSauve calls Selectionne for the sums and the selection, turns the coefficients into
 * texts, then lets FinRapport add the final tables and save the files. The order matters: each
 * step reads what the previous one left in the state, and the files come last, so a fault thrown
 * earlier writes none.
 */
#include "engine/calcul.h"

#include "data/number_text.h"
#include "engine/report.h"
#include "engine/sums.h"

namespace {

void Tell(const CalculRequest& request, const std::string& stage) {
  if (request.Progress) request.Progress(stage);
}

// Fills the unset hooks with defaults, so that the selection and FinRapport can call them without
// testing. The kind is captured by value, so the default head does not depend on the request
// afterwards.
void CompleteHooks(CalculRequest& request) {
  SelectionHooks& hooks = request.Hooks;
  if (!hooks.EnteteRapport)
    hooks.EnteteRapport = [kind = request.Data.Kind](TReportLines& report, const TEtatCalcul& state,
                                                     std::int32_t n) {
      EnteteRapport(kind, report, state, n);
    };
  if (!hooks.SetPrompt) hooks.SetPrompt = [](const std::string&) {};
  if (!hooks.Information) hooks.Information = [](const std::string&) {};
}

// The report's lines with the Y table's series lines made in their place, after the
// report's first head lines.
MadeLines AvecValeursY(const TReportLines& report, std::size_t head, MadeLines valeursY) {
  const std::size_t series = valeursY.Count;
  return {report.size() + series,
          [&report, head, series, valeursY = std::move(valeursY)](std::size_t i, std::string& out) {
            if (i < head)
              out += report[i];
            else if (i < head + series)
              valeursY.Make(i - head, out);
            else
              out += report[i - series];
          }};
}

void FinRapport(CalculRequest& request, std::int32_t n) {
  EcritDiagonale(request.Report, request.State, n);
  if (!request.ValeursYHorsRapport) {
    EcritValeursY(request.Report, request.State, request.Data);
    request.Hooks.SetPrompt(request.State.ModeBrut ? kPromptFinBrute : kPromptFinOptimisation);
    Tell(request, kEtapeFichiers);
    SaveCalculationFiles(request.Family, request.Coefficients, request.Report,
                         request.ReportInFile);
    return;
  }
  EcritEnteteValeursY(request.Report, request.Data);
  // Measured between the table's head and its closing line: the series lines go exactly here.
  const std::size_t head = request.Report.size();
  FinValeursY(request.Report, request.State, request.Data);
  request.Hooks.SetPrompt(request.State.ModeBrut ? kPromptFinBrute : kPromptFinOptimisation);
  Tell(request, kEtapeFichiers);
  request.Appended = SaveCalculationFiles(
      request.Family, request.Coefficients,
      AvecValeursY(request.Report, head, LignesValeursY(request.State, request.Data)),
      request.ReportInFile);
}

}  // namespace

void Selectionne(CalculRequest& request) {
  CompleteHooks(request);
  TEtatCalcul& state = request.State;
  const std::int32_t n = request.Data.VariableCount;
  // One less than the series count, so 20 series give 19; the selection then takes one off for
  // each variable entered.
  state.DDL = request.Data.SeriesCount - 1;
  Tell(request, kEtapeSommes);
  CumulSommes(request.Data, state);
  CentreSommes(state, request.Data.SeriesCount, n);
  Correlations(state, n);
  Tell(request, kEtapeSelection);
  EcritSeparateur(request.Report);
  if (state.ModeBrut) {
    AnalyseBrute(state, n, request.Report, request.Hooks);
  } else {
    // Only the optimisation needs its head written here, since AnalyseBrute calls the same hook
    // itself.
    request.Hooks.EnteteRapport(request.Report, state, n);
    EcritNiveauxF(request.Report, request.F1Text, request.F2Text);
    Optimisation(state, n, request.Report, request.Hooks);
  }
}

void CalculeEtSauve(CalculRequest& request) {
  Selectionne(request);
  if (request.Selectionnee) request.Selectionnee(request.State);
  const std::int32_t n = request.Data.VariableCount;
  request.Coefficients = CoefficientTexts(request.State, n);
  FinRapport(request, n);
}

TCoefVector CoefficientTexts(const TEtatCalcul& state, std::int32_t n) {
  TCoefVector coefficients;
  // Index 0 is B0 and n is Y, so the n texts are B0 followed by the n - 1 design variables.
  for (int i = 0; i < n; ++i) coefficients.push_back(NumberText(state.Coef[i]));
  return coefficients;
}

void LitCoefficients(TEtatCalcul& state, std::int32_t n, const TCoefVector& coefficients) {
  for (int i = 0; i < n; ++i) {
    // Checked one by one: the coefficients before a missing one are already replaced when this
    // throws, and surplus texts are ignored.
    if (static_cast<std::size_t>(i) >= coefficients.size()) throw ListIndexError(i);
    state.Coef[i] = ReadNumber(coefficients[i]);
  }
}
