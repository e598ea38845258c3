// regressions-batch import on any input: it refuses with the system's error, or writes a data
// set that loads again with the values it read, every one a number.
#include <cstdint>
#include <sstream>

#include "batch/commands.h"
#include "data/errors.h"
#include "data/number_text.h"
#include "data/series_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [choice, bytes] = Split(data, size);
  const RegressionKind kind = choice & 1 ? rkMultiple : rkPolynomial;
  SetDecimalSeparator(choice & 2 ? ',' : '.');
  const InScratchFolder scratch;
  WriteFile("lignes.txt", bytes);
  const CommandLine line({"--kind", kind == rkMultiple ? "multiple" : "polynomial", "--base",
                          "import", "--force", "lignes.txt"},
                         FindCommand("import")->Syntax.Options);
  std::ostringstream out, err;
  try {
    FUZZ_CHECK(ImportCommand(line, out, err) == 0);
  } catch (const RegressionsError&) {
    return 0;
  }
  const TSeriesData loaded = LoadDataFile(FamilyFileName("import", kind, FileRole::Data), kind);
  FUZZ_CHECK(loaded.IsComplete());
  FUZZ_CHECK(loaded.Values.BadValues().empty());
  return 0;
}
