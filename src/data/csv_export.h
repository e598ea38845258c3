#pragma once

#include <string>

#include "data/series_data.h"

// A family's data set written as a table that spreadsheets and statistics programs read: a
// header of its names (those the family keeps, else X1 … Xn and Y, or X and Y for a polynomial
// set, whose powers of X are left out), then one series a line, with the regional separators:
// ";" between the values and the decimal comma, or "," and the decimal point. Importing the
// table gives the same data set and names.

// Writes it to path as every file is written (all or nothing). Throws FileOpenError,
// DataFileError or ConversionError for a data file that does not read, FileCreateError (also
// for a path that names a file of a family, which a table must not replace).
void ExportCsv(const TFamily& family, const std::string& path);
