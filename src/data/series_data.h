#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/checked.h"
#include "data/line_file.h"
#include "data/series_values.h"
#include "data/text_list.h"

enum RegressionKind { rkPolynomial = 0, rkMultiple = 1 };

enum class FileRole { Data, Display, Results, Coefficients, Names };

// The calculation holds Y and 1 to 10 design variables.
constexpr int kMinVariableCount = 2;
constexpr int kMaxVariableCount = 11;
constexpr int kPolynomialVariableCount = 11;
inline const std::string kDefaultBaseName = "WEssai";

constexpr bool IsVariableCountInRange(long long variableCount) {
  return variableCount >= kMinVariableCount && variableCount <= kMaxVariableCount;
}

// The fewest series that give a fitted step: three for a polynomial set, one more than its
// variables (Y counted) for a multiple set.
constexpr std::int32_t MinimumSeriesCount(RegressionKind kind, std::int32_t variableCount) {
  return kind == rkPolynomial ? 3 : variableCount + 1;
}
// What refuses fewer series than that.
std::string TooFewSeriesMessage(RegressionKind kind);

// Series data, series after series; value j (from 0) of series i (from 0) is value
// i * VariableCount + j of Values. Y is the last value of a series.
struct TSeriesData {
  std::string Title;
  RegressionKind Kind = rkPolynomial;
  std::int32_t SeriesCount = 0;
  std::int32_t VariableCount = 0;
  TSeriesValues Values;

  // Value j of series s; throws the error its text gave when it did not read.
  double Number(std::int32_t series, std::int32_t j) const {
    return Values.At(static_cast<std::size_t>(series) * VariableCount + j,
                     static_cast<std::size_t>(VariableCount));
  }
  // Value j of series s; NaN when it did not read.
  double Value(std::size_t series, std::int32_t j) const {
    return Values.Value(series * VariableCount + static_cast<std::size_t>(j));
  }
  // The VariableCount values of series s, into row (kMaxVariableCount doubles hold them).
  void FillRow(std::size_t series, double* row) const { FillRows(series, 1, row); }
  // The values of count series from first, series after series, into rows.
  void FillRows(std::size_t first, std::size_t count, double* rows) const {
    Values.Rows(first, count, static_cast<std::size_t>(VariableCount), rows);
  }
  // A data set the calculation can run on.
  bool IsComplete() const;
};

using TReportLines = TextList;

std::string FamilyFileName(const std::string& baseName, RegressionKind kind, FileRole role);

// The file family of a data set: the base name its files share (the path without
// extension) and its kind, which give the name of each of its files.
struct TFamily {
  std::string BaseName;
  RegressionKind Kind = rkPolynomial;
  std::string FileName(FileRole role) const { return FamilyFileName(BaseName, Kind, role); }
  bool operator==(const TFamily&) const = default;
};

// A file of a family and its role there, told by the file's extension. The coefficient
// file, shared by both kinds, gives the polynomial kind.
struct TFamilyFile {
  TFamily Family;
  FileRole Role;
};
// The extension rule, which the calculations and the commands follow: nothing when the name
// ends in none of the family's extensions.
std::optional<TFamilyFile> FamilyByExtension(const std::string& path);
// The family of a data file, of either kind; nothing when the name is not that of a data file.
std::optional<TFamily> DataFileFamily(const std::string& path);
// The family of a data file of that kind; throws DataFileError naming the file when it
// is not one.
TFamily FamilyOfDataFile(const std::string& path, RegressionKind kind);

// The last-letter rule, which the data management window and the printed listing follow for
// any file chosen: the family's data, display and results files are the file's name with its
// last letter replaced by "d", "a" and "r", its base name is the name without its extension,
// and it is polynomial only when the display name so made ends in ".pya" exactly.
struct TLastLetterFamily {
  TFamily Family;
  std::string DataFile, DisplayFile, ResultsFile;
};
TLastLetterFamily FamilyByLastLetter(const std::string& path);

// The display extension of a kind, ".pya" or ".mua", which the windows keep as
// ExtAffichage.
std::string DisplayExtension(RegressionKind kind);

// The mask of a file list that shows these files of a family: "*" and the extension of
// each, joined by ";".
struct TFileOfKind {
  RegressionKind Kind;
  FileRole Role;
};
std::string FileMask(std::initializer_list<TFileOfKind> files);

// The title in capitals, accented letters as accented capitals (UpperWithAccents).
std::string TitleInCapitals(std::string_view title);

// Throws the DataFileError saying that the file is not a valid data file, for that reason.
[[noreturn]] void RefuseDataFile(const std::string& path, const std::string& reason);

// Reads a data file straight into numbers, on every core. A value that does not read is kept
// as not read (see TSeriesValues), its error naming the file and the line. Throws
// FileOpenError, ListIndexError, ConversionError (a count), DataFileError: a file whose
// counts disagree with the value lines it holds, or a polynomial one with other than 11
// values per series, is refused.
TSeriesData LoadDataFile(const std::string& path, RegressionKind kind);
// The first and the last value of each series of a data file (X and Y of a polynomial set),
// read as LoadDataFile reads the file but keeping only those two columns. The first of them
// that does not read throws its error.
struct TSeriesXY {
  std::string Title;
  std::int32_t SeriesCount = 0;
  std::vector<double> X;
  std::vector<double> Y;
};
TSeriesXY LoadDataFileXY(const std::string& path);
// A data file as lines, for the window that rewrites it: the value texts, checked as
// LoadDataFile checks the file, none of them read.
struct TDataFileLines {
  std::string Title;
  std::int32_t SeriesCount = 0;
  std::int32_t VariableCount = 0;
  TextList Values;
};
TDataFileLines LoadDataFileLines(const std::string& path);

// Appends text right-aligned in a field of width: blanks to the count of width less its
// length (none when it is that long or longer), then the text.
void AppendRightAligned(std::string& line, std::string_view text, std::size_t width);

// Appends the blanks before a text of size right-aligned in a field of width, after another
// field: to the count of width less its size, and at least one, so that a text as long as the
// field or longer never touches the field before it.
inline void AppendTableField(std::string& line, std::size_t size, std::size_t width) {
  line.append(size < width ? width - size : 1, ' ');
}

// A display line: the series number right-aligned in three characters, then each value
// right-aligned in a field of fieldWidth, after at least one blank.
std::string FormatSeriesLine(std::int32_t number, const std::vector<std::string>& values,
                             std::size_t fieldWidth);
template <typename Values>
void AppendSeriesLine(std::string& line, std::int32_t number, const Values& values,
                      std::size_t fieldWidth) {
  AppendRightAligned(line, std::to_string(number), 3);
  for (std::string_view value : values) {
    AppendTableField(line, value.size(), fieldWidth);
    line.append(value);
  }
}

// The six header lines of a display file.
std::vector<std::string> DisplayHeader(RegressionKind kind, std::string_view title);

// X^k as a polynomial series holds it: each power the previous one times X, rounded to a
// double. Throws OverflowError when a power leaves the range of a double.
double PolynomialPower(double x, std::int32_t k);
// The power after power: power times X, rounded to a double. Inline: an import raises
// millions of values.
inline double NextPolynomialPower(double power, double x) {
  return Store(static_cast<Extended>(power) * x);
}

// The values of a polynomial series of variableCount values: X as given, X^2 and on as number
// texts (see PolynomialPower), Y as given.
// Throws OverflowError when a power leaves the range of a double.
std::vector<std::string> PolynomialValues(std::string xText, double x, std::string yText,
                                          std::int32_t variableCount);

// One polynomial series as the entry window records it: X as typed, X^2 ... X^10 as number
// texts (each the previous power times X), Y as typed; and its display line.
// Throws ConversionError, or OverflowError when X, Y or a power leaves the range of a double.
struct PolynomialSeries {
  std::vector<std::string> Values;
  std::string Line;
};
PolynomialSeries BuildPolynomialSeries(std::int32_t number, const std::string& xText,
                                       const std::string& yText);
// The display line of a polynomial series: its number, X and Y.
std::string PolynomialSeriesLine(std::int32_t number, double x, double y);

// Saves a data set just entered: the data file and the display file, both or neither,
// under the family's lock. A blank title is replaced by fallbackTitle. The report, holding the
// series lines, becomes the display header, the series lines and a line of three blanks.
// A new data set whose value texts and series lines are made as its files are written, so
// that a large one is never held whole.
struct NewDataSet {
  TFamily Family;
  std::string Title;
  std::int32_t SeriesCount = 0;
  std::int32_t VariableCount = 0;
  // SeriesCount × VariableCount value texts, series after series; or one item a series, its
  // value texts separated by "\r\n".
  MadeLines Values;
  MadeLines SeriesLines;  // the display line of each series
  // The lines of its names file (see data/variable_names.h); none for a set without names,
  // whose family then loses the names file an earlier set left.
  std::vector<std::string> NameLines;
};

// Writes its data file, display file and names file, and removes the family's results and
// coefficient files, all or none, under the family's lock.
void WriteNewDataSet(const NewDataSet& set);

void SaveNewDataSet(TSeriesData& data, TReportLines& report, const std::string& baseName,
                    const std::string& fallbackTitle);
