#include "data/result_files.h"

#include "data/line_file.h"

void SaveResultsFile(const std::string& baseName, RegressionKind kind, const TReportLines& report) {
  WriteLines(FamilyFileName(baseName, kind, FileRole::Results), report);
}

TReportLines LoadReport(const std::string& baseName, RegressionKind kind) {
  const std::string results = FamilyFileName(baseName, kind, FileRole::Results);
  return ReadLines(FileExists(results) ? results
                                       : FamilyFileName(baseName, kind, FileRole::Display));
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
