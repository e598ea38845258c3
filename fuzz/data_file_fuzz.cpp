// A data file from any bytes: it loads as a complete data set, every value a number or a bad
// value kept with its error, each number bit for bit what its line reads as alone, or is
// refused with the system's error.
#include <bit>
#include <cmath>
#include <cstdint>

#include "data/errors.h"
#include "data/number_text.h"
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
  const TDataFileLines lines = LoadDataFileLines(path);
  for (std::size_t i = 0; i < loaded.Values.size(); ++i) {
    const double value = loaded.Values.Value(i);
    FUZZ_CHECK(std::isfinite(value) || !loaded.Values.BadValues().empty());
    double alone;
    if (!std::isnan(value))
      FUZZ_CHECK(ReadNumberText(lines.Values[i], alone) == NumberReading::Read &&
                 std::bit_cast<std::uint64_t>(alone) == std::bit_cast<std::uint64_t>(value));
  }
  return 0;
}
