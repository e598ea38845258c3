#pragma once

#include <string>
#include <vector>

#include "data/series_data.h"

// The coefficient texts of a calculation window, B0 first.
using TCoefVector = std::vector<std::string>;

// The results extension that goes with a window's display extension: ".pyr" for ".pya",
// ".mur" for any other.
std::string ResultsExtension(const std::string& extAffichage);

void SaveResultsFile(const std::string& baseName, const std::string& extAffichage,
                     const TReportLines& report);

// The report of a data set: its results file if it exists, otherwise its display file.
TReportLines LoadReport(const std::string& baseName, RegressionKind kind);

void SaveCoefficientFile(const std::string& baseName, const TCoefVector& coefficients);
TCoefVector LoadCoefficientFile(const std::string& baseName);
std::string CoefficientFileName(const std::string& baseName);
