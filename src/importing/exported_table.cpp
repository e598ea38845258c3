/*
 * Keeps the whole table as one text and names a line by the offset where it starts, so a row needs
 * no copy until its fields are split. The byte order mark goes before Recognise runs, so that
 * offsets count from the first byte left. After the last line the next start is the size of the
 * text, which ends a walk such as Preview's.
 */
#include "importing/exported_table.h"

#include <algorithm>

#include "data/number_text.h"
#include "importing/table_fields.h"

using namespace table_fields;

ExportedTable::ExportedTable(std::string text, const TableOptions& options)
    : text_(std::move(text)) {
  if (text_.starts_with("\xEF\xBB\xBF")) text_.erase(0, 3);
  Recognise(options);
}

std::string_view ExportedTable::LineAt(std::size_t at) const {
  std::size_t next;
  return LineAt(at, next);
}

std::string_view ExportedTable::LineAt(std::size_t at, std::size_t& next) const {
  const std::size_t end = text_.find('\n', at);
  next = end == std::string::npos ? text_.size() : end + 1;
  // Without a final LF, end is npos and the line runs to the end of the text. For "a;b\r\n" read
  // from 0, end is 4, next is 5 and the line is "a;b".
  std::string_view line =
      std::string_view(text_).substr(at, end == std::string::npos ? end : end - at);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::size_t ExportedTable::NextLine(std::size_t at) const {
  const std::size_t end = text_.find('\n', at);
  return end == std::string::npos ? text_.size() : end + 1;
}

std::size_t ExportedTable::LineNumber(std::size_t at) const {
  return 1 + static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + at, '\n'));
}

std::string ExportedTable::ColumnName(std::size_t column) const {
  std::string name = "colonne " + IntegerText(static_cast<long long>(column + 1));
  if (column < names_.size() && !names_[column].empty()) name += " (" + names_[column] + ")";
  return name;
}

TVariableNames ExportedTable::VariableNames(const ChosenColumns& columns) const {
  const auto name = [this](std::size_t column) {
    // A column past the header's names gets an empty name, which keeps names.X in step with
    // columns.X.
    return column < names_.size() ? KeptVariableName(names_[column]) : std::string();
  };
  TVariableNames names;
  for (std::size_t column : columns.X) names.X.push_back(name(column));
  names.Y = name(columns.Y);
  return names;
}

std::vector<ExportedTable::PreviewRow> ExportedTable::Preview(std::size_t count) const {
  std::vector<PreviewRow> rows;
  Fields fields;
  for (std::size_t at = firstRow_; at < text_.size() && rows.size() < count; at = NextLine(at)) {
    SplitLine(*this, at, fields);
    // A row that holds nothing is not counted among the rows asked for.
    if (HoldsNothing(fields)) continue;
    PreviewRow& row = rows.emplace_back();
    row.Line = LineNumber(at);
    for (const Field& field : fields) row.Fields.push_back(ShownText(field.Text));
  }
  return rows;
}
