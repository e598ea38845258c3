#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "batch/commands.h"
#include "data/errors.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "data/series_data.h"

namespace {

// Fewer polynomial series cannot give a fitted step.
constexpr std::size_t kMinPolynomialSeries = 3;

std::vector<std::string> Fields(const std::string& line) {
  const std::string separators = DecimalSeparator() == ',' ? " \t\r;" : " \t\r;,";
  std::vector<std::string> fields;
  std::size_t start = 0;
  while ((start = line.find_first_not_of(separators, start)) != std::string::npos) {
    const std::size_t end = line.find_first_of(separators, start);
    fields.push_back(line.substr(start, end - start));
    start = end;
  }
  return fields;
}

bool AllNumbers(const std::vector<std::string>& fields) {
  try {
    for (const std::string& field : fields) ReadNumber(field);
    return true;
  } catch (const RegressionsError&) {
    return false;
  }
}

// A control byte (a NUL, a form feed, ...) inside a value would reach both files.
bool HasControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

struct Row {
  std::size_t LineNumber;
  std::vector<std::string> Fields;
};

[[noreturn]] void RefuseLine(std::size_t number, const std::string& reason) {
  throw RegressionsError("Ligne " + std::to_string(number) + " : " + reason);
}

// The numeric rows of the input; a first line that is not numeric is a header.
std::vector<Row> ReadRows(std::istream& in) {
  std::vector<Row> rows;
  std::string text;
  bool first = true;
  for (std::size_t number = 1; std::getline(in, text); ++number) {
    std::vector<std::string> fields = Fields(text);
    if (fields.empty()) continue;
    const bool header = first && !AllNumbers(fields);
    first = false;
    if (header) continue;
    for (const std::string& field : fields) {
      if (HasControlByte(field))
        RefuseLine(number,
                   "la valeur '" + EscapedText(field) + "' contient un caractère de contrôle");
      try {
        ReadNumber(field);
      } catch (const RegressionsError& error) {
        RefuseLine(number, error.what());
      }
    }
    if (!rows.empty() && fields.size() != rows.front().Fields.size())
      RefuseLine(number, std::to_string(fields.size()) + " valeurs au lieu de " +
                             std::to_string(rows.front().Fields.size()));
    rows.push_back({number, std::move(fields)});
  }
  return rows;
}

void BuildPolynomial(const std::vector<Row>& rows, TSeriesData& data, TReportLines& lines) {
  if (rows.front().Fields.size() != 2)
    RefuseLine(rows.front().LineNumber, "une série polynomiale s'écrit X Y");
  if (rows.size() < kMinPolynomialSeries)
    throw RegressionsError("Le nbre de SERIES est INSUFFISANT (" +
                           std::to_string(kMinPolynomialSeries) + " au moins)");
  data.VariableCount = kPolynomialVariableCount;
  for (const Row& row : rows) {
    PolynomialSeries series;
    try {
      series = BuildPolynomialSeries(static_cast<std::int32_t>(lines.size() + 1), row.Fields[0],
                                     row.Fields[1]);
    } catch (const RegressionsError& error) {
      RefuseLine(row.LineNumber, error.what());
    }
    for (const std::string& value : series.Values) data.Values.push_back(value);
    lines.push_back(series.Line);
  }
}

void BuildMultiple(const std::vector<Row>& rows, TSeriesData& data, TReportLines& lines) {
  const std::size_t width = rows.front().Fields.size();
  if (width < 2 || width > static_cast<std::size_t>(kMaxVariableCount))
    RefuseLine(rows.front().LineNumber, "il faut de 1 à 10 variables indépendantes suivies de Y");
  data.VariableCount = static_cast<std::int32_t>(width);
  if (rows.size() <= width) throw RegressionsError("Le nbre de SERIES est INSUFFISANT");
  for (const Row& row : rows) {
    for (const std::string& value : row.Fields) data.Values.push_back(value);
    lines.push_back(FormatSeriesLine(static_cast<std::int32_t>(lines.size() + 1), row.Fields, 10));
  }
}

std::vector<Row> ReadInput(const CommandLine& line) {
  const std::string source = line.Arguments().empty() ? "-" : line.Arguments().front();
  if (source == "-") return ReadRows(std::cin);
  std::ifstream file(source, std::ios::binary);
  if (!file) throw FileOpenError(source, errno);
  return ReadRows(file);
}

}  // namespace

int ImportCommand(const CommandLine& line, std::ostream& out, std::ostream&) {
  if (line.Arguments().size() > 1) throw UsageError{"import lit un seul fichier"};
  const std::string kind = line.Option("--kind").value_or("");
  if (kind != "polynomial" && kind != "multiple")
    throw UsageError{"import attend --kind polynomial ou --kind multiple"};

  TSeriesData data;
  data.Kind = kind == "polynomial" ? rkPolynomial : rkMultiple;
  data.Title = TitleInCapitals(line.Option("--title").value_or(""));
  if (HasControlByte(data.Title))
    throw UsageError{"--title ne peut pas contenir de caractère de contrôle"};
  std::string baseName = line.Option("--base").value_or(kDefaultBaseName);
  baseName.erase(0, baseName.find_first_not_of(' '));
  baseName.erase(baseName.find_last_not_of(' ') + 1);
  if (baseName.empty()) throw UsageError{"--base attend un nom de fichier"};

  const std::vector<Row> rows = ReadInput(line);
  if (rows.empty()) throw RegressionsError("Aucune série de données à importer");
  TReportLines report;
  if (data.Kind == rkPolynomial)
    BuildPolynomial(rows, data, report);
  else
    BuildMultiple(rows, data, report);
  data.SeriesCount = static_cast<std::int32_t>(rows.size());

  const TFamily family{baseName, data.Kind};
  const std::string dataFile = family.FileName(FileRole::Data);
  if (FileExists(dataFile) && !line.Flag("--force"))
    throw RegressionsError("Le fichier " + dataFile +
                           " existe déjà. Utiliser --force pour le remplacer");
  SaveNewDataSet(data, report, baseName, "");
  out << dataFile << '\n' << family.FileName(FileRole::Display) << '\n';
  return 0;
}
