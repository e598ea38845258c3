// Reading a data file: its three closing lines, then its values straight into numbers.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "data/cp1252.h"
#include "data/errors.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "data/parallel.h"
#include "data/regular_file.h"
#include "data/series_data.h"

namespace {

constexpr std::size_t kBytesPerPart = 4 << 20;
constexpr std::size_t kBlockBytes = 1 << 20;

[[noreturn]] void RefuseLongLine(const std::string& path) {
  RefuseDataFile(path, "ligne trop longue (32 Mio au plus)");
}

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path) : path_(path), file_(path) {}

  off_t Size() const { return file_.Size(); }
  const std::string& Path() const { return path_; }

  // Reads up to count bytes at offset at; fewer only at the end of the file.
  std::size_t ReadAt(char* buffer, std::size_t count, off_t at) const {
    return file_.ReadAt(buffer, count, at);
  }

  // The offset just after the first line end at or after at; end when there is none before.
  off_t NextLineStart(off_t at, off_t end) const {
    char buffer[4096];
    while (at < end) {
      const std::size_t count = ReadAt(buffer, std::min<std::size_t>(sizeof buffer, end - at), at);
      if (count == 0) break;
      if (const void* newline = std::memchr(buffer, '\n', count))
        return at + (static_cast<const char*>(newline) - buffer) + 1;
      at += off_t(count);
    }
    return end;
  }

 private:
  std::string path_;
  RegularFile file_;
};

std::string_view WithoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string AsUtf8(std::string_view cp1252) {
  std::string text;
  AppendCp1252AsUtf8(cp1252, text);
  return text;
}

// The three closing lines of a data file (series count, values per series, title) as texts,
// and where the first of them starts: every line before is a value line.
struct Trailer {
  off_t Start = 0;
  std::string Series, Variables, Title;
};

Trailer ReadTrailer(const ReadOnlyFile& file) {
  off_t end = file.Size();
  if (end == 0) throw ListIndexError(-1);
  char last;
  file.ReadAt(&last, 1, end - 1);
  if (last == '\n') --end;  // the end of the last line
  // The line ends before the title and before the count of values per series.
  std::array<off_t, 3> starts{};
  int found = 0;
  std::vector<char> buffer(64 << 10);
  for (off_t at = end; at > 0 && found < 3;) {
    const std::size_t count = static_cast<std::size_t>(std::min<off_t>(at, buffer.size()));
    at -= off_t(count);
    file.ReadAt(buffer.data(), count, at);
    for (std::size_t i = count; i-- > 0 && found < 3;)
      if (buffer[i] == '\n') starts[found++] = at + off_t(i) + 1;
    if (end - at > off_t(3 * (TextList::kMaxItem + 2))) RefuseLongLine(file.Path());
  }
  if (found < 2) throw ListIndexError(-1);
  Trailer trailer;
  trailer.Start = found == 3 ? starts[2] : 0;
  std::string bytes(static_cast<std::size_t>(end - trailer.Start), '\0');
  file.ReadAt(bytes.data(), bytes.size(), trailer.Start);
  const std::size_t title = static_cast<std::size_t>(starts[0] - trailer.Start);
  const std::size_t variables = static_cast<std::size_t>(starts[1] - trailer.Start);
  const std::string_view all(bytes);
  trailer.Series = AsUtf8(WithoutCarriageReturn(all.substr(0, variables - 1)));
  trailer.Variables = AsUtf8(WithoutCarriageReturn(all.substr(variables, title - 1 - variables)));
  trailer.Title = AsUtf8(WithoutCarriageReturn(all.substr(title)));
  return trailer;
}

// The counts of the closing lines, checked against the value lines the file holds.
struct Counts {
  std::int32_t Series, Variables;
  std::size_t Values() const { return static_cast<std::size_t>(Series) * Variables; }
};

Counts CheckedCounts(const std::string& path, const std::string& seriesLine,
                     const std::string& variablesLine, std::size_t valueLines,
                     std::optional<RegressionKind> kind = std::nullopt) {
  Counts counts{};
  counts.Variables = ReadInteger(variablesLine);
  counts.Series = ReadInteger(seriesLine);
  if (!IsVariableCountInRange(counts.Variables))
    RefuseDataFile(path, IntegerText(counts.Variables) + " valeurs par série, il en faut de " +
                             IntegerText(kMinVariableCount) + " à " +
                             IntegerText(kMaxVariableCount) + " (Y et " +
                             IntegerText(kMinVariableCount - 1) + " à " +
                             IntegerText(kMaxVariableCount - 1) + " variables X)");
  if (kind == rkPolynomial && counts.Variables != kPolynomialVariableCount)
    RefuseDataFile(path, IntegerText(counts.Variables) + " valeurs par série, il en faut " +
                             IntegerText(kPolynomialVariableCount) +
                             " pour une régression polynomiale");
  if (counts.Series <= 0)
    RefuseDataFile(path,
                   "le nombre de séries (" + IntegerText(counts.Series) + ") doit être positif");
  if (valueLines != counts.Values())
    RefuseDataFile(path, IntegerText(static_cast<long long>(valueLines)) + " valeurs pour " +
                             IntegerText(counts.Series) + " séries de " +
                             IntegerText(counts.Variables) + " valeurs (" +
                             IntegerText(static_cast<long long>(counts.Values())) + " attendues)");
  return counts;
}

// The value lines cut into parts that start at line starts, one per core.
std::vector<off_t> PartBounds(const ReadOnlyFile& file, off_t end) {
  const std::size_t parts = SliceCount(static_cast<std::size_t>(end), kBytesPerPart);
  std::vector<off_t> bounds = {0};
  for (std::size_t k = 1; k < parts; ++k)
    bounds.push_back(
        std::max(bounds.back(), file.NextLineStart(end * off_t(k) / off_t(parts), end)));
  bounds.push_back(end);
  return bounds;
}

// What counting the lines of each part gives: the first value index of each part.
std::vector<std::size_t> LineCounts(const ReadOnlyFile& file, const std::vector<off_t>& bounds) {
  std::vector<std::size_t> counts(bounds.size() - 1);
  ParallelParts(counts.size(), [&](std::size_t k) {
    std::vector<char> buffer(kBlockBytes);
    std::size_t lines = 0;
    for (off_t at = bounds[k]; at < bounds[k + 1];) {
      const std::size_t count = file.ReadAt(
          buffer.data(),
          static_cast<std::size_t>(std::min<off_t>(buffer.size(), bounds[k + 1] - at)), at);
      if (count == 0) break;
      lines += static_cast<std::size_t>(std::count(buffer.data(), buffer.data() + count, '\n'));
      at += off_t(count);
    }
    counts[k] = lines;
  });
  return counts;
}

// The error of a value line that does not read, naming the file and the line, and the other
// decimal separator when the value would read with it.
std::exception_ptr BadValueError(const std::string& path, std::size_t index, std::string_view line,
                                 NumberReading reading) {
  if (reading == NumberReading::BeyondRange) return std::make_exception_ptr(OverflowError());
  const std::string text = AsUtf8(line);
  std::string message = "Le fichier \"" + path + "\", ligne " +
                        IntegerText(static_cast<long long>(index + 1)) + " : ";
  if (HasControlByte(line))
    return std::make_exception_ptr(ConversionError(message + "la valeur '" + EscapedText(text) +
                                                   "' contient un caractère de contrôle"));
  message += ConversionError::Real(text).what();
  const char separator = DecimalSeparator();
  const char other = separator == '.' ? ',' : '.';
  if (ReadsWithSeparator(line, other))
    message += std::string(" (le séparateur décimal est « ") + separator +
               " » ; le fichier semble écrit avec « " + other + " »)";
  return std::make_exception_ptr(ConversionError(message));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> kExactPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Reads the value line at at the quick way, when it is blanks, a number of plain form and
// blanks, then its line end: returns where the next line starts. Nothing when the line is of
// any other form or lies beyond stop, for the careful way to read it. A number of at most 19
// digits whose digits make an integer below 2^53 and whose power of ten is a double's own
// reads as that integer times or divided by the power: one rounding, the exact one that
// from_chars makes of the text, which reads any other.
const char* QuickValue(const char* at, const char* stop, char separator, double& value) {
  while (at < stop && *at == ' ') ++at;
  const char* const start = at;
  const bool negative = at < stop && *at == '-';
  if (at < stop && (*at == '-' || *at == '+')) ++at;
  std::uint64_t digits = 0;
  int scale = 0;  // the power of ten of the last digit
  const char* first = at;
  while (at < stop && IsDigit(*at)) digits = digits * 10 + std::uint64_t(*at++ - '0');
  std::ptrdiff_t count = at - first;
  const char* point = nullptr;
  if (at < stop && *at == separator) {
    point = at++;
    first = at;
    while (at < stop && IsDigit(*at)) digits = digits * 10 + std::uint64_t(*at++ - '0');
    count += at - first;
    scale = -static_cast<int>(at - first);
  }
  if (count == 0) return nullptr;
  bool exponentRead = true;
  if (at < stop && (*at == 'E' || *at == 'e')) {
    ++at;
    const bool below = at < stop && *at == '-';
    if (at < stop && (*at == '-' || *at == '+')) ++at;
    first = at;
    int exponent = 0;
    while (at < stop && IsDigit(*at)) {
      if (exponent < 10000) exponent = exponent * 10 + (*at - '0');
      ++at;
    }
    if (at == first) return nullptr;
    scale += below ? -exponent : exponent;
    exponentRead = at - first <= 4;
  }
  const char* const numberEnd = at;
  while (at < stop && *at == ' ') ++at;
  if (at < stop && *at == '\r') ++at;
  if (at == stop || *at != '\n') return nullptr;

  if (count <= 19 && exponentRead && digits < (std::uint64_t{1} << 53) &&
      std::abs(scale) < int(kExactPowers.size())) {
    const double whole = static_cast<double>(digits);
    value = scale < 0 ? whole / kExactPowers[-scale] : whole * kExactPowers[scale];
    if (negative) value = -value;
    return at + 1;
  }
  const char* number = *start == '+' ? start + 1 : start;
  char copy[64];
  if (point && separator != '.') {
    if (numberEnd - number > std::ptrdiff_t(sizeof copy)) return nullptr;
    std::copy(number, numberEnd, copy);
    copy[point - number] = '.';
    if (std::from_chars(copy, copy + (numberEnd - number), value).ec != std::errc()) return nullptr;
  } else if (std::from_chars(number, numberEnd, value).ec != std::errc()) {
    return nullptr;
  }
  return at + 1;
}

// Reads the value lines of one part in blocks, from value first on: quick(index, line, stop)
// reads value index at line and gives where the next line starts, or null when the value needs
// its whole line, which careful(index, text) then reads.
template <class Quick, class Careful>
void ReadValueLines(const ReadOnlyFile& file, off_t begin, off_t end, std::size_t first,
                    std::size_t values, Quick quick, Careful careful) {
  std::vector<char> buffer(kBlockBytes);
  std::size_t index = first;
  for (off_t at = begin; at < end && index < values;) {
    const std::size_t count = file.ReadAt(
        buffer.data(), static_cast<std::size_t>(std::min<off_t>(buffer.size(), end - at)), at);
    if (count == 0) return;
    const char* const start = buffer.data();
    const char* const stop = start + count;
    const char* line = start;
    for (; index < values; ++index) {
      const char* next = quick(index, line, stop);
      if (!next) {
        const char* newline = static_cast<const char*>(std::memchr(line, '\n', stop - line));
        if (!newline) break;
        careful(index, WithoutCarriageReturn(std::string_view(line, newline - line)));
        next = newline + 1;
      }
      line = next;
    }
    if (line == start) {
      if (at + off_t(count) >= end) return;
      // A line longer than the buffer: a larger one reads it whole.
      if (buffer.size() > TextList::kMaxItem) RefuseLongLine(file.Path());
      buffer.resize(buffer.size() * 2);
    }
    at += line - start;
  }
}

// How a value line that the quick reading left reads: a control byte makes it no number.
NumberReading CarefulReading(std::string_view text, double& number) {
  return HasControlByte(text) ? NumberReading::NotANumber : ReadNumberText(text, number);
}

// Reads the values of one part, from value first on, keeping the first bad value of each
// column.
void ReadPart(const ReadOnlyFile& file, off_t begin, off_t end, std::size_t first,
              const Counts& counts, double* numbers, std::vector<TBadValue>& bad) {
  const auto columns = static_cast<std::size_t>(counts.Variables);
  const char separator = DecimalSeparator();
  std::array<bool, kMaxVariableCount> columnBad{};
  ReadValueLines(
      file, begin, end, first, counts.Values(),
      [&](std::size_t index, const char* line, const char* stop) {
        return QuickValue(line, stop, separator, numbers[index]);
      },
      [&](std::size_t index, std::string_view text) {
        double& number = numbers[index];
        const NumberReading reading = CarefulReading(text, number);
        if (reading == NumberReading::Read) return;
        number = std::numeric_limits<double>::quiet_NaN();
        if (!std::exchange(columnBad[index % columns], true))
          bad.push_back({index, BadValueError(file.Path(), index, text, reading)});
      });
}

// Reads the first and the last value of each series of one part, as ReadPart reads them, and
// steps over the others; the first of them that does not read is kept.
void ReadPartXY(const ReadOnlyFile& file, off_t begin, off_t end, std::size_t first,
                const Counts& counts, TSeriesXY& xy, std::optional<TBadValue>& bad) {
  const auto columns = static_cast<std::size_t>(counts.Variables);
  const char separator = DecimalSeparator();
  // Where value index goes: X or Y of its series, or nowhere.
  const auto target = [&](std::size_t index) -> double* {
    const std::size_t column = index % columns;
    if (column == 0) return &xy.X[index / columns];
    return column == columns - 1 ? &xy.Y[index / columns] : nullptr;
  };
  ReadValueLines(
      file, begin, end, first, counts.Values(),
      [&](std::size_t index, const char* line, const char* stop) -> const char* {
        double* number = target(index);
        return number ? QuickValue(line, stop, separator, *number) : nullptr;
      },
      [&](std::size_t index, std::string_view text) {
        double* number = target(index);
        if (number == nullptr) return;
        const NumberReading reading = CarefulReading(text, *number);
        if (reading != NumberReading::Read && !bad)
          bad = TBadValue{index, BadValueError(file.Path(), index, text, reading)};
      });
}

// A data file cut into parts at line ends, its counts checked: part k runs from bounds[k] to
// bounds[k + 1] and starts at value firsts[k].
struct PartedFile {
  ReadOnlyFile File;
  Trailer Tail;
  std::vector<off_t> Bounds;
  std::vector<std::size_t> Firsts;
  Counts Sizes;

  PartedFile(const std::string& path, std::optional<RegressionKind> kind)
      : File(path), Tail(ReadTrailer(File)), Bounds(PartBounds(File, Tail.Start)) {
    const std::vector<std::size_t> lines = LineCounts(File, Bounds);
    Firsts.assign(lines.size() + 1, 0);
    for (std::size_t k = 0; k < lines.size(); ++k) Firsts[k + 1] = Firsts[k] + lines[k];
    Sizes = CheckedCounts(path, Tail.Series, Tail.Variables, Firsts.back(), kind);
  }
  std::size_t Parts() const { return Bounds.size() - 1; }
  // Runs read(k) on every core for each part that holds values.
  template <class Read>
  void ReadParts(Read read) const {
    ParallelParts(Parts(), [&](std::size_t k) {
      if (Firsts[k] < Sizes.Values()) read(k);
    });
  }
};

// Of the bad values of the parts, in order, the first of each column.
std::vector<TBadValue> FirstOfEachColumn(const std::vector<std::vector<TBadValue>>& parts,
                                         std::size_t columns) {
  std::vector<TBadValue> kept;
  std::array<bool, kMaxVariableCount> columnBad{};
  for (const std::vector<TBadValue>& part : parts)
    for (const TBadValue& bad : part)
      if (!std::exchange(columnBad[bad.Index % columns], true)) kept.push_back(bad);
  return kept;
}

}  // namespace

void RefuseDataFile(const std::string& path, const std::string& reason) {
  throw DataFileError("Le fichier \"" + path +
                      "\" n'est pas un fichier de données valide : " + reason);
}

TSeriesData LoadDataFile(const std::string& path, RegressionKind kind) {
  const PartedFile parted(path, kind);
  const Counts& counts = parted.Sizes;
  TSeriesValues::Numbers numbers(counts.Values());
  std::vector<std::vector<TBadValue>> bad(parted.Parts());
  parted.ReadParts([&](std::size_t k) {
    ReadPart(parted.File, parted.Bounds[k], parted.Bounds[k + 1], parted.Firsts[k], counts,
             numbers.data(), bad[k]);
  });
  TSeriesData data;
  data.Kind = kind;
  data.Title = parted.Tail.Title;
  data.SeriesCount = counts.Series;
  data.VariableCount = counts.Variables;
  data.Values = TSeriesValues(std::move(numbers),
                              FirstOfEachColumn(bad, static_cast<std::size_t>(counts.Variables)));
  return data;
}

TSeriesXY LoadDataFileXY(const std::string& path) {
  const PartedFile parted(path, rkPolynomial);
  const Counts& counts = parted.Sizes;
  TSeriesXY xy;
  xy.Title = parted.Tail.Title;
  xy.SeriesCount = counts.Series;
  xy.X.resize(static_cast<std::size_t>(counts.Series));
  xy.Y.resize(static_cast<std::size_t>(counts.Series));
  std::vector<std::optional<TBadValue>> bad(parted.Parts());
  parted.ReadParts([&](std::size_t k) {
    ReadPartXY(parted.File, parted.Bounds[k], parted.Bounds[k + 1], parted.Firsts[k], counts, xy,
               bad[k]);
  });
  for (const std::optional<TBadValue>& first : bad)
    if (first) std::rethrow_exception(first->Error);
  return xy;
}

TDataFileLines LoadDataFileLines(const std::string& path) {
  TextList lines = ReadLines(path);
  if (lines.size() < 3) throw ListIndexError(-1);
  const std::size_t last = lines.size() - 1;
  const Counts counts =
      CheckedCounts(path, std::string(lines[last - 2]), std::string(lines[last - 1]), last - 2);
  TDataFileLines data;
  data.Title = std::string(lines[last]);
  data.SeriesCount = counts.Series;
  data.VariableCount = counts.Variables;
  lines.truncate(counts.Values());
  data.Values = std::move(lines);
  return data;
}
