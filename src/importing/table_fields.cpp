#include "importing/table_fields.h"

#include <algorithm>
#include <array>

#include "data/cp1252.h"
#include "data/number_text.h"

namespace table_fields {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

char SeparatorChar(FieldSeparator separator) {
  switch (separator) {
    case FieldSeparator::Semicolon:
      return ';';
    case FieldSeparator::Comma:
      return ',';
    case FieldSeparator::Tab:
      return '\t';
    case FieldSeparator::Blanks:
      break;
  }
  return ' ';
}

namespace {

// The offset of the quote that closes a quoted field opened before at; "" is a quote inside.
std::size_t ClosingQuote(std::string_view line, std::size_t at) {
  for (;; at += 2) {
    at = line.find('"', at);
    if (at == std::string_view::npos || at + 1 >= line.size() || line[at + 1] != '"') return at;
  }
}

// A field that starts at at and ends before the first byte for which ends(c) holds: a quoted
// field gives its content, when nothing but blanks follows its closing quote. Returns the
// offset just after the field, npos for a quote left open.
template <typename Ends>
std::size_t ReadField(std::string_view line, std::size_t at, Ends ends, Field& field) {
  auto end = [&](std::size_t from) {
    while (from < line.size() && !ends(line[from])) ++from;
    return from;
  };
  if (at < line.size() && line[at] == '"') {
    const std::size_t close = ClosingQuote(line, at + 1);
    if (close == std::string_view::npos) return close;
    std::size_t after = close + 1;
    while (after < line.size() && IsBlank(line[after]) && !ends(line[after])) ++after;
    if (after == line.size() || ends(line[after])) {
      field = {line.substr(at + 1, close - at - 1), true};
      return after;
    }
  }
  std::size_t stop = end(at);
  std::size_t last = stop;
  while (last > at && IsBlank(line[last - 1]) && !ends(line[last - 1])) --last;
  field = {line.substr(at, last - at), false};
  return stop;
}

// The bytes that end a field among blanks: blanks, tabs, CR, ";", and "," unless it is the
// decimal separator; a table, looked up for every byte of every row.
constexpr std::array<bool, 256> BlankSeparators(bool comma) {
  std::array<bool, 256> separators{};
  for (unsigned char c : {' ', '\t', '\r', ';'}) separators[c] = true;
  separators[static_cast<unsigned char>(',')] = comma;
  return separators;
}
constexpr std::array<bool, 256> kBlanksAndComma = BlankSeparators(true);
constexpr std::array<bool, 256> kBlanksOnly = BlankSeparators(false);

bool SplitBlanks(std::string_view line, char decimal, Fields& fields) {
  const std::array<bool, 256>& separators = decimal != ',' ? kBlanksAndComma : kBlanksOnly;
  auto separator = [&separators](char c) { return separators[static_cast<unsigned char>(c)]; };
  for (std::size_t at = 0; at < line.size();) {
    if (separator(line[at])) {
      ++at;
      continue;
    }
    Field field;
    at = ReadField(line, at, separator, field);
    if (at == std::string_view::npos) return false;
    fields.push_back(field);
  }
  return true;
}

}  // namespace

bool Split(std::string_view line, FieldSeparator separator, char decimal, Fields& fields) {
  fields.clear();
  if (separator == FieldSeparator::Blanks) return SplitBlanks(line, decimal, fields);
  if (std::all_of(line.begin(), line.end(), IsBlank)) return true;
  const char mark = SeparatorChar(separator);
  auto ends = [mark](char c) { return c == mark; };
  for (std::size_t at = 0;;) {
    while (at < line.size() && line[at] != mark && IsBlank(line[at])) ++at;
    Field field;
    at = ReadField(line, at, ends, field);
    if (at == std::string_view::npos) return false;
    fields.push_back(field);
    if (at >= line.size()) return true;
    ++at;
  }
}

bool SplitLine(const ExportedTable& table, std::size_t at, std::size_t& next, Fields& fields) {
  const TableFormat& format = table.Format();
  if (!Split(table.LineAt(at, next), format.Fields, format.Decimal, fields)) return false;
  if (format.TrailingSeparator && EndsEmpty(fields)) fields.pop_back();
  return true;
}

bool SplitLine(const ExportedTable& table, std::size_t at, Fields& fields) {
  std::size_t next;
  return SplitLine(table, at, next, fields);
}

bool EndsEmpty(const Fields& fields) {
  return fields.size() > 1 && fields.back().Text.empty() && !fields.back().Quoted;
}

// A line of separators alone holds no value.
bool HoldsNothing(const Fields& fields) {
  return std::all_of(fields.begin(), fields.end(),
                     [](const Field& field) { return field.Text.empty() && !field.Quoted; });
}

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x | 0x20) == (y | 0x20);
         });
}

bool IsMissing(std::string_view text) {
  return text.empty() || text == "." || text == "-" || SameLetters(text, "NA") ||
         SameLetters(text, "NaN");
}

namespace {

bool IsNumber(std::string_view text, char decimal) {
  double value = 0;
  return !HasControlByte(text) && ReadNumberText(text, value, decimal) != NumberReading::NotANumber;
}

bool IsNonFinite(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return SameLetters(text, "inf") || SameLetters(text, "infinity") || SameLetters(text, "nan");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits in groups of three after a first group of one to three, the groups parted by one mark
// that is not the decimal separator, then perhaps a decimal part.
bool IsGrouped(std::string_view text, char decimal) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  std::size_t lead = 0;
  while (lead < text.size() && IsDigit(text[lead])) ++lead;
  if (lead == 0 || lead > 3 || lead == text.size()) return false;
  std::string_view mark;
  for (std::string_view candidate : {",", ".", " ", "'", "\xC2\xA0", "\xE2\x80\xAF"})
    if (candidate.front() != decimal && text.substr(lead).starts_with(candidate)) mark = candidate;
  if (mark.empty()) return false;
  std::size_t at = lead, groups = 0;
  while (
      text.substr(at).starts_with(mark) && at + mark.size() + 3 <= text.size() &&
      std::all_of(text.begin() + at + mark.size(), text.begin() + at + mark.size() + 3, IsDigit)) {
    at += mark.size() + 3;
    ++groups;
  }
  if (groups == 0 || (at < text.size() && IsDigit(text[at]))) return false;
  if (at < text.size() && text[at] == decimal) ++at;
  return std::all_of(text.begin() + at, text.end(), IsDigit);
}

// A date as spreadsheets and statistics programs write it: 2024-01-05, perhaps with a time.
bool IsIsoDate(std::string_view text) {
  const auto digits = [&](std::size_t from, std::size_t count) {
    return from + count <= text.size() &&
           std::all_of(text.begin() + from, text.begin() + from + count, IsDigit);
  };
  if (!digits(0, 4) || text.size() < 10 || text[4] != '-' || !digits(5, 2) || text[7] != '-' ||
      !digits(8, 2))
    return false;
  return text.size() == 10 || ((text[10] == ' ' || text[10] == 'T') && digits(11, 2) &&
                               text.size() > 13 && text[13] == ':');
}

}  // namespace

Cell CellOf(std::string_view text, char decimal) {
  if (IsMissing(text)) return Cell::Missing;
  if (IsNumber(text, decimal)) return Cell::Number;
  if (IsNonFinite(text)) return Cell::NonFinite;
  return IsGrouped(text, decimal) ? Cell::Grouped : Cell::Text;
}

std::string NotANumberReason(std::string_view text, char decimal) {
  switch (CellOf(text, decimal)) {
    case Cell::NonFinite:
      return "valeur non finie « " + std::string(text) + " »";
    case Cell::Grouped:
      return "'" + std::string(text) +
             "' : séparateur de milliers, à retirer du fichier (séparateur décimal « " + decimal +
             " »)";
    default:
      return IsIsoDate(text) ? "'" + std::string(text) + "' : une date n'est pas une valeur" : "";
  }
}

std::string ShownText(std::string_view text) {
  std::string name;
  for (std::size_t at = 0; at < text.size(); ++at) {
    name += text[at];
    if (text[at] == '"' && at + 1 < text.size() && text[at + 1] == '"') ++at;
  }
  // A header saved in Windows-1252 is shown in its characters.
  std::string check;
  if (AppendUtf8AsCp1252(name, check)) {
    check.clear();
    AppendCp1252AsUtf8(name, check);
    return check;
  }
  return name;
}

// Appends a number text read with the decimal separator from, written with the system's.
void AppendValueText(std::string& out, std::string_view text, char from) {
  const std::size_t at = out.size();
  out.append(text);
  if (from == DecimalSeparator()) return;
  if (const std::size_t separator = out.find(from, at); separator != std::string::npos)
    out[separator] = DecimalSeparator();
}

}  // namespace table_fields
