/*
 * Turns a base name and a kind into file names and back, makes the texts of a series, and writes a
 * new data set's files together. Extension is the one table behind naming, recognition and file
 * masks. For a set just entered, SaveNewDataSet wraps the typed texts and the report lines as line
 * makers, WriteNewDataSet writes them under the family's lock, and only then is the report rebuilt
 * with its header.
 */
#include "data/series_data.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "data/errors.h"
#include "data/family_lock.h"
#include "data/letter_case.h"
#include "data/line_file.h"
#include "data/number_text.h"

namespace {

const char* Extension(RegressionKind kind, FileRole role) {
  const bool polynomial = kind == rkPolynomial;
  switch (role) {
    case FileRole::Data:
      return polynomial ? ".pyd" : ".mud";
    case FileRole::Display:
      return polynomial ? ".pya" : ".mua";
    case FileRole::Results:
      return polynomial ? ".pyr" : ".mur";
    case FileRole::Names:
      return polynomial ? ".pyn" : ".mun";
    // The coefficient file has one extension for both kinds, so this role leaves the switch for
    // the common return.
    case FileRole::Coefficients:
      break;
  }
  return ".coef";
}

// An empty text counts as blank; a tab or any character other than a space does not.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

}  // namespace

std::string TooFewSeriesMessage(RegressionKind kind) {
  const std::string message = "Le nbre de SERIES est INSUFFISANT";
  if (kind == rkMultiple) return message;
  return message + " : " + IntegerText(MinimumSeriesCount(kind, kPolynomialVariableCount)) +
         " au minimum";
}

// The count is tested first, so the cast to size_t is of a positive number and the product is made
// in that wider type. Three series of 11 variables need at least 33 values; more are accepted.
bool TSeriesData::IsComplete() const {
  return SeriesCount > 0 && IsVariableCountInRange(VariableCount) &&
         Values.size() >= static_cast<std::size_t>(SeriesCount) * VariableCount;
}

std::string FamilyFileName(const std::string& baseName, RegressionKind kind, FileRole role) {
  return baseName + Extension(kind, role);
}

std::optional<TFamilyFile> FamilyByExtension(const std::string& path) {
  // The polynomial kind is tried first, which is why a ".coef" file comes back as polynomial.
  for (RegressionKind kind : {rkPolynomial, rkMultiple}) {
    for (FileRole role : {FileRole::Data, FileRole::Display, FileRole::Results,
                          FileRole::Coefficients, FileRole::Names}) {
      const std::string_view extension = Extension(kind, role);
      // The strict size test guards the index that follows, and a base name must be left after the
      // last slash: "dir/a.pyd" gives "dir/a", while "dir/.pyd" is no family file. The case of the
      // letters counts.
      if (path.size() > extension.size() && path.ends_with(extension) &&
          path[path.size() - extension.size() - 1] != '/')
        return TFamilyFile{{path.substr(0, path.size() - extension.size()), kind}, role};
    }
  }
  return std::nullopt;
}

std::optional<TFamily> DataFileFamily(const std::string& path) {
  const std::optional<TFamilyFile> file = FamilyByExtension(path);
  if (!file || file->Role != FileRole::Data) return std::nullopt;
  return file->Family;
}

TFamily FamilyOfDataFile(const std::string& path, RegressionKind kind) {
  const std::optional<TFamily> family = DataFileFamily(path);
  // RefuseDataFile does not return, so the family holds a value when it is dereferenced below.
  if (!family || family->Kind != kind)
    RefuseDataFile(path,
                   std::string("son nom ne finit pas par ") + Extension(kind, FileRole::Data));
  return *family;
}

TLastLetterFamily FamilyByLastLetter(const std::string& path) {
  // Works on the text alone, whatever the extension: "a.pyd" gives "a.pya" and the polynomial
  // kind, "a.txt" gives "a.txa" and the multiple kind. An empty path is kept empty, as there is no
  // last letter to cut.
  const std::string stem = path.empty() ? path : path.substr(0, path.size() - 1);
  TLastLetterFamily family;
  family.Family.BaseName = std::filesystem::path(path).replace_extension().string();
  family.DisplayFile = stem + "a";
  family.Family.Kind = family.DisplayFile.ends_with(Extension(rkPolynomial, FileRole::Display))
                           ? rkPolynomial
                           : rkMultiple;
  family.DataFile = stem + "d";
  family.ResultsFile = stem + "r";
  return family;
}

std::string DisplayExtension(RegressionKind kind) { return Extension(kind, FileRole::Display); }

std::string FileMask(std::initializer_list<TFileOfKind> files) {
  std::string mask;
  for (const TFileOfKind& file : files) {
    // The separator goes before each entry but the first: the data files of both kinds give
    // "*.pyd;*.mud", and an empty list an empty mask.
    if (!mask.empty()) mask += ';';
    mask.append("*").append(Extension(file.Kind, file.Role));
  }
  return mask;
}

std::string TitleInCapitals(std::string_view title) { return UpperWithAccents(title); }

void AppendRightAligned(std::string& line, std::string_view text, std::size_t width) {
  // The width is counted in bytes. A longer text is appended whole, never cut, so the line can
  // outgrow its columns.
  if (text.size() < width) line.append(width - text.size(), ' ');
  line.append(text);
}

std::string FormatSeriesLine(std::int32_t number, const std::vector<std::string>& values,
                             std::size_t fieldWidth) {
  std::string line;
  AppendSeriesLine(line, number, values, fieldWidth);
  return line;
}

std::vector<std::string> DisplayHeader(RegressionKind kind, std::string_view title) {
  const bool polynomial = kind == rkPolynomial;
  return {"       " + TitleInCapitals(title),
          polynomial ? "    " : "       ",
          polynomial ? "        REGRESSION   POLYNOMIALE  " : "        REGRESSION   MULTIPLE ",
          polynomial ? "   " : "    ",
          "                DONNEES ",
          polynomial ? "N°Serie      X                Y  "
                     : "N°Serie     X1..Xn var indépendantes         Y  "};
}

double PolynomialPower(double x, std::int32_t k) {
  // A k of 1 or less gives x back. Each step rounds to a double, so the result matches bit for bit
  // the powers PolynomialValues goes through; a single call to pow might not.
  double power = x;
  for (std::int32_t i = 2; i <= k; ++i) power = NextPolynomialPower(power, x);
  return power;
}

std::vector<std::string> PolynomialValues(std::string xText, double x, std::string yText,
                                          std::int32_t variableCount) {
  std::vector<std::string> values{std::move(xText)};
  double power = x;
  // With 11 variables k runs from 2 to 10, making nine powers that join X and Y for 11 texts. The
  // double is carried from step to step, not the text read back, so formatting does not feed into
  // the next power.
  for (std::int32_t k = 2; k < variableCount; ++k)
    values.push_back(NumberText(power = NextPolynomialPower(power, x)));
  values.push_back(std::move(yText));
  return values;
}

PolynomialSeries BuildPolynomialSeries(std::int32_t number, const std::string& xText,
                                       const std::string& yText) {
  // Both texts are read before anything is built, so one that does not read throws at once. Values
  // keeps X and Y as typed, while the display line shows the numbers read, formatted anew.
  const double x = ReadNumber(xText);
  const double y = ReadNumber(yText);
  PolynomialSeries series;
  series.Values = PolynomialValues(xText, x, yText, kPolynomialVariableCount);
  series.Line = PolynomialSeriesLine(number, x, y);
  return series;
}

std::string PolynomialSeriesLine(std::int32_t number, double x, double y) {
  return FormatSeriesLine(number, {NumberText(x), NumberText(y)}, 18);
}

namespace {

MadeLines LinesOf(const TextList& list, std::size_t count) {
  // The maker refers to the list without copying it: the list must outlive it and stay unchanged
  // until the lines are written.
  return {count, [&list](std::size_t i, std::string& out) { out += list[i]; }};
}

}  // namespace

void WriteNewDataSet(const NewDataSet& set) {
  // This counts items, not always single values, since one item may hold a whole series. The
  // trailer starts wherever the items end.
  const std::size_t values = set.Values.Count;
  const std::vector<std::string> trailer = {IntegerText(set.SeriesCount),
                                            IntegerText(set.VariableCount), set.Title};
  const std::vector<std::string> header = DisplayHeader(set.Family.Kind, set.Title);
  // Taken before the first file is touched and held until the function returns.
  const FamilyLock lock(set.Family.BaseName);
  // The makers capture locals by reference, so they are valid only within this call.
  std::vector<FileMadeLines> files{
      {set.Family.FileName(FileRole::Data),
       {values + trailer.size(),
        [&](std::size_t i, std::string& out) {
          // With 33 items, indexes 0 to 32 come from the set, then 33, 34 and 35 give the series
          // count, the variable count and the title.
          if (i < values)
            set.Values.Make(i, out);
          else
            out += trailer[i - values];
        }}},
      {set.Family.FileName(FileRole::Display),
       {header.size() + set.SeriesLines.Count, [&](std::size_t i, std::string& out) {
          if (i < header.size())
            out += header[i];
          else
            set.SeriesLines.Make(i - header.size(), out);
        }}}};
  // The results and coefficients of the data set replaced go with it: they are those of
  // other values.
  std::vector<std::string> removed = {set.Family.FileName(FileRole::Results),
                                      set.Family.FileName(FileRole::Coefficients)};
  // The names file is either written or removed, so the names of an earlier set never stay beside
  // the new values.
  const std::string names = set.Family.FileName(FileRole::Names);
  if (set.NameLines.empty())
    removed.push_back(names);
  else
    files.push_back({names, {set.NameLines.size(), [&](std::size_t i, std::string& out) {
                               out += set.NameLines[i];
                             }}});
  WriteFilesTogether(files, removed);
}

void SaveNewDataSet(TSeriesData& data, TReportLines& report, const std::string& baseName,
                    const std::string& fallbackTitle) {
  const std::size_t count = static_cast<std::size_t>(data.SeriesCount) * data.VariableCount;
  // A data set read from a file keeps its numbers only: the texts written are those typed.
  if (data.Values.Texts().size() != count)
    throw std::invalid_argument("SaveNewDataSet : les valeurs n'ont pas leurs textes");
  if (IsBlank(data.Title)) data.Title = fallbackTitle;
  WriteNewDataSet({.Family = {baseName, data.Kind},
                   .Title = data.Title,
                   .SeriesCount = data.SeriesCount,
                   .VariableCount = data.VariableCount,
                   .Values = LinesOf(data.Values.Texts(), count),
                   .SeriesLines = LinesOf(report, report.size()),
                   .NameLines = {}});
  // The report must stay whole until the write is over, because the line maker reads from it; a
  // failed write therefore leaves its series lines in place. The closing line of blanks goes into
  // the report only, not into the display file.
  TReportLines lines(DisplayHeader(data.Kind, data.Title));
  lines.splice(std::move(report));
  lines.push_back("   ");
  report = std::move(lines);
}
