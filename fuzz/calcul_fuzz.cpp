// A whole calculation on a small data file: the first byte chooses brute or optimised, the
// kind, a degree limit and the decimal separator; two lines give the F texts; the rest is the data
// file. It ends, with its report and files or with the system's error.
#include <cmath>
#include <cstdint>

#include "data/errors.h"
#include "data/number_text.h"
#include "data/series_data.h"
#include "engine/calcul.h"
#include "engine/report.h"
#include "fuzz_support.h"

namespace {

std::string_view NextLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto [choice, text] = Split(data, size);
  const RegressionKind kind = choice & 2 ? rkMultiple : rkPolynomial;
  const int degree = (choice >> 2) & 15;
  SetDecimalSeparator(choice & 64 ? ',' : '.');
  const std::string f1(NextLine(text)), f2(NextLine(text));
  TEtatCalcul state;
  state.ModeBrut = choice & 1;
  try {
    if (state.ModeBrut && degree < 10) LimiteDegre(state, std::to_string(degree));
    if (!state.ModeBrut && !LitNiveauxF(state, f1, f2)) return 0;
    const std::string path = FamilyFileName(InScratch("calcul"), kind, FileRole::Data);
    WriteFile(path, text);
    const TSeriesData loaded = LoadDataFile(path, kind);
    const CalculRequest request{.F1Text = f1, .F2Text = f2};
    TReportLines block;
    Selectionne(loaded, state, request, block);
    const TCoefVector coefficients = CoefficientTexts(state, loaded.VariableCount);
    SauveCalcul(loaded, state, {InScratch("calcul"), kind}, block, coefficients, request);
    FUZZ_CHECK(coefficients.size() == static_cast<std::size_t>(loaded.VariableCount));
    for (int i = 0; i < loaded.VariableCount; ++i) FUZZ_CHECK(std::isfinite(state.Coef[i]));
  } catch (const RegressionsError&) {
  }
  return 0;
}
