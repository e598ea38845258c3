// The data set of the rows read, and its files.
#include <charconv>

#include "data/errors.h"
#include "data/number_text.h"
#include "data/variable_names.h"
#include "importing/exported_table.h"
#include "importing/table_fields.h"

using namespace table_fields;

NewDataSet ExportedTable::DataSet(RegressionKind kind, const ChosenColumns& columns,
                                  const TableRows& rows) const {
  std::vector<std::size_t> chosen = columns.X;
  chosen.push_back(columns.Y);
  const char decimal = format_.Decimal;
  // The fields of a row, split again by each thread for its next row.
  auto fieldsOf = [this, &rows](std::size_t row) -> const Fields& {
    thread_local Fields fields;
    SplitLine(*this, rows.Starts[row], fields);
    return fields;
  };

  NewDataSet set;
  set.Family.Kind = kind;
  set.NameLines = VariableNameLines(VariableNames(columns));
  set.SeriesCount = static_cast<std::int32_t>(rows.Starts.size());
  set.VariableCount =
      kind == rkPolynomial ? kPolynomialVariableCount : static_cast<std::int32_t>(chosen.size());
  // The values of a row as one item, formatted straight into the file's bytes: X as read, the
  // powers of X of a polynomial series, then Y or the other values as read.
  set.Values = {rows.Starts.size(),
                [kind, chosen, decimal, fieldsOf](std::size_t s, std::string& out) {
                  const Fields& fields = fieldsOf(s);
                  AppendValueText(out, fields[chosen[0]].Text, decimal);
                  if (kind == rkPolynomial) {
                    const double x = ReadNumber(fields[chosen[0]].Text, decimal);
                    char powers[(kPolynomialVariableCount - 2) * (kNumberTextRoom + 2)];
                    char* at = powers;
                    double power = x;
                    for (std::int32_t k = 2; k < kPolynomialVariableCount; ++k) {
                      *at++ = '\r';
                      *at++ = '\n';
                      at = WriteNumberText(at, power = NextPolynomialPower(power, x));
                    }
                    out.append(powers, at);
                  }
                  for (std::size_t k = 1; k < chosen.size(); ++k) {
                    out += "\r\n";
                    AppendValueText(out, fields[chosen[k]].Text, decimal);
                  }
                }};
  // A display line: its number, then each value right-aligned after at least one blank, X and Y
  // of a polynomial series as number texts in fields of 18, the values of a multiple series as
  // read in fields of 10.
  set.SeriesLines = {rows.Starts.size(),
                     [kind, chosen, decimal, fieldsOf](std::size_t s, std::string& out) {
                       const Fields& fields = fieldsOf(s);
                       char text[kNumberTextRoom];
                       const char* end = std::to_chars(text, text + sizeof text, s + 1).ptr;
                       AppendRightAligned(out, {text, end}, 3);
                       for (std::size_t column : chosen) {
                         if (kind == rkPolynomial) {
                           end = WriteNumberText(text, ReadNumber(fields[column].Text, decimal));
                           AppendTableField(out, static_cast<std::size_t>(end - text), 18);
                           out.append(text, static_cast<std::size_t>(end - text));
                           continue;
                         }
                         const std::string_view value = fields[column].Text;
                         AppendTableField(out, value.size(), 10);
                         AppendValueText(out, value, decimal);
                       }
                     }};
  return set;
}

void WriteImportedDataSet(const ExportedTable& table, const ChosenColumns& columns,
                          const TableRows& rows, const TFamily& family, const std::string& title) {
  if (rows.Starts.empty()) throw RegressionsError("Aucune série de données à importer");
  NewDataSet set = table.DataSet(family.Kind, columns, rows);
  if (set.SeriesCount < MinimumSeriesCount(family.Kind, set.VariableCount))
    throw RegressionsError(TooFewSeriesMessage(family.Kind));
  set.Family = family;
  set.Title = title;
  WriteNewDataSet(set);
}
