/*
 * Picks the file that serves as a family's report and writes a calculation's coefficients and
 * block of lines in one transaction. Reading, checking and saving share the same choice of report,
 * so a first calculation builds the results file from the display file and later ones extend it.
 * StartResultsFile can begin that first copy early; SaveCalculationFiles takes it up only when its
 * names still match.
 */
#include "data/result_files.h"

#include "data/errors.h"
#include "data/line_file.h"
#include "data/regular_file.h"
#include "data/transaction.h"

namespace {

std::string ReportFileName(const TFamily& family) {
  const std::string results = family.FileName(FileRole::Results);
  return FileExists(results) ? results : family.FileName(FileRole::Display);
}

}  // namespace

void CheckReportReadable(const TFamily& family) { CheckRegularFile(ReportFileName(family)); }

IndexedLines LoadReport(const TFamily& family) { return IndexedLines(ReportFileName(family)); }

void CheckResultFilesReplaceable(const TFamily& family) {
  CheckReplaceable(family.FileName(FileRole::Coefficients));
  CheckReplaceable(family.FileName(FileRole::Results));
}

TCoefVector LoadCoefficientFile(const TFamily& family, std::size_t count) {
  TCoefVector coefficients = ReadLines(family.FileName(FileRole::Coefficients)).ToVector();
  // The number of texts present is also the index, from 0, of the first one missing: with 3 lines
  // and a count of 5, the error carries 3. Lines beyond count are dropped below.
  if (coefficients.size() < count) throw ListIndexError(static_cast<long>(coefficients.size()));
  coefficients.resize(count);
  return coefficients;
}

std::unique_ptr<StartedCopy> StartResultsFile(const TFamily& family) {
  const std::string results = family.FileName(FileRole::Results);
  try {
    if (FileExists(results)) return nullptr;
  } catch (const RegressionsError&) {
    return nullptr;  // the calculation tells it where it meets it
  }
  return std::make_unique<StartedCopy>(results, family.FileName(FileRole::Display));
}

TFileSpan SaveCalculationFiles(const TFamily& family, const TCoefVector& coefficients,
                               const MadeLines& block, StartedCopy* started) {
  FileTransaction transaction;
  AddLines(transaction, family.FileName(FileRole::Coefficients), coefficients);
  const std::string results = family.FileName(FileRole::Results);
  // Looked up again at the save, since the choice decides among three ways: append in place when
  // the results file exists, finish the started copy when both its target and its source are the
  // ones wanted, or copy the display file now.
  const std::string earlier = ReportFileName(family);
  // A results file that grows is appended in place, so that a calculation costs the same
  // whatever the size of the report before it.
  const TFileSpan span = earlier == results ? AddLinesInPlace(transaction, results, block)
                         : started && started->Path() == results && started->Earlier() == earlier
                             ? AddLinesAfter(transaction, *started, block)
                             : AddLinesAfter(transaction, results, earlier, block);
  // An exception thrown above leaves before the commit, so the span is returned only for a block
  // that was committed.
  transaction.Commit();
  return span;
}
