#include "data/csv_export.h"

#include <exception>

#include "data/errors.h"
#include "data/family_lock.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "data/variable_names.h"

namespace {

// A header name as a field: quoted, its quotes doubled.
std::string QuotedField(const std::string& text) {
  std::string field = "\"";
  for (const char c : text) field += c == '"' ? "\"\"" : std::string(1, c);
  return field + "\"";
}

}  // namespace

void ExportCsv(const TFamily& family, const std::string& path) {
  if (FamilyByExtension(path))
    throw FileCreateError(path, "Un tableau exporté ne remplace pas un fichier d'une famille");
  // The family is read as its last action left it committed.
  const FamilyReadLock committed(family.BaseName);
  const TDataFileLines data = LoadDataFileLines(family.FileName(FileRole::Data));
  const bool polynomial = family.Kind == rkPolynomial;
  const std::size_t xCount = XVariableCount(family.Kind, data.VariableCount);
  const TVariableNames names = LoadVariableNames(family, xCount);
  const char separator = DecimalSeparator() == ',' ? ';' : ',';

  std::string header;
  for (std::size_t k = 0; k <= xCount; ++k) {
    std::string name = k < xCount ? names.XName(k) : names.Y;
    if (name.empty())
      name = k == xCount ? "Y" : polynomial ? "X" : "X" + IntegerText(static_cast<int>(k + 1));
    header += (k == 0 ? "" : std::string(1, separator)) + QuotedField(name);
  }
  const auto variables = static_cast<std::size_t>(data.VariableCount);
  // The values of a series as the data file holds them; a polynomial set gives X and Y.
  const std::vector<std::size_t> columns =
      polynomial ? std::vector<std::size_t>{0, variables - 1} : [&] {
        std::vector<std::size_t> all;
        for (std::size_t j = 0; j < variables; ++j) all.push_back(j);
        return all;
      }();
  // Every value must read, as for a calculation: the error of the first that does not names
  // the file and the line.
  const TSeriesData checked = LoadDataFile(family.FileName(FileRole::Data), family.Kind);
  if (!checked.Values.BadValues().empty())
    std::rethrow_exception(checked.Values.BadValues().front().Error);
  WriteFilesTogether(std::vector<FileMadeLines>{
      {path,
       {static_cast<std::size_t>(data.SeriesCount) + 1, [&](std::size_t line, std::string& out) {
          if (line == 0) {
            out += header;
            return;
          }
          for (std::size_t k = 0; k < columns.size(); ++k) {
            if (k > 0) out += separator;
            out += data.Values[(line - 1) * variables + columns[k]];
          }
        }}}});
}
