// Recognising how a table is written: its field and decimal separators and its header line,
// from its first lines.
#include <algorithm>
#include <cctype>
#include <tuple>

#include "data/number_text.h"
#include "importing/exported_table.h"
#include "importing/table_fields.h"

using namespace table_fields;

namespace {

constexpr std::size_t kSampleLines = 100;

// One way of reading the first lines, and what it gives.
struct Reading {
  Reading(FieldSeparator fields, char decimal) : Fields(fields), Decimal(decimal) {}
  FieldSeparator Fields;
  char Decimal;
  bool Header = false;
  bool Trailing = false;                        // every line ends with the separator
  std::vector<std::vector<std::string>> Lines;  // the sample's fields
  bool Good = false;           // every row as wide, every column numbers or texts alone
  bool Even = false;           // every row as wide
  int HeaderFits = 2;          // 2: the header as wide as the rows, 1: one field fewer, 0: neither
  std::size_t Texts = 0;       // columns of texts
  std::size_t Numbers = 0;     // columns of numbers
  std::size_t WellFormed = 0;  // rows that read well by the others (WellFormedRows)
  int Tier = 0;                // 1 for a separator found on every line, 0 for blanks
};

// A number as recognising counts it: an infinity is a number that will be refused by name;
// thousands separators make a text, as before they are refused.
bool CountsAsNumber(Cell cell) { return cell == Cell::Number || cell == Cell::NonFinite; }
bool CountsAsText(Cell cell) { return cell == Cell::Text || cell == Cell::Grouped; }

bool HeaderOf(const std::vector<std::vector<std::string>>& lines, char decimal) {
  const std::vector<std::string>& first = lines.front();
  for (std::size_t column = 0; column < first.size(); ++column) {
    if (CellOf(first[column], decimal) != Cell::Text) continue;
    bool numbersBelow = lines.size() == 1;
    for (std::size_t k = 1; k < lines.size(); ++k)
      if (column >= lines[k].size() || CountsAsNumber(CellOf(lines[k][column], decimal)))
        numbersBelow = true;
    if (numbersBelow) return true;
  }
  return false;
}

// The rows that read well by the others: as wide as the first row, of two fields or more,
// holding a number, each cell a number in a column of numbers mostly, a text in a column of
// texts mostly. A single faulty cell thus leaves ahead the reading that fits every other row.
std::size_t WellFormedRows(const Reading& reading, std::size_t first) {
  const std::size_t width = reading.Lines[first].size();
  if (width < 2) return 0;
  std::vector<long> numbers(width, 0);  // numbers less texts, per column
  auto kind = [&](const std::string& text) {
    const Cell cell = CellOf(text, reading.Decimal);
    return CountsAsNumber(cell) ? 1 : CountsAsText(cell) ? -1 : 0;
  };
  for (std::size_t k = first; k < reading.Lines.size(); ++k)
    if (reading.Lines[k].size() == width)
      for (std::size_t column = 0; column < width; ++column)
        numbers[column] += kind(reading.Lines[k][column]);
  std::size_t rows = 0;
  for (std::size_t k = first; k < reading.Lines.size(); ++k) {
    const std::vector<std::string>& line = reading.Lines[k];
    bool fits = line.size() == width, number = false;
    for (std::size_t column = 0; fits && column < width; ++column) {
      fits = kind(line[column]) * numbers[column] >= 0;
      number |= kind(line[column]) > 0;
    }
    rows += fits && number;
  }
  return rows;
}

void Assess(Reading& reading, std::optional<bool> header) {
  reading.Good = reading.Even = false;
  reading.HeaderFits = 2;
  reading.Texts = reading.Numbers = reading.WellFormed = 0;
  if (reading.Lines.empty()) return;
  reading.Header = header.value_or(HeaderOf(reading.Lines, reading.Decimal));
  const std::size_t first = reading.Header ? 1 : 0;
  if (first >= reading.Lines.size()) {
    reading.Good = reading.Lines.front().size() >= 2;
    return;
  }
  const std::size_t width = reading.Lines[first].size();
  reading.WellFormed = WellFormedRows(reading, first);
  reading.Good = width >= 2;
  if (reading.Header && reading.Lines.front().size() != width)
    reading.HeaderFits = reading.Lines.front().size() + 1 == width ? 1 : 0;
  reading.Even =
      std::all_of(reading.Lines.begin() + static_cast<std::ptrdiff_t>(first), reading.Lines.end(),
                  [width](const auto& line) { return line.size() == width; });
  reading.Good &= reading.Even;
  if (!reading.Good) return;
  for (std::size_t column = 0; column < width; ++column) {
    bool numbers = false, texts = false;
    for (std::size_t k = first; k < reading.Lines.size(); ++k) {
      const Cell cell = CellOf(reading.Lines[k][column], reading.Decimal);
      numbers |= CountsAsNumber(cell);
      texts |= CountsAsText(cell);
    }
    if (numbers && texts) reading.Good = false;
    reading.Numbers += numbers;
    reading.Texts += texts;
  }
}

// Readings compare by what tells a right one: good with numbers first (columns of texts alone
// are rather numbers read with the wrong decimal separator), then, among the others, the most
// rows well formed, then rows alike wide, a header as wide as the rows (or one field shorter,
// for rows that begin with their names), fewer columns of texts, a separator found on every line.
auto Rank(const Reading& reading) {
  const bool good = reading.Good && reading.Numbers > 0;
  return std::make_tuple(good, good ? 0 : reading.WellFormed, reading.Even, reading.HeaderFits,
                         -static_cast<long>(reading.Texts), reading.Tier);
}

// The sample read with a separator and a decimal separator; a separator ending every line
// gives no column.
Reading ReadSample(const ExportedTable& table, const std::vector<std::size_t>& sample,
                   FieldSeparator separator, char decimal) {
  Reading reading(separator, decimal);
  reading.Tier = separator == FieldSeparator::Blanks ? 0 : 1;
  Fields fields;
  bool open = false;
  std::vector<bool> endsEmpty;
  for (std::size_t at : sample) {
    open |= !Split(table.LineAt(at), separator, decimal, fields);
    if (HoldsNothing(fields)) continue;
    endsEmpty.push_back(EndsEmpty(fields));
    std::vector<std::string>& line = reading.Lines.emplace_back();
    for (const Field& field : fields) line.emplace_back(field.Text);
  }
  // Every row ends with the separator; a header too, or the header has no field for it.
  const std::vector<std::vector<std::string>>& lines = reading.Lines;
  reading.Trailing =
      separator != FieldSeparator::Blanks && lines.size() > 1 &&
      std::all_of(endsEmpty.begin() + 1, endsEmpty.end(), [](bool empty) { return empty; }) &&
      (endsEmpty.front() || lines.front().size() + 1 == lines[1].size());
  if (reading.Trailing)
    for (std::size_t k = 0; k < reading.Lines.size(); ++k)
      if (endsEmpty[k]) reading.Lines[k].pop_back();
  Assess(reading, std::nullopt);
  if (open) reading.Good = false;
  return reading;
}

// The reading the table is taken with: the best; among the best, the regional decimal
// separator decides. Sets rivals when the one it leaves out would read the lines alike.
const Reading& BestReading(const std::vector<Reading>& readings, bool& rivals) {
  const auto best =
      Rank(*std::max_element(readings.begin(), readings.end(),
                             [](const Reading& a, const Reading& b) { return Rank(a) < Rank(b); }));
  const Reading* chosen = nullptr;
  rivals = false;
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
  return *chosen;
}

// The names exporting programs give the numbers of the rows, or none: a column of 1 … n
// named otherwise ("dose", "x1") is data.
bool IsIndexName(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* index : {"", "#", "id", "index", "idx", "n", "no", "nr", "num", "numero",
                            "numéro", "row", "rownames", "row.names", "obs", "unnamed: 0"})
    if (lower == index) return true;
  return false;
}

// Whether the values are exactly 0 … n-1 or 1 … n: the numbers of the rows, not data.
bool IsIndex(const std::vector<std::vector<std::string>>& rows, std::size_t column, char decimal) {
  constexpr std::size_t kFewestRows = 3;
  if (rows.size() < kFewestRows) return false;
  double start = 0;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    double value = 0;
    if (ReadNumberText(rows[k][column], value, decimal) != NumberReading::Read) return false;
    if (k == 0) start = value;
    if ((start != 0 && start != 1) || value != start + static_cast<double>(k)) return false;
  }
  return true;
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
  text += format.Header ? ", ligne d'en-tête" : ", sans ligne d'en-tête";
  if (format.RowNames) text += " plus courte d'un champ : noms de lignes en colonne 1";
  if (format.TrailingSeparator) text += ", séparateur en fin de ligne ignoré";
  return text;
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
    // The field separator is never the decimal separator too.
    for (char decimal : {',', '.'})
      if ((!options.Decimal || *options.Decimal == decimal) &&
          !(separator == FieldSeparator::Comma && decimal == ','))
        readings.push_back(ReadSample(*this, sample, separator, decimal));
  }
  if (options.Decimal && readings.empty())
    readings.emplace_back(FieldSeparator::Blanks, *options.Decimal);
  if (readings.empty()) readings.emplace_back(FieldSeparator::Blanks, DecimalSeparator());

  // The separators are recognised as the lines are; a header imposed changes the header alone.
  bool rivals = false;
  Reading chosen = BestReading(readings, rivals);
  if (options.Header) Assess(chosen, options.Header);
  format_ = {chosen.Fields,   chosen.Decimal,        chosen.Header, rivals && !options.Decimal,
             chosen.Trailing, chosen.HeaderFits == 1};
  KeepLayout(chosen.Lines, sample);
}

void ExportedTable::KeepLayout(const std::vector<std::vector<std::string>>& lines,
                               const std::vector<std::size_t>& sample) {
  if (sample.empty()) {
    firstRow_ = text_.size();
    return;
  }
  Fields fields;
  for (std::size_t at : sample) {
    SplitLine(*this, at, fields);
    if (HoldsNothing(fields)) continue;
    firstRow_ = format_.Header ? NextLine(at) : at;
    width_ = fields.size() + (format_.RowNames ? 1 : 0);
    if (format_.Header) {
      if (format_.RowNames) names_.emplace_back();
      for (const Field& field : fields) names_.push_back(ShownText(field.Text));
    }
    break;
  }
  const std::size_t first = format_.Header ? 1 : 0;
  const std::vector<std::vector<std::string>> rows(lines.begin() + std::min(first, lines.size()),
                                                   lines.end());
  samples_.assign(width_, {});
  for (std::size_t column = 0; column < width_; ++column) {
    // A column of texts, names or labels; a number mistyped among numbers is refused instead.
    bool texts = false, numbers = false, full = true;
    for (const std::vector<std::string>& row : rows) {
      full &= column < row.size();
      if (column >= row.size()) continue;
      const Cell cell = CellOf(row[column], format_.Decimal);
      texts |= CountsAsText(cell);
      numbers |= CountsAsNumber(cell);
    }
    samples_[column].Text = texts && !numbers;
    // Exporting programs write the numbers of the rows first, under a header.
    samples_[column].Index = column == 0 && format_.Header && IsIndexName(names_.front()) && full &&
                             !texts && IsIndex(rows, column, format_.Decimal);
  }
}
