#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/indexed_lines.h"
#include "data/line_file.h"
#include "data/series_data.h"

// The coefficient texts of a calculation window, B0 first.
using TCoefVector = std::vector<std::string>;

// Throws the FileOpenError that reading the family's report would meet.
void CheckReportReadable(const TFamily& family);

// The report of a data set: its results file if it exists, otherwise its display file, its
// lines indexed to be read when asked.
IndexedLines LoadReport(const TFamily& family);

// Refuses, before a calculation writes anything, a results or coefficient file of the
// family that cannot be replaced.
void CheckResultFilesReplaceable(const TFamily& family);

// The copy of the display file into the new results file of a family that has none yet,
// begun before its calculation (see StartedCopy); none when it has one. Called with the
// family's lock held, as the new file is only safe from the lock's next holder under it.
std::unique_ptr<StartedCopy> StartResultsFile(const TFamily& family);

// Writes a calculation's coefficient file and results file, both or neither, the block's lines
// made as they are written: the results file is the family's report file followed by the
// block, appended in place when it is the results file already, after the copy started when
// it is the copy's. Returns where the block is in the results file. The coefficient file is
// shared by both kinds of a base name.
TFileSpan SaveCalculationFiles(const TFamily& family, const TCoefVector& coefficients,
                               const MadeLines& block, StartedCopy* started = nullptr);
// The first count texts of the coefficient file, B0 first; throws ListIndexError with the
// index of the first that is missing.
TCoefVector LoadCoefficientFile(const TFamily& family, std::size_t count);
// What the user is told when a graph needs a coefficient file that is not there.
inline const std::string kMessageCoefficientsAbsents =
    "Les coefficients de YfX ne sont pas sauvegardés\r\nImpossible de tracer le graphe.\r\n "
    "Exécuter CALCUL avant.";
