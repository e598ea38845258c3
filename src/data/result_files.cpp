#include "data/result_files.h"

#include "data/errors.h"
#include "data/line_file.h"
#include "data/regular_file.h"
#include "data/transaction.h"

void SaveResultsFile(const std::string& baseName, RegressionKind kind, const TReportLines& report) {
  WriteLines(TFamily{baseName, kind}.FileName(FileRole::Results), report);
}

namespace {

std::string ReportFileName(const TFamily& family) {
  const std::string results = family.FileName(FileRole::Results);
  return FileExists(results) ? results : family.FileName(FileRole::Display);
}

}  // namespace

void CheckReportReadable(const TFamily& family) { CheckRegularFile(ReportFileName(family)); }

void AppendToResultsFile(const std::string& baseName, RegressionKind kind,
                         const TReportLines& lines) {
  const TFamily family{baseName, kind};
  WriteLinesAfter(family.FileName(FileRole::Results), ReportFileName(family), lines);
}

TReportLines LoadReport(const std::string& baseName, RegressionKind kind) {
  return ReadLines(ReportFileName({baseName, kind}));
}

void CheckResultFilesReplaceable(const TFamily& family) {
  CheckReplaceable(family.FileName(FileRole::Coefficients));
  CheckReplaceable(family.FileName(FileRole::Results));
}

std::string CoefficientFileName(const std::string& baseName) {
  return FamilyFileName(baseName, rkPolynomial, FileRole::Coefficients);
}

void SaveCoefficientFile(const std::string& baseName, const TCoefVector& coefficients) {
  WriteLines(CoefficientFileName(baseName), coefficients);
}

TCoefVector LoadCoefficientFile(const std::string& baseName) {
  return ReadLines(CoefficientFileName(baseName)).ToVector();
}

void SaveCalculationFiles(const TFamily& family, const TCoefVector& coefficients,
                          const TReportLines& report, bool reportInFile) {
  FileTransaction transaction;
  AddLines(transaction, CoefficientFileName(family.BaseName), coefficients);
  const std::string results = family.FileName(FileRole::Results);
  if (reportInFile)
    AddLinesAfter(transaction, results, ReportFileName(family), report);
  else
    AddLines(transaction, results, report);
  transaction.Commit();
}
