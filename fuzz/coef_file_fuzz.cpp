// A coefficient file from any bytes: the window reads it into Coef or refuses it with the
// system's error; what it reads is finite.
#include <cmath>
#include <cstdint>

#include "data/errors.h"
#include "data/result_files.h"
#include "engine/calcul.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [choice, bytes] = Split(data, size);
  const std::int32_t n = 1 + choice % kMaxVariableCount;
  WriteFile(TFamily{InScratch("entree")}.FileName(FileRole::Coefficients), bytes);
  TEtatCalcul state;
  try {
    LitCoefficients(state, n,
                    LoadCoefficientFile({InScratch("entree")}, static_cast<std::size_t>(n)));
  } catch (const RegressionsError&) {
    return 0;
  }
  for (int i = 0; i < n; ++i) FUZZ_CHECK(std::isfinite(state.Coef[i]));
  return 0;
}
