#pragma once

#include <string>
#include <vector>

#include "data/series_data.h"

// The coefficient texts of a calculation window, B0 first.
using TCoefVector = std::vector<std::string>;

void SaveResultsFile(const TFamily& family, const TReportLines& report);
// Throws the FileOpenError that reading the family's report would meet.
void CheckReportReadable(const TFamily& family);
// Writes the results file as the family's report file (its results file, else its display
// file) followed by lines, without reading the report into memory.
void AppendToResultsFile(const TFamily& family, const TReportLines& lines);

// The report of a data set: its results file if it exists, otherwise its display file.
TReportLines LoadReport(const TFamily& family);

// Refuses, before a calculation writes anything, a results or coefficient file of the
// family that cannot be replaced.
void CheckResultFilesReplaceable(const TFamily& family);

// The coefficient file is shared by both kinds of a base name.
void SaveCoefficientFile(const TFamily& family, const TCoefVector& coefficients);
// Writes a calculation's coefficient file and results file, both or neither: the results
// file is the report, or with reportInFile the family's report file followed by report.
void SaveCalculationFiles(const TFamily& family, const TCoefVector& coefficients,
                          const TReportLines& report, bool reportInFile);
// The same with the report's lines made as they are written; returns where they are in the
// results file.
TFileSpan SaveCalculationFiles(const TFamily& family, const TCoefVector& coefficients,
                               const MadeLines& report, bool reportInFile);
// The first count texts of the coefficient file, B0 first; throws ListIndexError with the
// index of the first that is missing.
TCoefVector LoadCoefficientFile(const TFamily& family, std::size_t count);
// What the user is told when a graph needs a coefficient file that is not there.
inline const std::string kMessageCoefficientsAbsents =
    "Les coefficients de YfX ne sont pas sauvegardés\r\nImpossible de tracer le graphe.\r\n "
    "Exécuter CALCUL avant.";
