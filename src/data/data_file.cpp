// Reading a data file: its three closing lines, then its values straight into numbers.
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

#include "data/cp1252.h"
#include "data/errors.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "data/parallel.h"
#include "data/real_syntax.h"
#include "data/regular_file.h"
#include "data/series_data.h"

namespace {

// The value lines are read a chunk of about this many bytes at a time, as many at once as
// there are cores.
constexpr std::size_t kChunkBytes = 1 << 20;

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
                     const std::string& variablesLine,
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
  return counts;
}

// The value lines a file holds, against the counts of its closing lines.
void CheckLineCount(const std::string& path, const Counts& counts, std::size_t valueLines) {
  if (valueLines != counts.Values())
    RefuseDataFile(path, IntegerText(static_cast<long long>(valueLines)) + " valeurs pour " +
                             IntegerText(counts.Series) + " séries de " +
                             IntegerText(counts.Variables) + " valeurs (" +
                             IntegerText(static_cast<long long>(counts.Values())) + " attendues)");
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

// How a value line that the quick reading left reads: a control byte makes it no number.
NumberReading CarefulReading(std::string_view text, double& number) {
  return HasControlByte(text) ? NumberReading::NotANumber : ReadNumberText(text, number);
}

// The value lines cut into chunks that start at line starts.
std::vector<off_t> ChunkBounds(const ReadOnlyFile& file, off_t end) {
  const auto bytes = static_cast<std::size_t>(end);
  const std::size_t chunks =
      std::max(SliceCount(bytes, kChunkBytes), (bytes + kChunkBytes - 1) / kChunkBytes);
  std::vector<off_t> bounds = {0};
  for (std::size_t k = 1; k < chunks; ++k)
    bounds.push_back(
        std::max(bounds.back(), file.NextLineStart(end * off_t(k) / off_t(chunks), end)));
  bounds.push_back(end);
  return bounds;
}

// The index of the first line of each chunk, known once the chunks before it are counted.
class ChunkFirsts {
 public:
  explicit ChunkFirsts(std::size_t chunks) : counts_(chunks, kUnknown), firsts_(chunks + 1, 0) {}

  // Tells that chunk k holds that many lines.
  void Counted(std::size_t k, std::size_t lines) {
    const std::lock_guard lock(mutex_);
    counts_[k] = lines;
    for (; known_ < counts_.size() && counts_[known_] != kUnknown; ++known_)
      firsts_[known_ + 1] = firsts_[known_] + counts_[known_];
    known_changed_.notify_all();
  }
  // A chunk failed, maybe before it was counted: no chunk waits any more for those before it,
  // the reading fails anyway.
  void Failed() {
    const std::lock_guard lock(mutex_);
    failed_ = true;
    known_changed_.notify_all();
  }
  // The index of the first line of chunk k, when the chunks before it are counted.
  std::optional<std::size_t> Known(std::size_t k) {
    const std::lock_guard lock(mutex_);
    return KnownLocked(k);
  }
  // The same, once they are; nothing when one of them failed.
  std::optional<std::size_t> Wait(std::size_t k) {
    std::unique_lock lock(mutex_);
    known_changed_.wait(lock, [&] { return k <= known_ || failed_; });
    return KnownLocked(k);
  }
  // Every line, once every chunk is counted.
  std::optional<std::size_t> Total() {
    const std::lock_guard lock(mutex_);
    return KnownLocked(counts_.size());
  }

 private:
  std::optional<std::size_t> KnownLocked(std::size_t k) const {
    if (k > known_) return std::nullopt;
    return firsts_[k];
  }

  static constexpr std::size_t kUnknown = SIZE_MAX;
  std::mutex mutex_;
  std::condition_variable known_changed_;
  std::vector<std::size_t> counts_, firsts_;
  std::size_t known_ = 0;  // the chunks before it are counted, and so is the first of it
  bool failed_ = false;
};

// A data file read in one pass, on every core: each chunk of its value lines is read once and
// its lines counted, then its values read, in place once the chunks before it are counted
// (Read), or into room of its own at once and handed over when they are (ReadNumbers), so that
// no core waits for a slower one. The counts are checked once every line is counted, before
// any error that reading met.
class DataFileReader {
 public:
  DataFileReader(const std::string& path, RegressionKind kind)
      : file_(path),
        tail_(ReadTrailer(file_)),
        bounds_(ChunkBounds(file_, tail_.Start)),
        counts_(TrailerCounts(kind)) {}

  const Trailer& Tail() const { return tail_; }
  const Counts& Sizes() const { return counts_; }
  std::size_t Chunks() const { return bounds_.size() - 1; }

  // Gives every value line to quick(k, index, line, stop) in chunk k, where line starts and
  // stop ends the chunk's bytes; it returns where the next line starts, or null when the
  // line must be read whole, which careful(k, index, text) then reads.
  template <class Quick, class Careful>
  void Read(Quick quick, Careful careful) {
    ForEachChunk([&](std::size_t k, Room& room, std::size_t, ChunkFirsts& firsts) {
      if (const std::optional<std::size_t> first = firsts.Wait(k))
        ReadLines(room.Start(), room.Stop(), *first, counts_.Values(), k, quick, careful);
    });
  }

  // Reads the values of each chunk k as ReadValueLine reads them with separator, into room
  // of its own; once the index first of its first line is known, careful(k, index, text,
  // number) reads each line the quick reading left, and place(k, first, numbers, count) takes
  // the chunk's values, those of index first to first + count.
  template <class Careful, class Place>
  void ReadNumbers(char separator, Careful careful, Place place) {
    ForEachChunk([&](std::size_t k, Room& room, std::size_t lines, ChunkFirsts& firsts) {
      std::vector<double>& numbers = room.Numbers;
      numbers.resize(lines);
      room.Left.clear();
      ReadLines(
          room.Start(), room.Stop(), 0, lines, k,
          [&](std::size_t, std::size_t i, const char* line, const char* end) {
            return ReadValueLine(line, end, separator, numbers[i]);
          },
          [&](std::size_t, std::size_t i, std::string_view text) {
            room.Left.emplace_back(i, text);
          });
      const std::optional<std::size_t> first = firsts.Wait(k);
      if (!first || *first >= counts_.Values()) return;
      const std::size_t count = std::min(lines, counts_.Values() - *first);
      for (const auto& [i, text] : room.Left)
        if (i < count) careful(k, *first + i, text, numbers[i]);
      place(k, *first, numbers.data(), count);
    });
  }

 private:
  Counts TrailerCounts(RegressionKind kind) {
    const Counts counts = CheckedCounts(file_.Path(), tail_.Series, tail_.Variables, kind);
    // Every value is a line, of one byte at least: more values than bytes are surely missing,
    // and are counted before any room is made for them.
    if (counts.Values() > static_cast<std::size_t>(tail_.Start)) {
      std::size_t lines = 0;
      ReadChunks([&](std::string_view bytes) {
        lines += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
      });
      CheckLineCount(file_.Path(), counts, lines);
    }
    return counts;
  }

  // Gives the bytes of the value lines to take, a chunk at a time, in order.
  template <class Take>
  void ReadChunks(Take take) const {
    std::vector<char> buffer(kChunkBytes);
    for (off_t at = 0; at < tail_.Start;) {
      const std::size_t count = file_.ReadAt(
          buffer.data(), static_cast<std::size_t>(std::min<off_t>(buffer.size(), tail_.Start - at)),
          at);
      if (count == 0) break;
      take(std::string_view(buffer.data(), count));
      at += off_t(count);
    }
  }

  // What a core reads its chunks into: their bytes, and the numbers of one read aside with
  // the lines left to read whole.
  struct Room {
    std::vector<char> Bytes;
    std::size_t Read = 0;
    std::vector<double> Numbers;
    std::vector<std::pair<std::size_t, std::string_view>> Left;
    const char* Start() const { return Bytes.data(); }
    const char* Stop() const { return Bytes.data() + Read; }
  };

  // Reads every chunk k on the pool into its room, counts its lines, and gives it to
  // work(k, room, lines, firsts).
  template <class Work>
  void ForEachChunk(Work work) {
    ChunkFirsts firsts(Chunks());
    // A chunk that fails leaves the others to be counted; the failure of the first in order
    // is the one a reading in order would meet.
    std::vector<std::exception_ptr> failures(Chunks());
    std::atomic<std::size_t> next{0};
    ParallelParts(SliceCount(Chunks(), 1), [&](std::size_t) {
      Room room;
      for (std::size_t k; (k = next++) < Chunks();) {
        try {
          ReadChunk(k, room);
          const auto lines = static_cast<std::size_t>(std::count(room.Start(), room.Stop(), '\n'));
          firsts.Counted(k, lines);
          work(k, room, lines, firsts);
        } catch (...) {
          failures[k] = std::current_exception();
          firsts.Failed();
        }
      }
    });
    if (const std::optional<std::size_t> lines = firsts.Total())
      CheckLineCount(file_.Path(), counts_, *lines);
    for (const std::exception_ptr& failure : failures)
      if (failure) std::rethrow_exception(failure);
  }

  void ReadChunk(std::size_t k, Room& room) const {
    std::vector<char>& buffer = room.Bytes;
    const auto size = static_cast<std::size_t>(bounds_[k + 1] - bounds_[k]);
    // Chunks differ by a line or so: room for a little more than one, rather than twice as
    // much as the vector would make.
    if (size > buffer.capacity()) buffer.reserve(size + size / 8);
    buffer.resize(size);
    room.Read = file_.ReadAt(buffer.data(), buffer.size(), bounds_[k]);
  }

  // Reads the lines of a chunk, the first of them being line first, up to line last.
  template <class Quick, class Careful>
  void ReadLines(const char* start, const char* stop, std::size_t first, std::size_t last,
                 std::size_t k, Quick&& quick, Careful&& careful) const {
    std::size_t index = first;
    for (const char* line = start; line < stop && index < last; ++index) {
      const char* next = quick(k, index, line, stop);
      if (!next) {
        const char* newline = static_cast<const char*>(std::memchr(line, '\n', stop - line));
        if (!newline) newline = stop;
        const std::string_view text = WithoutCarriageReturn(std::string_view(line, newline - line));
        if (text.size() > TextList::kMaxItem) RefuseLongLine(file_.Path());
        careful(k, index, text);
        next = newline + 1;
      } else if (WithoutCarriageReturn(std::string_view(line, next - 1 - line)).size() >
                 TextList::kMaxItem) {
        RefuseLongLine(file_.Path());
      }
      line = next;
    }
  }

  ReadOnlyFile file_;
  Trailer tail_;
  std::vector<off_t> bounds_;
  Counts counts_;
};

// The bad values of one chunk, the first of each column.
struct ChunkBadValues {
  std::array<bool, kMaxVariableCount> Column{};
  std::vector<TBadValue> Values;
};

// Of the bad values of the chunks, in order, the first of each column.
std::vector<TBadValue> FirstOfEachColumn(const std::vector<ChunkBadValues>& chunks,
                                         std::size_t columns) {
  std::vector<TBadValue> kept;
  std::array<bool, kMaxVariableCount> columnBad{};
  for (const ChunkBadValues& chunk : chunks)
    for (const TBadValue& bad : chunk.Values)
      if (!std::exchange(columnBad[bad.Index % columns], true)) kept.push_back(bad);
  return kept;
}

// The values of a polynomial data file: each chunk's series put as soon as the chunk is read,
// those a chunk's bound cuts once every chunk is.
template <class Careful>
TPolynomialValues ReadPolynomialValues(DataFileReader& reader, char separator, Careful& careful) {
  constexpr std::size_t n = TPolynomialValues::kValues;
  TPolynomialValues values(static_cast<std::size_t>(reader.Sizes().Series));
  struct Placed {
    std::vector<TPolynomialValues::WholeSeries> Whole;
    std::vector<std::pair<std::size_t, double>> Cut;  // value index, value
  };
  std::vector<Placed> chunks(reader.Chunks());
  reader.ReadNumbers(separator, careful,
                     [&](std::size_t k, std::size_t first, const double* read, std::size_t count) {
                       Placed& placed = chunks[k];
                       std::size_t i = 0;
                       for (; i < count && (first + i) % n != 0; ++i)
                         placed.Cut.emplace_back(first + i, read[i]);
                       for (; i + n <= count; i += n)
                         values.Put((first + i) / n, read + i, placed.Whole);
                       for (; i < count; ++i) placed.Cut.emplace_back(first + i, read[i]);
                     });
  // The cut values, chunk after chunk, come in the order of the file. A cut series kept whole
  // goes after those of the chunk that holds its X: the chunks' pieces stay in order.
  std::array<double, n> series{};
  std::size_t start = 0;  // the chunk of the X of the series being joined
  for (std::size_t k = 0; k < chunks.size(); ++k)
    for (const auto& [index, value] : chunks[k].Cut) {
      if (index % n == 0) start = k;
      series[index % n] = value;
      if (index % n == n - 1) values.Put(index / n, series.data(), chunks[start].Whole);
    }
  std::vector<std::vector<TPolynomialValues::WholeSeries>> pieces;
  for (Placed& placed : chunks) pieces.push_back(std::move(placed.Whole));
  values.Keep(std::move(pieces));
  return values;
}

}  // namespace

void RefuseDataFile(const std::string& path, const std::string& reason) {
  throw DataFileError("Le fichier \"" + path +
                      "\" n'est pas un fichier de données valide : " + reason);
}

TSeriesData LoadDataFile(const std::string& path, RegressionKind kind) {
  DataFileReader reader(path, kind);
  const Counts& counts = reader.Sizes();
  const auto columns = static_cast<std::size_t>(counts.Variables);
  const char separator = DecimalSeparator();
  std::vector<ChunkBadValues> bad(reader.Chunks());
  const auto careful = [&](std::size_t k, std::size_t index, std::string_view text,
                           double& number) {
    const NumberReading reading = CarefulReading(text, number);
    if (reading == NumberReading::Read) return;
    number = std::numeric_limits<double>::quiet_NaN();
    if (!std::exchange(bad[k].Column[index % columns], true))
      bad[k].Values.push_back({index, BadValueError(path, index, text, reading)});
  };
  TSeriesData data;
  data.Kind = kind;
  data.Title = reader.Tail().Title;
  data.SeriesCount = counts.Series;
  data.VariableCount = counts.Variables;
  if (kind == rkPolynomial) {
    TPolynomialValues values = ReadPolynomialValues(reader, separator, careful);
    data.Values = TSeriesValues(std::move(values), FirstOfEachColumn(bad, columns));
  } else {
    TSeriesValues::Numbers numbers(counts.Values());
    reader.ReadNumbers(separator, careful,
                       [&](std::size_t, std::size_t first, const double* read, std::size_t count) {
                         std::copy_n(read, count, numbers.data() + first);
                       });
    data.Values = TSeriesValues(std::move(numbers), FirstOfEachColumn(bad, columns));
  }
  return data;
}

TSeriesXY LoadDataFileXY(const std::string& path) {
  DataFileReader reader(path, rkPolynomial);
  const Counts& counts = reader.Sizes();
  const auto columns = static_cast<std::size_t>(counts.Variables);
  const char separator = DecimalSeparator();
  TSeriesXY xy;
  xy.Title = reader.Tail().Title;
  xy.SeriesCount = counts.Series;
  xy.X.resize(static_cast<std::size_t>(counts.Series));
  xy.Y.resize(static_cast<std::size_t>(counts.Series));
  // Where value index goes: X or Y of its series, or nowhere.
  const auto target = [&](std::size_t index) -> double* {
    const std::size_t column = index % columns;
    if (column == 0) return &xy.X[index / columns];
    return column == columns - 1 ? &xy.Y[index / columns] : nullptr;
  };
  // The first value of each chunk that does not read.
  std::vector<std::optional<TBadValue>> bad(reader.Chunks());
  reader.Read(
      [&](std::size_t, std::size_t index, const char* line, const char* stop) -> const char* {
        double* number = target(index);
        return number ? ReadValueLine(line, stop, separator, *number) : nullptr;
      },
      [&](std::size_t k, std::size_t index, std::string_view text) {
        double* number = target(index);
        if (number == nullptr) return;
        const NumberReading reading = CarefulReading(text, *number);
        if (reading != NumberReading::Read && !bad[k])
          bad[k] = TBadValue{index, BadValueError(path, index, text, reading)};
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
      CheckedCounts(path, std::string(lines[last - 2]), std::string(lines[last - 1]));
  CheckLineCount(path, counts, last - 2);
  TDataFileLines data;
  data.Title = std::string(lines[last]);
  data.SeriesCount = counts.Series;
  data.VariableCount = counts.Variables;
  lines.truncate(counts.Values());
  data.Values = std::move(lines);
  return data;
}
