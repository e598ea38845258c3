// A data file from any bytes: it loads as a complete data set or is refused with the system's
// error, and a loaded data set saves as a new data set and loads again as it was.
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
  TReportLines seriesLines;
  SaveNewDataSet(loaded, seriesLines, InScratch("copie"), "");
  const TSeriesData again =
      LoadDataFile(FamilyFileName(InScratch("copie"), kind, FileRole::Data), kind);
  FUZZ_CHECK(again.Title == loaded.Title);
  FUZZ_CHECK(again.SeriesCount == loaded.SeriesCount);
  FUZZ_CHECK(again.VariableCount == loaded.VariableCount);
  FUZZ_CHECK(again.Values == loaded.Values);
  return 0;
}
