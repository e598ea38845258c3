#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/line_file.h"
#include "data/line_source.h"

class RegularFile;

// The lines of a file, read when asked, as ReadLines reads them (Windows-1252 into UTF-8, the
// line ends left out): only where each line starts is held, four bytes a line. Reads go to
// the file opened when it was indexed, at their offsets (pread), never through a shared
// position, so that several threads may read at once. The file must keep the bytes indexed:
// one found shorter, or a line that no longer ends where it did, throws FileOpenError naming it.
class IndexedLines final : public LineSource {
 public:
  IndexedLines() = default;
  // The whole file. Throws as ReadLines does.
  explicit IndexedLines(const std::string& path);
  // The lines written in span, from span.File when it is set. Throws as ReadLines does.
  explicit IndexedLines(const TFileSpan& span);

  std::size_t size() const override { return low_.size(); }
  void Read(std::size_t begin, std::size_t end, const Item& item) const override;

  // The lines written in span, to follow these: the whole of span's file when its bytes before
  // span cannot be those indexed here (it was made anew after being removed behind their back).
  // Throws as ReadLines does.
  IndexedLines Following(const TFileSpan& span) const;
  // The lines of after, made by Following, follow these, read from its file from now on: its
  // file holds the bytes indexed here at the same offsets (a results file begins with a copy
  // of the display file); or they replace these when they are the whole of it.
  void Splice(IndexedLines&& after);
  void clear() { *this = IndexedLines(); }

 private:
  IndexedLines(std::shared_ptr<const RegularFile> file, std::string path, off_t begin, off_t end);

  // Where line i starts, and where its bytes, line end included, end.
  off_t Start(std::size_t i) const;
  off_t End(std::size_t i) const { return i + 1 < size() ? Start(i + 1) : end_; }
  void Push(off_t start);
  // Refuses a line longer than a list item holds, as ReadLines does.
  void CheckLengths() const;

  std::shared_ptr<const RegularFile> file_;
  std::string path_;
  // The low 32 bits of each line's start; wraps_[k] is the first line that starts at or past
  // (k + 1) × 4 GiB.
  std::vector<std::uint32_t> low_;
  std::vector<std::size_t> wraps_;
  // The bytes indexed.
  off_t begin_ = 0, end_ = 0;
};
