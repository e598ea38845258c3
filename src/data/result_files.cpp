#include "data/result_files.h"

#include "data/line_file.h"

void SaveResultsFile(const std::string& baseName, RegressionKind kind, const TReportLines& report) {
  WriteLines(TFamily{baseName, kind}.FileName(FileRole::Results), report);
}

TReportLines LoadReport(const std::string& baseName, RegressionKind kind) {
  const TFamily family{baseName, kind};
  const std::string results = family.FileName(FileRole::Results);
  return ReadLines(FileExists(results) ? results : family.FileName(FileRole::Display));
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
