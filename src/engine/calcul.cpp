/*
 * Runs a calculation in two halves that share one TEtatCalcul and one report block. Selectionne
 * takes the data from sums to correlations to the selection; SauveCalcul, which reads the state
 * this leaves, adds the closing tables and has the files written. The coefficients pass between
 * the state and their file as texts.
 */
#include "engine/calcul.h"

#include "data/number_text.h"
#include "engine/report.h"
#include "engine/sums.h"

namespace {

void Tell(const CalculRequest& request, const std::string& stage) {
  if (request.Progress) request.Progress(stage);
}

// The block's lines with the Y table's series lines made in their place, after the block's
// first head lines.
MadeLines AvecValeursY(const TReportLines& block, std::size_t head, MadeLines valeursY) {
  const std::size_t series = valeursY.Count;
  // block is captured by reference, so it must outlive the lines returned and keep its size until
  // they are written.
  return {block.size() + series,
          [&block, head, series, valeursY = std::move(valeursY)](std::size_t i, std::string& out) {
            if (i < head)
              out += block[i];
            else if (i < head + series)
              valeursY.Make(i - head, out);
            else
              out += block[i - series];
          }};
}

}  // namespace

void Selectionne(const TSeriesData& data, TEtatCalcul& state, const CalculRequest& request,
                 TReportLines& block) {
  const SelectionHooks hooks{
      .Kind = data.Kind,
      .Information = request.Information ? request.Information : [](const std::string&) {},
      .ResiduNul = request.ResiduNul};
  const std::int32_t n = data.VariableCount;
  // Set before the report head, which for a polynomial set divides by it.
  state.DDL = data.SeriesCount - 1;
  Tell(request, kEtapeSommes);
  CumulSommes(data, state);
  CentreSommes(state, data.SeriesCount, n);
  Correlations(state, n);
  Tell(request, kEtapeSelection);
  EcritSeparateur(block);
  if (state.ModeBrut) {
    AnalyseBrute(state, n, block, hooks);
  } else {
    // Comes before Optimisation, because the head reads Mat[n][n] as it stands before any pivot.
    EnteteRapport(data.Kind, block, state, n);
    EcritNiveauxF(block, request.F1Text, request.F2Text);
    Optimisation(state, n, block, hooks);
  }
}

TFileSpan SauveCalcul(const TSeriesData& data, TEtatCalcul& state, const TFamily& family,
                      TReportLines& block, const TCoefVector& coefficients,
                      const CalculRequest& request, StartedCopy* started) {
  EcritDiagonale(block, state, data.VariableCount);
  EcritEnteteValeursY(block, data);
  // Marks where the series lines go: what FinValeursY appends next falls after them in the file.
  const std::size_t head = block.size();
  FinValeursY(block, state, data);
  Tell(request, kEtapeFichiers);
  return SaveCalculationFiles(family, coefficients,
                              AvecValeursY(block, head, LignesValeursY(state, data)), started);
}

const std::string& InviteFinCalcul(const TEtatCalcul& state) {
  return state.ModeBrut ? kPromptFinBrute : kPromptFinOptimisation;
}

TCoefVector CoefficientTexts(const TEtatCalcul& state, std::int32_t n) {
  TCoefVector coefficients;
  for (int i = 0; i < n; ++i) coefficients.push_back(NumberText(state.Coef[i]));
  return coefficients;
}

void LitCoefficients(TEtatCalcul& state, std::int32_t n, const TCoefVector& coefficients) {
  for (int i = 0; i < n; ++i) {
    // The coefficients before the missing one have already been replaced in state when this
    // throws.
    if (static_cast<std::size_t>(i) >= coefficients.size()) throw ListIndexError(i);
    state.Coef[i] = ReadNumber(coefficients[i]);
  }
}
