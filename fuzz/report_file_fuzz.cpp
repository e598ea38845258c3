// A results or display file from any bytes: the report reads, saves as a results file and
// reads again as it was.
#include <unistd.h>

#include <cstdint>

#include "data/errors.h"
#include "data/line_file.h"
#include "data/result_files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [choice, bytes] = Split(data, size);
  const RegressionKind kind = choice & 1 ? rkMultiple : rkPolynomial;
  const bool results = choice & 2;
  const std::string display = FamilyFileName(InScratch("entree"), kind, FileRole::Display);
  const std::string resultsFile = FamilyFileName(InScratch("entree"), kind, FileRole::Results);
  WriteFile(results ? resultsFile : display, bytes);
  if (!results) unlink(resultsFile.c_str());
  TReportLines report;
  try {
    report = LoadReport({InScratch("entree"), kind});
  } catch (const RegressionsError&) {
    return 0;
  }
  WriteLines(FamilyFileName(InScratch("copie"), kind, FileRole::Results), report);
  FUZZ_CHECK(LoadReport({InScratch("copie"), kind}) == report);
  return 0;
}
