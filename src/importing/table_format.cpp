// Recognising how a table is written: its field and decimal separators and its header line,
// from its first lines.
#include <algorithm>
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
  std::vector<std::vector<std::string>> Lines;  // the sample's fields
  bool Good = false;        // every row as wide, every column numbers or texts alone
  bool HeaderFits = true;   // the header as wide as the rows
  std::size_t Texts = 0;    // columns of texts
  std::size_t Numbers = 0;  // columns of numbers
  int Tier = 0;             // 1 for a separator found on every line, 0 for blanks
};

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
      for (const Field& field : fields) names_.push_back(ShownText(field.Text));
    break;
  }
  if (sample.empty()) firstRow_ = text_.size();
}
