#include "importing/exported_table.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <tuple>

#include "data/cp1252.h"
#include "data/errors.h"
#include "data/number_text.h"
#include "data/parallel.h"
#include "data/regular_file.h"
#include "data/variable_names.h"

namespace {

constexpr std::size_t kSampleLines = 100;
constexpr std::size_t kBytesPerPart = 1 << 20;
constexpr std::size_t kNamedIncompleteLines = 5;
constexpr std::size_t kLongestLine = TextList::kMaxItem;
// Below it, X^10 is far inside the range of a double: only a larger X is raised to check.
constexpr double kPowersAlwaysFit = 1e30;

struct Field {
  std::string_view Text;
  bool Quoted = false;
};
using Fields = std::vector<Field>;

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

// The fields of a line; false for a quote left open. A line of blanks holds none.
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

bool IsNumber(std::string_view text, char decimal) {
  double value = 0;
  return !HasControlByte(text) && ReadNumberText(text, value, decimal) != NumberReading::NotANumber;
}

std::string QuotedName(std::string_view text) {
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

// One way of reading the first lines, and what it gives.
struct Reading {
  Reading(FieldSeparator fields, char decimal) : Fields(fields), Decimal(decimal) {}
  FieldSeparator Fields;
  char Decimal;
  bool Header = false;
  std::vector<std::vector<std::string>> Lines;  // the sample's fields
  bool Good = false;        // every row as wide, every column numbers or texts alone
  bool HeaderFits = true;   // the header as wide as the rows
  std::size_t Texts = 0;    // columns of texts
  std::size_t Numbers = 0;  // columns of numbers
  int Tier = 0;             // 1 for a separator found on every line, 0 for blanks
};

enum class Cell { Number, Missing, Text };

Cell CellOf(std::string_view text, char decimal) {
  if (IsMissing(text)) return Cell::Missing;
  return IsNumber(text, decimal) ? Cell::Number : Cell::Text;
}

bool HeaderOf(const std::vector<std::vector<std::string>>& lines, char decimal) {
  const std::vector<std::string>& first = lines.front();
  for (std::size_t column = 0; column < first.size(); ++column) {
    if (CellOf(first[column], decimal) != Cell::Text) continue;
    bool numbersBelow = lines.size() == 1;
    for (std::size_t k = 1; k < lines.size(); ++k)
      if (column >= lines[k].size() || CellOf(lines[k][column], decimal) == Cell::Number)
        numbersBelow = true;
    if (numbersBelow) return true;
  }
  return false;
}

void Assess(Reading& reading, std::optional<bool> header) {
  if (reading.Lines.empty()) return;
  reading.Header = header.value_or(HeaderOf(reading.Lines, reading.Decimal));
  const std::size_t first = reading.Header ? 1 : 0;
  if (first >= reading.Lines.size()) {
    reading.Good = reading.Lines.front().size() >= 2;
    return;
  }
  const std::size_t width = reading.Lines[first].size();
  reading.Good = width >= 2;
  reading.HeaderFits = !reading.Header || reading.Lines.front().size() == width;
  for (std::size_t k = first; k < reading.Lines.size(); ++k)
    if (reading.Lines[k].size() != width) reading.Good = false;
  if (!reading.Good) return;
  for (std::size_t column = 0; column < width; ++column) {
    bool numbers = false, texts = false;
    for (std::size_t k = first; k < reading.Lines.size(); ++k) {
      const Cell cell = CellOf(reading.Lines[k][column], reading.Decimal);
      numbers |= cell == Cell::Number;
      texts |= cell == Cell::Text;
    }
    if (numbers && texts) reading.Good = false;
    reading.Numbers += numbers;
    reading.Texts += texts;
  }
}

// Readings compare by what tells a right one: good first, then a header as wide as the rows,
// fewer columns of texts, a separator found on every line.
auto Rank(const Reading& reading) {
  return std::make_tuple(reading.Good, reading.HeaderFits, -static_cast<long>(reading.Texts),
                         reading.Tier);
}

// The offset just after the line that starts at at.
std::size_t After(const std::string& text, std::size_t at) {
  const std::size_t end = text.find('\n', at);
  return end == std::string::npos ? text.size() : end + 1;
}

std::string LinesText(std::size_t count) {
  return IntegerText(static_cast<long long>(count)) +
         (count == 1 ? " autre ligne" : " autres lignes");
}

}  // namespace

std::string FieldSeparatorName(FieldSeparator separator) {
  switch (separator) {
    case FieldSeparator::Semicolon:
      return "point-virgule";
    case FieldSeparator::Comma:
      return "virgule";
    case FieldSeparator::Tab:
      return "tabulation";
    case FieldSeparator::Blanks:
      break;
  }
  return "blancs";
}

std::optional<FieldSeparator> FieldSeparatorOfText(std::string_view text) {
  if (text == ";") return FieldSeparator::Semicolon;
  if (text == ",") return FieldSeparator::Comma;
  if (text == "\t" || text == "\\t") return FieldSeparator::Tab;
  if (text == " ") return FieldSeparator::Blanks;
  return std::nullopt;
}

std::string FormatDescription(const TableFormat& format) {
  const char* const fields[] = {"des blancs", "des points-virgules", "des virgules",
                                "des tabulations"};
  std::string text = std::string("Champs séparés par ") + fields[static_cast<int>(format.Fields)] +
                     ", séparateur décimal « " + format.Decimal + " »";
  if (format.DecimalFromSettings) text += " (réglages régionaux : le fichier ne le dit pas)";
  return text + (format.Header ? ", ligne d'en-tête" : ", sans ligne d'en-tête");
}

ExportedTable::ExportedTable(std::string text, const TableOptions& options)
    : text_(std::move(text)) {
  static std::atomic<std::uint64_t> tables = 0;
  id_ = ++tables;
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
  std::string_view line =
      std::string_view(text_).substr(at, end == std::string::npos ? end : end - at);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::size_t ExportedTable::NextLine(std::size_t at) const { return After(text_, at); }

std::size_t ExportedTable::LineNumber(std::size_t at) const {
  return 1 + static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + at, '\n'));
}

void ExportedTable::Recognise(const TableOptions& options) {
  std::vector<std::size_t> sample;
  for (std::size_t at = 0; at < text_.size() && sample.size() < kSampleLines; at = NextLine(at)) {
    const std::string_view line = LineAt(at);
    if (!std::all_of(line.begin(), line.end(), IsBlank)) sample.push_back(at);
  }
  auto everywhere = [&](char mark) {
    return !sample.empty() && std::all_of(sample.begin(), sample.end(), [&](std::size_t at) {
      return LineAt(at).find(mark) != std::string_view::npos;
    });
  };
  std::vector<Reading> readings;
  for (FieldSeparator separator : {FieldSeparator::Semicolon, FieldSeparator::Tab,
                                   FieldSeparator::Comma, FieldSeparator::Blanks}) {
    if (options.Fields && *options.Fields != separator) continue;
    const bool found = separator == FieldSeparator::Blanks || everywhere(SeparatorChar(separator));
    if (!found && !options.Fields) continue;
    for (char decimal : {',', '.'}) {
      if (options.Decimal && *options.Decimal != decimal) continue;
      Reading reading(separator, decimal);
      reading.Tier = separator == FieldSeparator::Blanks ? 0 : 1;
      Fields fields;
      bool open = false;
      for (std::size_t at : sample) {
        open |= !Split(LineAt(at), separator, reading.Decimal, fields);
        if (HoldsNothing(fields)) continue;
        std::vector<std::string>& line = reading.Lines.emplace_back();
        for (const Field& field : fields) line.emplace_back(field.Text);
      }
      Assess(reading, options.Header);
      if (open) reading.Good = false;
      readings.push_back(std::move(reading));
    }
  }
  if (options.Decimal && readings.empty())
    readings.emplace_back(FieldSeparator::Blanks, *options.Decimal);
  if (readings.empty()) readings.emplace_back(FieldSeparator::Blanks, DecimalSeparator());

  // Among the best readings the regional decimal separator decides; the one it leaves out
  // would read the lines differently, or alike.
  const auto best =
      Rank(*std::max_element(readings.begin(), readings.end(),
                             [](const Reading& a, const Reading& b) { return Rank(a) < Rank(b); }));
  const Reading* chosen = nullptr;
  bool rivals = false;
  for (const Reading& reading : readings) {
    if (Rank(reading) != best) continue;
    if (!chosen) {
      chosen = &reading;
      continue;
    }
    if (reading.Decimal == chosen->Decimal) continue;
    rivals = true;
    if (reading.Decimal == DecimalSeparator() && chosen->Decimal != DecimalSeparator())
      chosen = &reading;
  }
  format_ = {chosen->Fields, chosen->Decimal, chosen->Header, rivals && !options.Decimal};

  Fields fields;
  for (std::size_t at : sample) {
    Split(LineAt(at), format_.Fields, format_.Decimal, fields);
    if (HoldsNothing(fields)) continue;
    width_ = fields.size();
    firstRow_ = format_.Header ? NextLine(at) : at;
    if (format_.Header)
      for (const Field& field : fields) names_.push_back(QuotedName(field.Text));
    break;
  }
  if (sample.empty()) firstRow_ = text_.size();
}

std::string ExportedTable::ColumnName(std::size_t column) const {
  std::string name = "colonne " + IntegerText(static_cast<long long>(column + 1));
  if (column < names_.size() && !names_[column].empty()) name += " (" + names_[column] + ")";
  return name;
}

TVariableNames ExportedTable::VariableNames(const ChosenColumns& columns) const {
  const auto name = [this](std::size_t column) {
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
    Split(LineAt(at), format_.Fields, format_.Decimal, fields);
    if (HoldsNothing(fields)) continue;
    PreviewRow& row = rows.emplace_back();
    row.Line = LineNumber(at);
    for (const Field& field : fields) row.Fields.push_back(QuotedName(field.Text));
  }
  return rows;
}

namespace {

// A column the user names: its position from 1, or its header name, as written or else in
// capitals or small letters alike.
std::size_t ColumnOf(std::string_view reference, std::size_t width,
                     const std::vector<std::string>& names) {
  const std::string_view text = Trimmed(reference);
  if (!text.empty() &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const std::size_t position = text.size() > 6 ? 0 : std::stoul(std::string(text));
    if (position < 1 || position > width)
      throw RegressionsError("Il n'y a pas de colonne " + std::string(text) +
                             " : le fichier en a " + IntegerText(static_cast<long long>(width)));
    return position - 1;
  }
  for (std::size_t column = 0; column < names.size(); ++column)
    if (names[column] == text) return column;
  std::optional<std::size_t> found;
  for (std::size_t column = 0; column < names.size(); ++column) {
    if (!SameLetters(names[column], text)) continue;
    if (found)
      throw RegressionsError("Plusieurs colonnes s'appellent « " + std::string(text) + " »");
    found = column;
  }
  if (!found) throw RegressionsError("Aucune colonne ne s'appelle « " + std::string(text) + " »");
  return *found;
}

}  // namespace

ChosenColumns ExportedTable::Choose(RegressionKind kind, const ColumnChoice& choice) const {
  if (width_ == 0) throw RegressionsError("Aucune série de données à importer");
  ChosenColumns columns;
  columns.Y = choice.Y ? ColumnOf(*choice.Y, width_, names_) : width_ - 1;
  for (const std::string& reference : choice.X)
    columns.X.push_back(ColumnOf(reference, width_, names_));
  if (choice.X.empty())
    for (std::size_t column = 0; column < width_; ++column)
      if (column != columns.Y) columns.X.push_back(column);
  std::vector<std::size_t> all = columns.X;
  all.push_back(columns.Y);
  std::sort(all.begin(), all.end());
  if (auto twice = std::adjacent_find(all.begin(), all.end()); twice != all.end())
    throw RegressionsError("La " + ColumnName(*twice) + " est choisie deux fois");

  const std::string line =
      "Ligne " + IntegerText(static_cast<long long>(LineNumber(firstRow_))) + " : ";
  const std::string where = choice.X.empty() ? line : "";
  if (kind == rkPolynomial && columns.X.size() != 1)
    throw RegressionsError(where + "une série polynomiale s'écrit X Y");
  if (kind == rkMultiple && !IsVariableCountInRange(static_cast<long long>(columns.X.size() + 1)))
    throw RegressionsError(where + "il faut de " + IntegerText(kMinVariableCount - 1) + " à " +
                           IntegerText(kMaxVariableCount - 1) +
                           " variables indépendantes suivies de Y");
  return columns;
}

namespace {

// The pages of a large room, not written yet, made on every core rather than one fault at a time
// as it is first written: a mere advice, what the room holds is the same without it.
void MakePages(void* room, std::size_t bytes) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(room);
  const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t end = (begin + bytes) & ~(page - 1);
  if (first >= end) return;
  ParallelSlices((end - first) / page, 256, [&](std::size_t from, std::size_t to) {
    madvise(reinterpret_cast<void*>(first + from * page), (to - from) * page, MADV_POPULATE_WRITE);
  });
}

// What one part of the rows gave.
struct PartRows {
  std::vector<std::size_t> Starts;
  std::size_t Faults = 0;
  std::optional<std::pair<std::size_t, std::string>> FirstFault;  // where, why
  std::size_t Incomplete = 0;
  std::vector<std::size_t> IncompleteStarts;
};

}  // namespace

TableRows ExportedTable::Read(RegressionKind kind, const ChosenColumns& columns,
                              bool skipIncomplete) const {
  std::vector<std::size_t> chosen = columns.X;
  chosen.push_back(columns.Y);
  const char decimal = format_.Decimal;

  // Why the row at at cannot be read, nothing when it can; sets missing when a chosen value is.
  auto fault = [&](const Fields& fields, bool& missing) -> std::optional<std::string> {
    if (fields.size() != width_)
      return IntegerText(static_cast<long long>(fields.size())) + " valeurs au lieu de " +
             IntegerText(static_cast<long long>(width_));
    std::optional<std::string> why;
    for (std::size_t k = 0; k < chosen.size() && !why; ++k) {
      const std::string_view text = fields[chosen[k]].Text;
      if (IsMissing(text)) {
        missing = true;
        continue;
      }
      const auto column = [&] { return ColumnName(chosen[k]) + " : "; };
      if (HasControlByte(text))
        why = column() + "la valeur '" + EscapedText(text) + "' contient un caractère de contrôle";
      else
        try {
          if (kind == rkPolynomial && k == 0) {
            const double value = ReadNumber(text, decimal);
            if (std::fabs(value) >= kPowersAlwaysFit)
              PolynomialPower(value, kPolynomialVariableCount - 1);
          } else if (CheckNumberText(text, decimal) != NumberReading::Read) {
            ReadNumber(text, decimal);  // throws why the value does not read
          }
        } catch (const RegressionsError& error) {
          why = column() + error.what();
        }
    }
    if (!why && missing && !skipIncomplete) {
      for (std::size_t column : chosen)
        if (IsMissing(fields[column].Text)) return ColumnName(column) + " : valeur manquante";
    }
    return why;
  };

  auto readPart = [&](std::size_t begin, std::size_t end, PartRows& part) {
    Fields fields;
    for (std::size_t at = begin, next; at < end; at = next) {
      const std::string_view line = LineAt(at, next);
      std::optional<std::string> why;
      bool missing = false;
      if (!Split(line, format_.Fields, decimal, fields))
        why = "guillemet non fermé";
      else if (HoldsNothing(fields))
        continue;
      else
        why = fault(fields, missing);
      if (why) {
        if (!part.FirstFault) part.FirstFault.emplace(at, std::move(*why));
        ++part.Faults;
      } else if (missing) {
        if (part.IncompleteStarts.size() < kNamedIncompleteLines)
          part.IncompleteStarts.push_back(at);
        ++part.Incomplete;
      } else {
        part.Starts.push_back(at);
      }
    }
  };

  const std::size_t bytes = text_.size() - firstRow_;
  const std::size_t parts = std::max<std::size_t>(1, SliceCount(bytes, kBytesPerPart));
  std::vector<std::size_t> bounds = {firstRow_};
  for (std::size_t k = 1; k < parts; ++k)
    bounds.push_back(std::max(bounds.back(), After(text_, firstRow_ + bytes * k / parts)));
  bounds.push_back(text_.size());
  std::vector<PartRows> read(parts);
  ParallelParts(parts, [&](std::size_t k) { readPart(bounds[k], bounds[k + 1], read[k]); });

  TableRows rows;
  std::size_t faults = 0;
  const std::pair<std::size_t, std::string>* first = nullptr;
  for (const PartRows& part : read) {
    faults += part.Faults;
    if (!first && part.FirstFault) first = &*part.FirstFault;
  }
  if (first) {
    std::string message = "Ligne " + IntegerText(static_cast<long long>(LineNumber(first->first)));
    message += first->second.starts_with("colonne") ? ", " : " : ";
    message += first->second;
    if (faults > 1) message += " … et " + LinesText(faults - 1);
    throw RegressionsError(message);
  }
  // The rows kept, each part's copied to its place on every core.
  std::vector<std::size_t> places;
  std::size_t kept = 0;
  for (const PartRows& part : read) {
    places.push_back(kept);
    kept += part.Starts.size();
  }
  rows.Starts.reserve(kept);
  MakePages(rows.Starts.data(), kept * sizeof(std::size_t));
  rows.Starts.resize(kept);
  ParallelParts(parts, [&](std::size_t k) {
    std::copy(read[k].Starts.begin(), read[k].Starts.end(), rows.Starts.begin() + places[k]);
    read[k].Starts = {};
  });
  for (const PartRows& part : read) {
    rows.Incomplete += part.Incomplete;
    for (std::size_t at : part.IncompleteStarts)
      if (rows.IncompleteLines.size() < kNamedIncompleteLines)
        rows.IncompleteLines.push_back(LineNumber(at));
  }
  return rows;
}

namespace {

// Appends a number text read with the decimal separator from, written with the system's.
void AppendValueText(std::string& out, std::string_view text, char from) {
  const std::size_t at = out.size();
  out.append(text);
  if (from == DecimalSeparator()) return;
  if (const std::size_t separator = out.find(from, at); separator != std::string::npos)
    out[separator] = DecimalSeparator();
}

}  // namespace

NewDataSet ExportedTable::DataSet(RegressionKind kind, const ChosenColumns& columns,
                                  const TableRows& rows) const {
  std::vector<std::size_t> chosen = columns.X;
  chosen.push_back(columns.Y);
  const char decimal = format_.Decimal;
  // The fields of a row, split again by each thread for its next row.
  auto fieldsOf = [this, &rows](std::size_t row) -> const Fields& {
    thread_local Fields fields;
    Split(LineAt(rows.Starts[row]), format_.Fields, format_.Decimal, fields);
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
  // A display line: its number, then each value right-aligned, X and Y of a polynomial series
  // as number texts in fields of 18, the values of a multiple series as read in fields of 10.
  set.SeriesLines = {
      rows.Starts.size(), [kind, chosen, decimal, fieldsOf](std::size_t s, std::string& out) {
        const Fields& fields = fieldsOf(s);
        char text[kNumberTextRoom];
        const char* end = std::to_chars(text, text + sizeof text, s + 1).ptr;
        AppendRightAligned(out, {text, end}, 3);
        for (std::size_t column : chosen) {
          if (kind == rkPolynomial) {
            end = WriteNumberText(text, ReadNumber(fields[column].Text, decimal));
            AppendRightAligned(out, {text, end}, 18);
            continue;
          }
          const std::size_t at = out.size();
          AppendRightAligned(out, fields[column].Text, 10);
          if (decimal == DecimalSeparator()) continue;
          if (const std::size_t separator = out.find(decimal, at); separator != std::string::npos)
            out[separator] = DecimalSeparator();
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

std::string SkippedRowsText(const TableRows& rows) {
  if (rows.Incomplete == 0) return {};
  std::string text = IntegerText(static_cast<long long>(rows.Incomplete)) +
                     (rows.Incomplete == 1 ? " ligne incomplète ignorée : ligne "
                                           : " lignes incomplètes ignorées : lignes ");
  for (std::size_t k = 0; k < rows.IncompleteLines.size(); ++k)
    text += (k == 0 ? "" : ", ") + IntegerText(static_cast<long long>(rows.IncompleteLines[k]));
  if (rows.Incomplete > rows.IncompleteLines.size()) text += "…";
  return text;
}

std::string ReadImportInput(const std::string& source) {
  std::optional<RegularFile> file;
  if (source != "-") file.emplace(source);
  const int descriptor = file ? file->Descriptor() : 0;
  std::string text;
  if (file) {
    text.reserve(static_cast<std::size_t>(file->Size()) + 1);
    MakePages(text.data(), text.capacity());
  }
  std::size_t lineStart = 0;
  // A file is read into the room made for its size, then by blocks; the line is checked
  // after each block, and counted only when it is too long.
  constexpr std::size_t kBlock = 1 << 22;
  for (;;) {
    const std::size_t size = text.size();
    const std::size_t room = text.capacity() - size;
    const std::size_t block = room > 0 ? std::min(room, 16 * kBlock) : kBlock;
    text.resize(size + block);
    const ssize_t count = read(descriptor, text.data() + size, block);
    if (count < 0 && errno == EINTR) {
      text.resize(size);
      continue;
    }
    if (count < 0) throw FileOpenError(source, errno);
    text.resize(size + static_cast<std::size_t>(count));
    if (const void* last = memrchr(text.data() + size, '\n', static_cast<std::size_t>(count)))
      lineStart = static_cast<std::size_t>(static_cast<const char*>(last) - text.data()) + 1;
    if (text.size() - lineStart > kLongestLine)
      throw DataFileError(
          "Ligne " +
          IntegerText(static_cast<long long>(
              1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(lineStart),
                             '\n'))) +
          " : ligne trop longue (32 Mio au plus)");
    if (count == 0) return text;
  }
}
