#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>

#include "batch/commands.h"
#include "data/errors.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "data/parallel.h"
#include "data/series_data.h"

namespace {

constexpr std::size_t kRowsPerSlice = 1 << 14;
constexpr std::size_t kInputBlock = 1 << 22;

// A control byte (a NUL, a form feed, ...) inside a value would reach both files.
bool HasControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

[[noreturn]] void RefuseLine(std::size_t number, const std::string& reason) {
  throw RegressionsError("Ligne " + std::to_string(number) + " : " + reason);
}

// The input whole, and its lines: a line ends at "\n" or at the end of the text.
class Input {
 public:
  explicit Input(std::string text) : text_(std::move(text)) {}

  const std::string& Text() const { return text_; }
  // The line that starts at offset at.
  std::string_view LineAt(std::size_t at) const {
    const std::size_t end = text_.find('\n', at);
    return std::string_view(text_).substr(at, end == std::string::npos ? end : end - at);
  }
  // The number of the line that starts at offset at, from 1.
  std::size_t LineNumber(std::size_t at) const {
    return 1 + static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + at, '\n'));
  }
  // The offset just after the line that starts at offset at.
  std::size_t NextLine(std::size_t at) const {
    const std::size_t end = text_.find('\n', at);
    return end == std::string::npos ? text_.size() : end + 1;
  }

 private:
  std::string text_;
};

// The fields of a line: its texts between blanks, tabs, ";", and "," when it is not the
// decimal separator.
class Fields {
 public:
  void Split(std::string_view line) {
    const bool comma = DecimalSeparator() != ',';
    auto separator = [comma](char c) {
      return c == ' ' || c == '\t' || c == '\r' || c == ';' || (comma && c == ',');
    };
    count_ = 0;
    for (std::size_t at = 0; at < line.size();) {
      if (separator(line[at])) {
        ++at;
        continue;
      }
      std::size_t end = at;
      while (end < line.size() && !separator(line[end])) ++end;
      if (count_ < kKept) fields_[count_] = line.substr(at, end - at);
      ++count_;
      at = end;
    }
  }
  // How many the line holds; only the first kKept are kept, a series holding fewer.
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::string_view operator[](std::size_t i) const { return fields_[i]; }
  const std::string_view* begin() const { return fields_.data(); }
  const std::string_view* end() const { return fields_.data() + std::min(count_, kKept); }

 private:
  static constexpr std::size_t kKept = kMaxVariableCount + 1;
  std::array<std::string_view, kKept> fields_;
  std::size_t count_ = 0;
};

bool AllNumbers(const Fields& fields) {
  try {
    for (std::string_view field : fields) ReadNumber(field);
    return true;
  } catch (const RegressionsError&) {
    return false;
  }
}

// Why a line cannot be a series of width values; nothing when it can.
std::optional<std::string> LineFault(const Fields& fields, std::size_t width) {
  for (std::string_view field : fields) {
    if (HasControlByte(field))
      return "la valeur '" + EscapedText(field) + "' contient un caractère de contrôle";
    try {
      ReadNumber(field);
    } catch (const RegressionsError& error) {
      return error.what();
    }
  }
  if (fields.size() != width)
    return std::to_string(fields.size()) + " valeurs au lieu de " + std::to_string(width);
  return std::nullopt;
}

// The numeric rows of the input: the offset where each starts. A first line that is not
// numeric is a header; every row holds as many values as the first. The input is read on
// every core, a part of its lines each.
class Rows {
 public:
  explicit Rows(const Input& input) : input_(input), id_(++made_) {
    Fields fields;
    std::size_t at = FirstFields(0, fields);
    if (at < Text().size() && !AllNumbers(fields)) at = FirstFields(input_.NextLine(at), fields);
    width_ = fields.size();
    Read(at);
  }

  std::size_t size() const { return starts_.size(); }
  std::size_t Width() const { return width_; }
  std::size_t LineNumber(std::size_t row) const { return input_.LineNumber(starts_[row]); }
  void FieldsOf(std::size_t row, Fields& fields) const {
    fields.Split(input_.LineAt(starts_[row]));
  }
  // What make(fields) gives for a row. A thread keeps what it made last, as the lines of a
  // row are made in turn.
  template <typename Made, typename Make>
  const Made& MadeOf(std::size_t row, Make make) const {
    thread_local std::uint64_t lastRows = 0;
    thread_local std::size_t lastRow = 0;
    thread_local Made made;
    if (lastRows != id_ || lastRow != row) {
      Fields fields;
      FieldsOf(row, fields);
      made = make(fields);
      lastRows = id_;
      lastRow = row;
    }
    return made;
  }

 private:
  const std::string& Text() const { return input_.Text(); }

  // The offset of the first line from at on that holds fields, and its fields.
  std::size_t FirstFields(std::size_t at, Fields& fields) const {
    for (fields = Fields(); at < Text().size(); at = input_.NextLine(at)) {
      fields.Split(input_.LineAt(at));
      if (!fields.empty()) break;
    }
    return at;
  }

  struct Part {
    std::vector<std::size_t> Starts;
    std::optional<std::pair<std::size_t, std::string>> Fault;  // where, why
  };

  void Read(std::size_t from) {
    const std::size_t bytes = Text().size() - from;
    const std::size_t parts = SliceCount(bytes, kBytesPerPart);
    std::vector<std::size_t> bounds = {from};
    for (std::size_t k = 1; k < parts; ++k) {
      const std::size_t at = from + bytes * k / parts;
      const std::size_t newline = Text().find('\n', at);
      bounds.push_back(
          std::max(bounds.back(), newline == std::string::npos ? Text().size() : newline + 1));
    }
    bounds.push_back(Text().size());
    std::vector<Part> read(parts);
    ParallelParts(parts, [&](std::size_t k) { ReadPart(bounds[k], bounds[k + 1], read[k]); });
    for (Part& part : read) {
      if (part.Fault) RefuseLine(input_.LineNumber(part.Fault->first), part.Fault->second);
      starts_.insert(starts_.end(), part.Starts.begin(), part.Starts.end());
    }
  }

  void ReadPart(std::size_t begin, std::size_t end, Part& part) const {
    Fields fields;
    for (std::size_t at = begin; at < end; at = input_.NextLine(at)) {
      fields.Split(input_.LineAt(at));
      if (fields.empty()) continue;
      if (auto fault = LineFault(fields, width_)) {
        part.Fault.emplace(at, std::move(*fault));
        return;
      }
      part.Starts.push_back(at);
    }
  }

  static constexpr std::size_t kBytesPerPart = 1 << 20;

  static inline std::atomic<std::uint64_t> made_ = 0;
  const Input& input_;
  const std::uint64_t id_;
  std::size_t width_ = 0;
  std::vector<std::size_t> starts_;
};

// Refuses the first row, in order, for which check throws.
void RefuseFirstFault(const Rows& rows, const std::function<void(const Fields&)>& check) {
  std::mutex mutex;
  std::optional<std::pair<std::size_t, std::string>> first;  // row, why
  ParallelSlices(rows.size(), kRowsPerSlice, [&](std::size_t begin, std::size_t end) {
    Fields fields;
    for (std::size_t row = begin; row < end; ++row) {
      rows.FieldsOf(row, fields);
      try {
        check(fields);
      } catch (const RegressionsError& error) {
        const std::lock_guard lock(mutex);
        if (!first || row < first->first) first.emplace(row, error.what());
        return;
      }
    }
  });
  if (first) RefuseLine(rows.LineNumber(first->first), first->second);
}

void CheckSeriesCount(const Rows& rows, RegressionKind kind, std::int32_t variableCount) {
  if (rows.size() < static_cast<std::size_t>(MinimumSeriesCount(kind, variableCount)))
    throw RegressionsError(TooFewSeriesMessage(kind));
}

NewDataSet Polynomial(const Rows& rows) {
  if (rows.Width() != 2) RefuseLine(rows.LineNumber(0), "une série polynomiale s'écrit X Y");
  CheckSeriesCount(rows, rkPolynomial, kPolynomialVariableCount);
  RefuseFirstFault(rows, [](const Fields& fields) {
    PolynomialPower(ReadNumber(fields[0]), kPolynomialVariableCount - 1);
  });
  auto series = [&rows](std::size_t row) -> const PolynomialSeries& {
    return rows.MadeOf<PolynomialSeries>(row, [row](const Fields& fields) {
      return BuildPolynomialSeries(static_cast<std::int32_t>(row + 1), std::string(fields[0]),
                                   std::string(fields[1]));
    });
  };
  NewDataSet set;
  set.VariableCount = kPolynomialVariableCount;
  set.Values = {rows.size() * kPolynomialVariableCount, [series](std::size_t i, std::string& out) {
                  out += series(i / kPolynomialVariableCount).Values[i % kPolynomialVariableCount];
                }};
  set.SeriesLines = {rows.size(), [&rows](std::size_t s, std::string& out) {
                       Fields fields;
                       rows.FieldsOf(s, fields);
                       out += PolynomialSeriesLine(static_cast<std::int32_t>(s + 1),
                                                   ReadNumber(fields[0]), ReadNumber(fields[1]));
                     }};
  return set;
}

NewDataSet Multiple(const Rows& rows) {
  const std::size_t width = rows.Width();
  if (!IsVariableCountInRange(static_cast<long long>(width)))
    RefuseLine(rows.LineNumber(0), "il faut de " + IntegerText(kMinVariableCount - 1) + " à " +
                                       IntegerText(kMaxVariableCount - 1) +
                                       " variables indépendantes suivies de Y");
  CheckSeriesCount(rows, rkMultiple, static_cast<std::int32_t>(width));
  NewDataSet set;
  set.VariableCount = static_cast<std::int32_t>(width);
  set.Values = {rows.size() * width, [&rows, width](std::size_t i, std::string& out) {
                  out += rows.MadeOf<Fields>(
                      i / width, [](const Fields& fields) { return fields; })[i % width];
                }};
  set.SeriesLines = {rows.size(), [&rows](std::size_t s, std::string& out) {
                       Fields fields;
                       rows.FieldsOf(s, fields);
                       AppendSeriesLine(out, static_cast<std::int32_t>(s + 1), fields, 10);
                     }};
  return set;
}

std::string ReadInput(const CommandLine& line) {
  const std::string source = line.Arguments().empty() ? "-" : line.Arguments().front();
  std::FILE* file = source == "-" ? stdin : std::fopen(source.c_str(), "rb");
  if (file == nullptr) throw FileOpenError(source, errno);
  // A file is read at once; what it holds beyond its size, or the standard input, by blocks.
  std::error_code unknown;
  const std::size_t expected = file == stdin ? 0 : std::filesystem::file_size(source, unknown);
  std::string text;
  for (std::size_t block = expected + 1;; block = kInputBlock) {
    const std::size_t size = text.size();
    text.resize(size + block);
    const std::size_t read = std::fread(text.data() + size, 1, block, file);
    text.resize(size + read);
    if (read < block) break;
  }
  const bool failed = std::ferror(file) != 0;
  if (file != stdin) std::fclose(file);
  if (failed) throw FileOpenError(source, EIO);
  return text;
}

}  // namespace

int ImportCommand(const CommandLine& line, std::ostream& out, std::ostream&) {
  if (line.Arguments().size() > 1) throw UsageError{"import lit un seul fichier"};
  const std::string kind = line.Option("--kind").value_or("");
  if (kind != "polynomial" && kind != "multiple")
    throw UsageError{"import attend --kind polynomial ou --kind multiple"};

  const RegressionKind regressionKind = kind == "polynomial" ? rkPolynomial : rkMultiple;
  const std::string title = TitleInCapitals(line.Option("--title").value_or(""));
  if (HasControlByte(title))
    throw UsageError{"--title ne peut pas contenir de caractère de contrôle"};
  const std::string baseName(Trimmed(line.Option("--base").value_or(kDefaultBaseName)));
  if (baseName.empty()) throw UsageError{"--base attend un nom de fichier"};

  const Input input(ReadInput(line));
  const Rows rows(input);
  if (rows.size() == 0) throw RegressionsError("Aucune série de données à importer");
  NewDataSet set = regressionKind == rkPolynomial ? Polynomial(rows) : Multiple(rows);
  set.Family = {baseName, regressionKind};
  set.Title = title;
  set.SeriesCount = static_cast<std::int32_t>(rows.size());

  const std::string dataFile = set.Family.FileName(FileRole::Data);
  if (FileExists(dataFile) && !line.Flag("--force"))
    throw RegressionsError("Le fichier " + dataFile +
                           " existe déjà. Utiliser --force pour le remplacer");
  WriteNewDataSet(set);
  out << dataFile << '\n' << set.Family.FileName(FileRole::Display) << '\n';
  return 0;
}
