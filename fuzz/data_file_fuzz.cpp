// A data file from any bytes: it loads as a complete data set, every value a number or a bad
// value kept with its error, or is refused with the system's error.
#include <cmath>
#include <cstdint>

#include "data/errors.h"
#include "data/series_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [choice, bytes] = Split(data, size);
  const RegressionKind kind = choice & 1 ? rkMultiple : rkPolynomial;
  const std::string path = FamilyFileName(InScratch("entree"), kind, FileRole::Data);
  WriteFile(path, bytes);
  TSeriesData loaded;
  try {
    loaded = LoadDataFile(path, kind);
  } catch (const RegressionsError&) {
    return 0;
  }
  FUZZ_CHECK(loaded.IsComplete());
  FUZZ_CHECK(loaded.Values.size() == static_cast<std::size_t>(loaded.SeriesCount) *
                                         static_cast<std::size_t>(loaded.VariableCount));
  for (std::size_t i = 0; i < loaded.Values.size(); ++i)
    FUZZ_CHECK(std::isfinite(loaded.Values.Value(i)) || !loaded.Values.BadValues().empty());
  return 0;
}
