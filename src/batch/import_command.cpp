/*
 * Makes a new family from an exported text table or a spreadsheet. The options and the base name
 * are checked first, then the table is loaded, its columns chosen and its rows read, with each
 * stage told on err. Writing comes last, so a refusal at an earlier stage leaves the family's
 * files as they were. Standard output gets only the names of the files written.
 */
#include <algorithm>
#include <iostream>

#include "batch/commands.h"
#include "batch/file_names.h"
#include "data/cp1252.h"
#include "data/errors.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "data/transaction.h"
#include "importing/exported_table.h"
#include "importing/spreadsheet.h"

namespace {

// "--x 2,3" or "--x a,b": the X columns, by position or name, separated by commas.
std::vector<std::string> ColumnList(const std::string& text) {
  // "2,3" gives "2" and "3". Empty parts are kept: "a," gives "a" and "", and an empty text gives
  // one empty name.
  std::vector<std::string> columns;
  for (std::size_t at = 0;;) {
    const std::size_t comma = text.find(',', at);
    columns.push_back(text.substr(at, comma == std::string::npos ? comma : comma - at));
    if (comma == std::string::npos) return columns;
    at = comma + 1;
  }
}

// An option not given leaves its field of TableOptions at its default.
TableOptions ReadTableOptions(const CommandLine& line) {
  TableOptions options;
  if (auto separator = line.Option("--separator")) {
    options.Fields = FieldSeparatorOfText(*separator);
    if (!options.Fields) throw UsageError{"--separator attend « ; », « , », « \\t » ou « »"};
  }
  // The command's start has already set the program's decimal separator from this same option, so
  // its checked value is taken from there.
  if (line.Option("--decimal-separator")) options.Decimal = DecimalSeparator();
  if (options.Fields == FieldSeparator::Comma && options.Decimal == ',')
    throw UsageError{
        "--separator , et --decimal-separator , ne vont pas ensemble : la virgule sépare les "
        "champs ou les décimales"};
  return options;
}

}  // namespace

int ImportCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
  if (line.Arguments().size() > 1) throw UsageError{"import lit un seul fichier"};
  const std::string kind = line.Option("--kind").value_or("");
  if (kind != "polynomial" && kind != "multiple")
    throw UsageError{"import attend --kind polynomial ou --kind multiple"};

  const RegressionKind regressionKind = kind == "polynomial" ? rkPolynomial : rkMultiple;
  const std::string title = TitleInCapitals(line.Option("--title").value_or(""));
  if (HasControlByte(title))
    throw UsageError{"--title ne peut pas contenir de caractère de contrôle"};
  // Trimmed before the checks, so the name checked is exactly the one the files get.
  const std::string baseName(Trimmed(line.Option("--base").value_or(kDefaultBaseName)));
  CheckNewBaseName("--base", baseName);
  CheckFamilyName({baseName, regressionKind});
  ColumnChoice choice;
  choice.Y = line.Option("--y");
  if (auto x = line.Option("--x")) choice.X = ColumnList(*x);
  const TableOptions options = ReadTableOptions(line);

  // With no argument the source is "-", which goes to ReadImportInput like a file name.
  const std::string source = line.Arguments().empty() ? "-" : line.Arguments().front();
  const std::optional<std::string> sheet = line.Option("--sheet");
  // Refused here, before the source is opened.
  if (sheet && !IsSpreadsheetFile(source))
    throw UsageError{"--sheet ne sert qu'à un classeur .xlsx ou .ods"};
  const bool spreadsheet = IsSpreadsheetFile(source);
  std::string sheetName;
  // A sheet comes with its own fixed field and decimal separators; the separators of the command
  // line apply to text input only. SheetTable also fills sheetName, which the description below
  // needs.
  const ExportedTable table(
      spreadsheet ? SheetTable(source, sheet.value_or(""), &sheetName) : ReadImportInput(source),
      spreadsheet ? TableOptions{kSheetFields, kSheetDecimal, {}} : options);
  PrintBoxText(spreadsheet ? SheetDescription(sheetName, table.Format().Header)
                           : FormatDescription(table.Format()),
               err);
  const ChosenColumns columns = table.Choose(regressionKind, choice);
  PrintBoxText(table.ColumnsDescription(columns) +
                   (columns.LeftOut.empty() ? "" : " (--x et --y pour en choisir d'autres)"),
               err);
  // All rows are read before the test for an existing file and before any writing, so a table that
  // cannot be read changes nothing, even with --force.
  const TableRows rows = table.Read(regressionKind, columns, line.Flag("--skip-incomplete"));
  if (rows.Incomplete > 0) PrintBoxText(SkippedRowsText(rows), err);

  const TFamily family{baseName, regressionKind};
  const std::string dataFile = family.FileName(FileRole::Data);
  if (FileExists(dataFile) && !line.Flag("--force"))
    throw RegressionsError("Le fichier " + dataFile +
                           " existe déjà. Utiliser --force pour le remplacer");
  WriteImportedDataSet(table, columns, rows, family, title);
  MarkFilesWritten();
  out << dataFile << '\n' << family.FileName(FileRole::Display) << '\n';
  // The names file is listed only when the chosen columns have names.
  if (!table.VariableNames(columns).Empty()) out << family.FileName(FileRole::Names) << '\n';
  return 0;
}
