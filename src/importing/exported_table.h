#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/series_data.h"
#include "data/variable_names.h"

// A table exported by a spreadsheet or a statistics program, one row a line, read into a new
// data set: its field and decimal separators and its header line are recognised from its first
// lines, the user chooses its Y and X columns, and rows missing a chosen value may be skipped.

// What separates the fields of a line. Blanks are runs of blanks and tabs, with ";" and, when
// the decimal separator is not the comma, ",": any of them ends a field.
enum class FieldSeparator { Blanks, Semicolon, Comma, Tab };

// The separator's name in messages: "point-virgule", ...
std::string FieldSeparatorName(FieldSeparator separator);
// A separator as the user gives it: ";", ",", a tab or "\t", a blank. Nothing for any other.
std::optional<FieldSeparator> FieldSeparatorOfText(std::string_view text);

// What the user imposes on the reading; what is left empty is recognised.
struct TableOptions {
  std::optional<FieldSeparator> Fields;
  std::optional<char> Decimal;
  std::optional<bool> Header;
};

struct TableFormat {
  FieldSeparator Fields = FieldSeparator::Blanks;
  char Decimal = '.';
  bool Header = false;
  // The first lines read alike with both decimal separators: the regional one was taken.
  bool DecimalFromSettings = false;
  // Every line ends with the field separator: the empty field after it is no column.
  bool TrailingSeparator = false;
  // The header has one field fewer than the rows: the first field of a row is its name.
  bool RowNames = false;
};

// The sentence that tells the user how the table is read.
std::string FormatDescription(const TableFormat& format);

// The user's choice of columns, each by its position from 1 or its header name. No Y or no X
// takes the default (see ExportedTable::Choose).
struct ColumnChoice {
  std::optional<std::string> Y;
  std::vector<std::string> X;
};

// The columns read, from 0: the X columns in order, then Y; and, when X was left to the
// reading, why each column it left out is not an X ("colonne 1 (sans nom) : numéros de lignes,
// ignorée").
struct ChosenColumns {
  std::vector<std::size_t> X;
  std::size_t Y = 0;
  std::vector<std::string> LeftOut;
};

// What a reading of every row found, and the rows kept.
struct TableRows {
  std::vector<std::size_t> Starts;           // offset of each row kept
  std::size_t Incomplete = 0;                // rows missing a chosen value
  std::vector<std::size_t> IncompleteLines;  // the first few of their line numbers
};

class ExportedTable {
 public:
  // The text of the whole input. A UTF-8 byte order mark is dropped; lines end at LF, a CR
  // before it is dropped.
  ExportedTable(std::string text, const TableOptions& options);

  const TableFormat& Format() const { return format_; }
  // The number of fields of the header line, else of the first row.
  std::size_t Width() const { return width_; }
  // The header's fields; empty without a header line.
  const std::vector<std::string>& Names() const { return names_; }
  // The header's names of the chosen columns, as the family keeps them.
  TVariableNames VariableNames(const ChosenColumns& columns) const;
  // A column's name in messages: its number, and its header name when it has one.
  std::string ColumnName(std::size_t column) const;

  struct PreviewRow {
    std::size_t Line;
    std::vector<std::string> Fields;
  };
  // The first count rows as they are read, the header line left out.
  std::vector<PreviewRow> Preview(std::size_t count) const;

  // Throws RegressionsError when the choice names no column or does not fit the kind. No X
  // chosen takes every column but Y that holds numbers, has a name when the table has a header
  // and is not an index (0 … n-1 or 1 … n on the first lines), unless that leaves none.
  ChosenColumns Choose(RegressionKind kind, const ColumnChoice& choice) const;
  // The Y taken when none is chosen: the last column that the default X would not leave out,
  // else the last column.
  std::size_t DefaultY() const;
  // The sentence that tells which columns are read: "X : colonne 2 (wt) ; Y : colonne 4 (mpg)",
  // then the columns left out and why.
  std::string ColumnsDescription(const ChosenColumns& columns) const;

  // Reads every row: each chosen value must be a number, or missing (empty, NA, NaN, "." or
  // "-"). A row missing one is skipped when skipIncomplete, and refused otherwise. Throws the
  // refusal of the first faulty row, with the count of the others.
  TableRows Read(RegressionKind kind, const ChosenColumns& columns, bool skipIncomplete) const;

  // The data set of the rows read: its values written with the system's decimal separator,
  // made as the files are written. It refers to this table, which must outlive it.
  NewDataSet DataSet(RegressionKind kind, const ChosenColumns& columns,
                     const TableRows& rows) const;

  // The number of the line that starts at offset at, from 1.
  std::size_t LineNumber(std::size_t at) const;
  // The line that starts at offset at, without its end; and where the next line starts.
  std::string_view LineAt(std::size_t at) const;
  std::string_view LineAt(std::size_t at, std::size_t& next) const;
  std::size_t NextLine(std::size_t at) const;

 private:
  void Recognise(const TableOptions& options);
  // Why a column is left out of the default X; empty when it is not.
  std::string LeftOutReason(std::size_t column) const;
  // ColumnName, or "colonne 1 (sans nom)" for a column the header does not name.
  std::string ColumnLabel(std::size_t column) const;
  void DefaultX(ChosenColumns& columns) const;
  // Keeps where the rows start, their width, the header's names and what the sample's lines
  // (split as recognised) hold in each column.
  void KeepLayout(const std::vector<std::vector<std::string>>& lines,
                  const std::vector<std::size_t>& sample);

  std::string text_;
  TableFormat format_;
  std::size_t width_ = 0;
  std::size_t firstRow_ = 0;  // offset of the first line after the header
  std::vector<std::string> names_;
  // What the first lines hold in each column, which the default choice of X follows.
  struct ColumnSample {
    bool Text = false;
    bool Index = false;
  };
  std::vector<ColumnSample> samples_;
};

// Writes the rows read as the data and display files of a new data set of the family, both or
// neither, as the entry windows write them. Refuses a table without rows or with too few.
void WriteImportedDataSet(const ExportedTable& table, const ChosenColumns& columns,
                          const TableRows& rows, const TFamily& family, const std::string& title);

// Says how many incomplete rows were skipped and the first line numbers; empty when none.
std::string SkippedRowsText(const TableRows& rows);

// Reads a whole input to import: a file, or the standard input for "-". A line of 32 MiB or
// more is refused as soon as it is met, so that an endless input ends. A folder, a device or a
// pipe named as a file is refused.
std::string ReadImportInput(const std::string& source);
