#pragma once

#include <string>
#include <vector>

#include "importing/exported_table.h"

// Spreadsheet files read straight, without exporting them first: an Office Open XML workbook
// (.xlsx) or an OpenDocument spreadsheet (.ods). The cells' values are read, not the text they
// show: a number as the file stores it, a text as it is. A sheet becomes an exported table, one
// row a line and its cells parted by tabs, line N holding row N, so that the import reads it as
// any table and names the sheet's rows and columns in its messages. A date or a time cell becomes
// its ISO text ("2024-01-05"), which the import refuses as a value; a formula whose value the file
// does not hold is refused with its cell.

// How the import reads a sheet's text: cells parted by tabs, numbers with a decimal point.
constexpr FieldSeparator kSheetFields = FieldSeparator::Tab;
constexpr char kSheetDecimal = '.';

// Whether the path names a spreadsheet file, by its extension (.xlsx, .ods, any letter case).
bool IsSpreadsheetFile(const std::string& path);

// The names of its sheets, in their order. Throws FileOpenError or RegressionsError ("n'est pas
// un classeur …") naming the file.
std::vector<std::string> SheetNames(const std::string& path);

// The text of a sheet, chosen by its name or its number from 1; the first sheet for an empty
// choice; name, when given, receives the sheet's name. Throws as SheetNames does, and
// RegressionsError for a sheet that does not exist or a formula without its value.
std::string SheetTable(const std::string& path, const std::string& sheet,
                       std::string* name = nullptr);

// How a sheet reads, for the user: its cells are parted by the reading itself, only its name and
// its header line are worth saying.
std::string SheetDescription(const std::string& name, bool header);
