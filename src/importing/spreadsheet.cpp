/*
 * Turns one sheet of an .xlsx or .ods workbook into tab-separated text in which line N holds row
 * N. SheetTable picks a reader by extension, resolves the chosen sheet to an index, then asks that
 * reader for the sheet. Both readers load zip parts through Container, walk the XML with a
 * streaming reader, and pass cells to SheetText, which owns quoting and line numbering. Because
 * the reader only moves forward, each helper must leave it at the end of the element it was given.
 * Damaged containers or parts end in FileOpenError, while a bad sheet choice or a formula without
 * a stored value ends in RegressionsError.
 */
#include "importing/spreadsheet.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QBuffer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

#include "data/errors.h"
#include "data/number_text.h"
#include "data/regular_file.h"

namespace {

// A part of a workbook larger than this is refused rather than inflated.
constexpr qint64 kLargestPart = qint64{1} << 31;

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes of accented UTF-8 letters become where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Utf8(QStringView text) { return text.toString().toStdString(); }

// The bytes of a regular file.
QByteArray FileBytes(const std::string& path) {
  const RegularFile file(path);
  QByteArray bytes(static_cast<qsizetype>(file.Size()), Qt::Uninitialized);
  // Trims the uninitialized buffer to the count ReadAt returned, so a shorter read leaves no
  // garbage at the end.
  bytes.resize(static_cast<qsizetype>(file.ReadAt(bytes.data(), bytes.size(), 0)));
  return bytes;
}

// The zip container of a workbook, its parts read whole.
class Container {
 public:
  explicit Container(const std::string& path)
      : path_(path), bytes_(FileBytes(path)), buffer_(&bytes_), zip_(&buffer_) {
    if (!zip_.open(QuaZip::mdUnzip)) Refuse("ce n'est pas un classeur (conteneur zip illisible)");
  }

  // Gives nothing only when the part cannot be selected by name, so callers can treat it as
  // optional. A part that is found but cannot be read whole throws instead.
  std::optional<QByteArray> Part(const QString& name) {
    if (!zip_.setCurrentFile(name)) return std::nullopt;
    QuaZipFile file(&zip_);
    if (!file.open(QIODevice::ReadOnly))
      Refuse("sa partie " + name.toStdString() + " est illisible");
    // The size the archive declares is tested before readAll, which would otherwise allocate
    // memory for the whole inflated part.
    if (file.usize() > kLargestPart) Refuse("sa partie " + name.toStdString() + " est trop grande");
    QByteArray bytes = file.readAll();
    // A zip error or a length other than the declared one counts as unreadable, so a truncated
    // part never reaches the XML readers.
    if (file.getZipError() != 0 || bytes.size() != file.usize())
      Refuse("sa partie " + name.toStdString() + " est illisible");
    return bytes;
  }
  QByteArray NeededPart(const QString& name) {
    std::optional<QByteArray> part = Part(name);
    if (!part) Refuse("il lui manque sa partie " + name.toStdString());
    return *part;
  }

  [[noreturn]] void Refuse(const std::string& reason) const {
    throw FileOpenError(path_, "Ce n'est pas un classeur lisible : " + reason);
  }

 private:
  std::string path_;
  // The order of these members matters: buffer_ points at bytes_ and zip_ at buffer_, so each must
  // be built after, and destroyed before, the one it points at.
  QByteArray bytes_;
  QBuffer buffer_;
  QuaZip zip_;
};

// Reads the elements of an XML part; each(xml) is called at the start of every element.
void EachElement(Container& container, const QByteArray& part, const QString& name,
                 const std::function<void(QXmlStreamReader&)>& each) {
  QXmlStreamReader xml(part);
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement) each(xml);
  // atEnd() also becomes true on a parse error, so the error is tested after the loop. By then the
  // callback has already run for the elements before the fault.
  if (xml.hasError())
    container.Refuse("sa partie " + name.toStdString() + " n'est pas du XML correct (" +
                     xml.errorString().toStdString() + ")");
}

// The name of a cell, "B3", for its row and column from 1.
std::string CellName(std::size_t row, std::size_t column) {
  std::string letters;
  // Letters have no zero digit, hence the c - 1 at each step. Column 28 gives (28 - 1) % 26 = 1,
  // "B", then c = 27 / 26 = 1 gives "A" in front: "AB". Column 26 gives "Z" and stops.
  for (std::size_t c = column; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + IntegerText(static_cast<long long>(row));
}

// The rows of a sheet as the text of a table.
class SheetText {
 public:
  // A cell of the current row, its column from 1; a text is quoted when the table would not
  // read it as it is.
  void Cell(std::size_t column, std::string text, bool isText) {
    // An empty text leaves no trace, so a row made only of such cells still counts as empty in
    // EndRow.
    if (text.empty()) return;
    // Skipped columns become empty fields. The max keeps cells already placed further right when a
    // lower column arrives later.
    row_.resize(std::max(row_.size(), column));
    if (isText) {
      // A line break inside a cell would split the row in two and shift the number of each line
      // after it.
      std::replace_if(
          text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
      // A tab would start a new field, and the table's field splitter trims outer blanks and gives
      // a leading quote a meaning. Inside quotes a quote is doubled: a"b becomes "a""b".
      if (text.find_first_of("\t\"") != std::string::npos || text.front() == ' ' ||
          text.back() == ' ') {
        std::string quoted = "\"";
        for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        text = quoted + "\"";
      }
    }
    row_[column - 1] = std::move(text);
  }
  // Ends row number row (from 1), repeated count times.
  void EndRow(std::size_t row, std::size_t count = 1) {
    // An empty row writes nothing and leaves lines_ alone; the next filled row makes up the gap.
    // Empty rows at the end of a sheet, even repeated a great many times, therefore cost nothing.
    if (row_.empty()) {
      row_.clear();
      return;
    }
    for (std::size_t k = 0; k < count; ++k) {
      // Fills the gap with blank lines so that line and row numbers agree. After row 1, lines_ is
      // 1; if row 4 comes next, 4 - 1 - 1 = 2 line ends are added before its text.
      if (row + k - 1 > lines_) text_.append(row + k - 1 - lines_, '\n');
      lines_ = std::max(lines_, row + k - 1);
      for (std::size_t c = 0; c < row_.size(); ++c)
        text_.append(c == 0 ? "" : "\t").append(row_[c]);
      text_ += '\n';
      ++lines_;
    }
    row_.clear();
  }
  // Moves the text out, so it is the last call on the object.
  std::string Take() { return std::move(text_); }

 private:
  std::vector<std::string> row_;
  std::string text_;
  std::size_t lines_ = 0;
};

// Formulas are not evaluated here, so without the result stored by the spreadsheet application
// there is nothing to import. Both readers call this.
[[noreturn]] void RefuseFormula(const std::string& path, const std::string& sheet,
                                const std::string& cell) {
  throw RegressionsError("Le fichier \"" + path + "\", feuille « " + sheet + " », cellule " + cell +
                         " : formule sans valeur calculée (ouvrir le classeur dans le tableur, "
                         "l'enregistrer, puis l'importer)");
}

// The civil date of a day counted from 1970-01-01.
std::string IsoDate(long long days, double fraction) {
  // Moves the origin to 1 March of year 0, so that the leap day falls at the end of a counted
  // year. Day 0 becomes 719468, which gives era 4, year 369 of the era, day 306 of the year, and
  // so 1970-01-01.
  days += 719468;
  // An era is 400 years, or 146097 days. Division truncates toward zero, so negative days are
  // shifted first to round down.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the March-based year, so they belong to the next civil year.
  const long long year = yoe + era * 400 + (month <= 2);
  char text[96];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", year, month, day);
  std::string date = text;
  // The fraction is rounded to whole seconds: 0.5 gives 43200, " 12:00:00". When it rounds to zero
  // the date stands alone.
  const long long seconds = std::llround(fraction * 86400);
  if (seconds > 0) {
    std::snprintf(text, sizeof text, " %02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    date += text;
  }
  return date;
}

// ---- Office Open XML

// Whether a number format shows a date or a time: the built-in ones, or a code with day,
// month, year, hour or second letters outside its quoted texts and brackets.
bool IsDateFormat(int id, const std::string& code) {
  if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
      (id >= 50 && id <= 58))
    return true;
  // These states keep letters that are not date fields from matching: the d in [Red]0.00 is inside
  // brackets and the one in 0" days" inside quotes, while yyyy-mm-dd matches at its first letter.
  bool quoted = false, bracket = false, escaped = false;
  for (char c : Lower(code)) {
    if (escaped) {
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == '[' || c == ']')) {
      bracket = c == '[';
    } else if (!quoted && !bracket && std::string_view("dmyhs").find(c) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// Reads an .xlsx workbook. The constructor only lists the sheets; Sheet loads the shared strings
// and styles before the cells, because cells refer to both by index.
class Workbook {
 public:
  explicit Workbook(const std::string& path) : path_(path), zip_(path) {
    EachElement(
        zip_, zip_.NeededPart("xl/workbook.xml"), "xl/workbook.xml", [this](QXmlStreamReader& xml) {
          if (xml.name() == u"sheet") {
            names_.push_back(Utf8(xml.attributes().value("name")));
            // The id is looked up by namespace URI, so the prefix chosen by the file does not
            // matter. Name and id are pushed together, which keeps names_ and ids_ in step for
            // Sheet.
            ids_.push_back(
                xml.attributes()
                    .value("http://schemas.openxmlformats.org/officeDocument/2006/relationships",
                           "id")
                    .toString());
          } else if (xml.name() == u"workbookPr") {
            const auto value = xml.attributes().value("date1904");
            date1904_ = value == u"1" || value == u"true";
          }
        });
  }
  const std::vector<std::string>& Names() const { return names_; }

  // The index must be a position in Names(), as SheetIndex returns.
  std::string Sheet(std::size_t index) {
    ReadStrings();
    ReadStyles();
    const QString part = SheetPart(ids_[index]);
    SheetText text;
    const QByteArray bytes = zip_.NeededPart(part);
    QXmlStreamReader xml(bytes);
    std::size_t row = 0;
    while (!xml.atEnd()) {
      const auto token = xml.readNext();
      if (token == QXmlStreamReader::StartElement && xml.name() == u"row") {
        const auto r = xml.attributes().value("r");
        // The row number may be left out, and then the row follows the previous one, the first
        // being 1.
        row = r.isEmpty() ? row + 1 : r.toULongLong();
      } else if (token == QXmlStreamReader::StartElement && xml.name() == u"c") {
        ReadCell(xml, row, names_[index], text);
      } else if (token == QXmlStreamReader::EndElement && xml.name() == u"row") {
        text.EndRow(row);
      }
    }
    if (xml.hasError())
      zip_.Refuse("sa partie " + part.toStdString() + " n'est pas du XML correct (" +
                  xml.errorString().toStdString() + ")");
    return text.Take();
  }

 private:
  QString SheetPart(const QString& id) {
    QString target;
    EachElement(zip_, zip_.NeededPart("xl/_rels/workbook.xml.rels"), "xl/_rels/workbook.xml.rels",
                [&](QXmlStreamReader& xml) {
                  if (xml.name() == u"Relationship" && xml.attributes().value("Id") == id)
                    target = xml.attributes().value("Target").toString();
                });
    // A leading slash makes the target relative to the container, whose names carry none:
    // /xl/worksheets/sheet1.xml loses its slash. Otherwise it is relative to xl/, so
    // worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml.
    if (target.startsWith('/')) return target.mid(1);
    return "xl/" + target;
  }

  void ReadStrings() {
    const std::optional<QByteArray> part = zip_.Part("xl/sharedStrings.xml");
    // A workbook whose cells use no shared strings may lack this part, so its absence is not an
    // error.
    if (!part) return;
    QXmlStreamReader xml(*part);
    std::string current;
    while (!xml.atEnd()) {
      const auto token = xml.readNext();
      // One entry may hold several runs, each with its own t element; they are joined until the
      // entry closes.
      if (token == QXmlStreamReader::StartElement && xml.name() == u"si") current.clear();
      // The phonetic runs of a text are no part of it.
      if (token == QXmlStreamReader::StartElement && xml.name() == u"rPh") xml.skipCurrentElement();
      if (token == QXmlStreamReader::StartElement && xml.name() == u"t")
        current += Utf8(xml.readElementText());
      // An empty entry is pushed too, since cells name a string by its position in this list.
      if (token == QXmlStreamReader::EndElement && xml.name() == u"si") strings_.push_back(current);
    }
  }

  void ReadStyles() {
    const std::optional<QByteArray> part = zip_.Part("xl/styles.xml");
    if (!part) return;
    std::map<int, std::string> codes;
    bool inCellXfs = false;
    QXmlStreamReader xml(*part);
    while (!xml.atEnd()) {
      const auto token = xml.readNext();
      if (token == QXmlStreamReader::StartElement && xml.name() == u"numFmt")
        codes[xml.attributes().value("numFmtId").toInt()] =
            Utf8(xml.attributes().value("formatCode"));
      // Only the xf elements inside cellXfs are numbered by a cell's s attribute. Others, such as
      // those of cellStyleXfs, would shift the positions in dateStyles_.
      if (xml.name() == u"cellXfs") inCellXfs = token == QXmlStreamReader::StartElement;
      if (token == QXmlStreamReader::StartElement && inCellXfs && xml.name() == u"xf") {
        const int id = xml.attributes().value("numFmtId").toInt();
        // An id without a numFmt of its own yields an empty code here, and IsDateFormat then
        // decides by the id alone.
        dateStyles_.push_back(IsDateFormat(id, codes[id]));
      }
    }
  }

  void ReadCell(QXmlStreamReader& xml, std::size_t row, const std::string& sheet, SheetText& text) {
    // The attributes are taken before the reader moves to the cell's children, since they belong
    // to the current element only. A missing s reads as 0, the first style.
    const QString reference = xml.attributes().value("r").toString();
    const QString type = xml.attributes().value("t").toString();
    const auto style = xml.attributes().value("s").toULongLong();
    std::size_t column = 0;
    // Reads the letters of the reference as a column and passes over the digits: for AB12, A gives
    // 1, then B gives 1 * 26 + 2 = 28.
    for (QChar c : reference)
      if (c.isLetter())
        column = column * 26 + static_cast<std::size_t>(c.toUpper().unicode() - 'A' + 1);
    std::optional<std::string> value;
    bool formula = false;
    std::string inline_;
    // Each child must be consumed to its end, by reading its text or skipping it, for the loop to
    // stop exactly at the end of the cell.
    while (xml.readNextStartElement()) {
      if (xml.name() == u"v") {
        value = Utf8(xml.readElementText());
      } else if (xml.name() == u"f") {
        formula = true;
        xml.skipCurrentElement();
      } else if (xml.name() == u"is") {
        while (xml.readNextStartElement())
          if (xml.name() == u"t")
            inline_ += Utf8(xml.readElementText());
          else
            xml.skipCurrentElement();
        value = inline_;
      } else {
        xml.skipCurrentElement();
      }
    }
    if (formula && (!value || value->empty())) RefuseFormula(path_, sheet, CellName(row, column));
    // A cell that carries only a style has no value and adds nothing to the row.
    if (!value) return;
    if (type == u"s") {
      const std::size_t k = std::stoul(*value);
      // An index beyond the list gives an empty text, which SheetText drops like an empty cell.
      text.Cell(column, k < strings_.size() ? strings_[k] : "", true);
    } else if (type == u"str" || type == u"inlineStr" || type == u"e" || type == u"b") {
      text.Cell(column, type == u"b" ? (*value == "1" ? "VRAI" : "FAUX") : *value, true);
    } else if (style < dateStyles_.size() && dateStyles_[style]) {
      // The whole part of the serial counts days and the rest is the time of day. In the 1900
      // system 45296.5 gives 45296 - 25569 = 19727 days from 1970, hence 2024-01-05 12:00:00.
      const double serial = std::stod(*value);
      const double day = std::floor(serial);
      // Day 60 of the 1900 system is the 29 February 1900 that was not.
      const long long fromEpoch = date1904_
                                      ? static_cast<long long>(day) - 24107
                                      : static_cast<long long>(day) - (day < 60 ? 25568 : 25569);
      text.Cell(column, IsoDate(fromEpoch, serial - day), true);
    } else {
      // The number goes out exactly as stored, without a conversion that could change its digits.
      text.Cell(column, *value, false);
    }
  }

  std::string path_;
  Container zip_;
  std::vector<std::string> names_;
  std::vector<QString> ids_;
  std::vector<std::string> strings_;
  std::vector<bool> dateStyles_;
  bool date1904_ = false;
};

// ---- OpenDocument

const QString kTableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
const QString kOfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
const QString kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";

// The text of a paragraph, its spaces and tabs as the application shows them.
std::string ParagraphText(QXmlStreamReader& xml) {
  std::string text;
  while (!xml.atEnd()) {
    // The loop goes through nested elements as well, so text inside spans is kept.
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::Characters) text += Utf8(xml.text());
    if (token == QXmlStreamReader::StartElement && xml.name() == u"s")
      text.append(std::max<qulonglong>(1, xml.attributes().value(kTextNs, "c").toULongLong()), ' ');
    if (token == QXmlStreamReader::StartElement && xml.name() == u"tab") text += '\t';
    // Stops on the paragraph's end tag, where the child loop in ReadCell expects the reader to be.
    if (token == QXmlStreamReader::EndElement && xml.name() == u"p") break;
  }
  return text;
}

// Reads an .ods document, whose sheets all lie in content.xml. The constructor parses that part to
// its end, which lists the names and refuses malformed XML; Sheet then parses the kept bytes again
// from the start.
class OdsDocument {
 public:
  explicit OdsDocument(const std::string& path) : path_(path), zip_(path) {
    content_ = zip_.NeededPart("content.xml");
    EachElement(zip_, content_, "content.xml", [this](QXmlStreamReader& xml) {
      if (xml.name() == u"table" && xml.namespaceUri() == kTableNs)
        names_.push_back(Utf8(xml.attributes().value(kTableNs, "name")));
    });
  }
  const std::vector<std::string>& Names() const { return names_; }

  std::string Sheet(std::size_t index) {
    QXmlStreamReader xml(content_);
    std::size_t table = 0;
    // The counter advances only on elements that pass the same table test as in the constructor,
    // so its values match the positions in names_.
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"table" &&
          xml.namespaceUri() == kTableNs && table++ == index)
        return ReadTable(xml, names_[index]);
    return {};
  }

 private:
  std::string ReadTable(QXmlStreamReader& xml, const std::string& sheet) {
    SheetText text;
    std::size_t row = 1;
    while (!xml.atEnd()) {
      const auto token = xml.readNext();
      if (token == QXmlStreamReader::EndElement && xml.name() == u"table") break;
      // Rows are looked for at any depth below the table, so those inside row groups or header
      // rows are found too.
      if (token != QXmlStreamReader::StartElement || xml.name() != u"table-row") continue;
      const std::size_t repeated = std::max<qulonglong>(
          1, xml.attributes().value(kTableNs, "number-rows-repeated").toULongLong());
      ReadRow(xml, row, sheet, text);
      text.EndRow(row, repeated);
      row += repeated;
    }
    return text.Take();
  }

  void ReadRow(QXmlStreamReader& xml, std::size_t row, const std::string& sheet, SheetText& text) {
    std::size_t column = 1;
    // Each child of the row takes up columns whatever its name, so a cell covered by a merge keeps
    // those after it in place.
    while (xml.readNextStartElement()) {
      const std::size_t repeated = std::max<qulonglong>(
          1, xml.attributes().value(kTableNs, "number-columns-repeated").toULongLong());
      std::optional<std::pair<std::string, bool>> value = ReadCell(xml, row, column, sheet);
      // An empty cell only moves the column on, however large its repeat count, as in the filler
      // that often ends a row.
      if (value)
        for (std::size_t k = 0; k < repeated; ++k)
          text.Cell(column + k, value->first, value->second);
      column += repeated;
    }
  }

  // The value of a cell and whether it is a text; nothing for an empty cell.
  std::optional<std::pair<std::string, bool>> ReadCell(QXmlStreamReader& xml, std::size_t row,
                                                       std::size_t column,
                                                       const std::string& sheet) {
    // Copied because the loop below moves the reader to the children, after which the cell's own
    // attributes can no longer be asked for.
    const QXmlStreamAttributes attributes = xml.attributes();
    const QString type = attributes.value(kOfficeNs, "value-type").toString();
    std::string paragraphs;
    while (xml.readNextStartElement()) {
      // Several paragraphs become one text parted by spaces. Other children, such as annotations,
      // are skipped so that they do not mix with the value.
      if (xml.name() == u"p")
        paragraphs += (paragraphs.empty() ? "" : " ") + ParagraphText(xml);
      else
        xml.skipCurrentElement();
    }
    // Without a value type, a formula has no stored result and is refused; otherwise the
    // paragraphs, if there are any, still count as text.
    if (type.isEmpty()) {
      if (attributes.hasAttribute(kTableNs, "formula"))
        RefuseFormula(path_, sheet, CellName(row, column));
      if (paragraphs.empty()) return std::nullopt;
      return std::pair{paragraphs, true};
    }
    // Takes the stored value rather than the displayed paragraphs: a cell showing 12.5% gives
    // 0.125.
    if (type == u"float" || type == u"percentage" || type == u"currency")
      return std::pair{Utf8(attributes.value(kOfficeNs, "value")), false};
    if (type == u"date") {
      std::string date = Utf8(attributes.value(kOfficeNs, "date-value"));
      // Gives the same shape as IsoDate: 2024-01-05T10:30:00 becomes 2024-01-05 10:30:00.
      std::replace(date.begin(), date.end(), 'T', ' ');
      return std::pair{date, true};
    }
    if (type == u"time") return std::pair{Utf8(attributes.value(kOfficeNs, "time-value")), true};
    if (type == u"boolean")
      return std::pair{
          std::string(attributes.value(kOfficeNs, "boolean-value") == u"true" ? "VRAI" : "FAUX"),
          true};
    return std::pair{paragraphs, true};
  }

  std::string path_;
  Container zip_;
  QByteArray content_;
  std::vector<std::string> names_;
};

// Chooses between the two readers; a path without this extension goes to Workbook.
bool IsOds(const std::string& path) { return Lower(path).ends_with(".ods"); }

// The index of the sheet chosen by name or number from 1.
std::size_t SheetIndex(const std::vector<std::string>& names, const std::string& sheet,
                       const std::string& path) {
  if (names.empty()) throw RegressionsError("Le classeur \"" + path + "\" n'a aucune feuille");
  if (sheet.empty()) return 0;
  // Names are tried before numbers, so a sheet called 2 is chosen over the second sheet.
  for (std::size_t k = 0; k < names.size(); ++k)
    if (names[k] == sheet) return k;
  // At most five digits are accepted, which keeps std::stoul far from overflow. A number out of
  // range falls through to the error that lists the sheets.
  if (std::all_of(sheet.begin(), sheet.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
      sheet.size() < 6) {
    const std::size_t number = std::stoul(sheet);
    if (number >= 1 && number <= names.size()) return number - 1;
  }
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "« " : ", « ") + name + " »";
  throw RegressionsError("Le classeur \"" + path + "\" n'a pas de feuille « " + sheet +
                         " » : ses feuilles sont " + list);
}

}  // namespace

bool IsSpreadsheetFile(const std::string& path) {
  const std::string lower = Lower(path);
  return lower.ends_with(".xlsx") || lower.ends_with(".ods");
}

// Names() returns a reference into a temporary document; returning by value copies the list before
// that document is destroyed.
std::vector<std::string> SheetNames(const std::string& path) {
  if (IsOds(path)) return OdsDocument(path).Names();
  return Workbook(path).Names();
}

std::string SheetTable(const std::string& path, const std::string& sheet, std::string* name) {
  // The two readers share no base class, only Names and Sheet, hence the generic lambda. The name
  // is stored before the sheet is read, so it is set even if Sheet then throws.
  auto read = [&](auto&& document) {
    const std::size_t index = SheetIndex(document.Names(), sheet, path);
    if (name) *name = document.Names()[index];
    return document.Sheet(index);
  };
  if (IsOds(path)) return read(OdsDocument(path));
  return read(Workbook(path));
}

std::string SheetDescription(const std::string& name, bool header) {
  return "Feuille « " + name + " »" + (header ? ", ligne d'en-tête" : ", sans ligne d'en-tête");
}
