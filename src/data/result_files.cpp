#include "data/result_files.h"

#include "data/errors.h"
#include "data/line_file.h"
#include "data/regular_file.h"
#include "data/transaction.h"

void SaveResultsFile(const TFamily& family, const TReportLines& report) {
  WriteLines(family.FileName(FileRole::Results), report);
}

namespace {

std::string ReportFileName(const TFamily& family) {
  const std::string results = family.FileName(FileRole::Results);
  return FileExists(results) ? results : family.FileName(FileRole::Display);
}

}  // namespace

void CheckReportReadable(const TFamily& family) { CheckRegularFile(ReportFileName(family)); }

void AppendToResultsFile(const TFamily& family, const TReportLines& lines) {
  WriteLinesAfter(family.FileName(FileRole::Results), ReportFileName(family), lines);
}

TReportLines LoadReport(const TFamily& family) { return ReadLines(ReportFileName(family)); }

void CheckResultFilesReplaceable(const TFamily& family) {
  CheckReplaceable(family.FileName(FileRole::Coefficients));
  CheckReplaceable(family.FileName(FileRole::Results));
}

void SaveCoefficientFile(const TFamily& family, const TCoefVector& coefficients) {
  WriteLines(family.FileName(FileRole::Coefficients), coefficients);
}

TCoefVector LoadCoefficientFile(const TFamily& family, std::size_t count) {
  TCoefVector coefficients = ReadLines(family.FileName(FileRole::Coefficients)).ToVector();
  if (coefficients.size() < count) throw ListIndexError(static_cast<long>(coefficients.size()));
  coefficients.resize(count);
  return coefficients;
}

namespace {

template <typename Lines>
TFileSpan SaveCalculation(const TFamily& family, const TCoefVector& coefficients,
                          const Lines& report, bool reportInFile) {
  FileTransaction transaction;
  AddLines(transaction, family.FileName(FileRole::Coefficients), coefficients);
  const std::string results = family.FileName(FileRole::Results);
  const std::string earlier = reportInFile ? ReportFileName(family) : std::string();
  // A results file that grows is appended in place, so that a calculation costs the same
  // whatever the size of the report before it.
  TFileSpan span;
  if (earlier == results)
    span = AddLinesInPlace(transaction, results, report);
  else if (reportInFile)
    span = AddLinesAfter(transaction, results, earlier, report);
  else
    span = AddLines(transaction, results, report);
  transaction.Commit();
  return span;
}

}  // namespace

void SaveCalculationFiles(const TFamily& family, const TCoefVector& coefficients,
                          const TReportLines& report, bool reportInFile) {
  SaveCalculation(family, coefficients, report, reportInFile);
}

TFileSpan SaveCalculationFiles(const TFamily& family, const TCoefVector& coefficients,
                               const MadeLines& report, bool reportInFile) {
  return SaveCalculation(family, coefficients, report, reportInFile);
}
