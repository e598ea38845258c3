/*
 * Finds where each line of a byte range starts, then reads and converts lines on demand. The
 * constructor scans the range in parallel parts and merges their starts in file order, which the
 * compact storage relies on. Read takes a line's bounds from Start and End and fetches bytes in
 * blocks from the file opened at indexing. Following and Splice work as a pair to extend the
 * index, or to replace it when the file was made anew.
 */
#include "data/indexed_lines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "data/cp1252.h"
#include "data/errors.h"
#include "data/parallel.h"
#include "data/regular_file.h"

namespace {

constexpr std::size_t kBytesPerPart = 4 << 20;
constexpr off_t kReadBytes = 1 << 20;

}  // namespace

IndexedLines::IndexedLines(const std::string& path) {
  auto file = std::make_shared<const RegularFile>(path);
  // Taken before the call below, which moves file away.
  const off_t size = file->Size();
  *this = IndexedLines(std::move(file), path, 0, size);
}

IndexedLines::IndexedLines(const TFileSpan& span)
    : IndexedLines(span.File ? span.File : std::make_shared<const RegularFile>(span.Path),
                   span.Path, span.Begin, span.End) {}

// The bytes are cut into parts of equal size read on every core; each part notes the lines
// that start after a line feed it holds.
IndexedLines::IndexedLines(std::shared_ptr<const RegularFile> file, std::string path, off_t begin,
                           off_t end)
    : file_(std::move(file)), path_(std::move(path)), begin_(begin), end_(end) {
  // An empty range has no line at all, rather than one empty line.
  if (begin >= end) return;
  const off_t bytes = end - begin;
  const std::size_t parts = SliceCount(static_cast<std::size_t>(bytes), kBytesPerPart);
  std::vector<IndexedLines> pieces(parts);
  ParallelParts(parts, [&](std::size_t k) {
    // A part ends exactly where the next begins: 10 bytes in 3 parts give 0 to 3, 3 to 6 and 6 to
    // 10.
    const off_t from = begin + bytes * static_cast<off_t>(k) / static_cast<off_t>(parts);
    const off_t to = begin + bytes * static_cast<off_t>(k + 1) / static_cast<off_t>(parts);
    IndexedLines& piece = pieces[k];
    std::vector<char> chunk(static_cast<std::size_t>(std::min(kReadBytes, to - from)));
    for (off_t at = from; at < to;) {
      const std::size_t count = static_cast<std::size_t>(std::min<off_t>(kReadBytes, to - at));
      if (file_->ReadAt(chunk.data(), count, at) != count) throw FileOpenError(path_, EIO);
      for (const char *p = chunk.data(), *stop = p + count;
           (p = static_cast<const char*>(std::memchr(p, '\n', stop - p))) != nullptr;) {
        ++p;
        const off_t start = at + (p - chunk.data());
        // A line feed that ends the range starts no further line: "a\nb\n" has starts 0 and 2, not
        // 4.
        if (start < end) piece.Push(start);
      }
      // The first chunk tells how long a line is, and so how many the part holds.
      if (at == from && !piece.low_.empty())
        piece.low_.reserve(static_cast<std::size_t>((to - from) / count * piece.low_.size()) * 11 /
                           10);
      at += static_cast<off_t>(count);
    }
  });
  // The first line follows no line feed of the range, so no part has counted it.
  std::size_t lines = 1;
  for (const IndexedLines& piece : pieces) lines += piece.size();
  low_.reserve(lines);
  Push(begin);
  for (IndexedLines& piece : pieces) {
    for (std::size_t i = 0; i < piece.size(); ++i) Push(piece.Start(i));
    piece = IndexedLines();
  }
  CheckLengths();
}

off_t IndexedLines::Start(std::size_t i) const {
  const auto high = static_cast<std::uint64_t>(std::upper_bound(wraps_.begin(), wraps_.end(), i) -
                                               wraps_.begin());
  return static_cast<off_t>(high << 32 | low_[i]);
}

// Starts must come in growing order. A line longer than 4 GiB can cross several multiples at once,
// hence a loop that may add the same index more than once.
void IndexedLines::Push(off_t start) {
  const auto high = static_cast<std::size_t>(static_cast<std::uint64_t>(start) >> 32);
  while (wraps_.size() < high) wraps_.push_back(low_.size());
  low_.push_back(static_cast<std::uint32_t>(start));
}

void IndexedLines::CheckLengths() const {
  for (std::size_t i = 0; i < size(); ++i) {
    const off_t length = End(i) - Start(i);
    // Only a line whose raw bytes exceed the limit costs a read of its end.
    if (length <= static_cast<off_t>(TextList::kMaxItem)) continue;
    // The line's text is its bytes less a line feed and the carriage return before it.
    char last[2];
    if (file_->ReadAt(last, 2, End(i) - 2) != 2) throw FileOpenError(path_, EIO);
    const bool feed = last[1] == '\n';
    const bool ret = feed ? last[0] == '\r' : last[1] == '\r';
    if (length - feed - ret > static_cast<off_t>(TextList::kMaxItem)) RefuseLongLine(path_);
  }
}

void IndexedLines::Read(std::size_t begin, std::size_t end, const Item& item) const {
  if (begin >= end) return;
  const off_t last = End(end - 1);
  std::string bytes, utf8;
  off_t at = 0;  // where bytes were read from
  for (std::size_t i = begin; i < end; ++i) {
    const off_t from = Start(i), to = End(i);
    // Bytes already fetched serve until a line reaches past them. The next block holds at least
    // that whole line, and otherwise up to 1 MiB without passing the last line asked for.
    if (bytes.empty() || to > at + static_cast<off_t>(bytes.size())) {
      at = from;
      bytes.resize(static_cast<std::size_t>(std::max(to, std::min(last, from + kReadBytes)) - at));
      // Shorter than it was indexed: the file changed under the family's lock.
      if (file_->ReadAt(bytes.data(), bytes.size(), at) != bytes.size())
        throw FileOpenError(path_, EIO);
    }
    std::string_view line(bytes.data() + (from - at), static_cast<std::size_t>(to - from));
    const bool feed = !line.empty() && line.back() == '\n';
    // Only the last line of the index may lack a line feed.
    if (!feed && i + 1 < size()) throw FileOpenError(path_, EIO);
    if (feed) line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (IsAscii(line)) {
      // This text lies in a buffer that later blocks overwrite, so it is good only during the
      // call.
      item(line);
    } else {
      utf8.clear();
      AppendCp1252AsUtf8(line, utf8);
      item(utf8);
    }
  }
}

IndexedLines IndexedLines::Following(const TFileSpan& span) const {
  if (span.Begin >= end_) return IndexedLines(span);
  // Starting at 0, before end_, is how Splice tells a replacement from a continuation.
  return IndexedLines(TFileSpan{span.Path, 0, span.End, span.File});
}

void IndexedLines::Splice(IndexedLines&& after) {
  if (!after.file_) return;
  if (after.begin_ < end_) {
    *this = std::move(after);
    return;
  }
  low_.reserve(size() + after.size());
  // The last line held now ends where the first added one starts, so a line feed must stand just
  // before it, or Read throws.
  for (std::size_t i = 0; i < after.size(); ++i) Push(after.Start(i));
  file_ = std::move(after.file_);
  path_ = std::move(after.path_);
  end_ = after.end_;
  after.clear();
}
