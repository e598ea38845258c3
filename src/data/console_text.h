#pragma once

#include <ostream>
#include <stdexcept>

#include "data/line_file.h"
#include "data/text_list.h"

// A console stream that could not be written, with the system's error of the failed write:
// what WriteConsoleLines and WriteConsoleText throw when out fails with its exceptions set.
class OutputError : public std::runtime_error {
 public:
  explicit OutputError(int error) : std::runtime_error("sortie"), error_(error) {}
  int Error() const { return error_; }

 private:
  int error_;
};

// Writes the items as console lines, UTF-8 as they are: each line break of an item (see
// ForEachLineOfItem) and the end of each item give a line end, "\n". A large list is made on
// every core a chunk of items at a time, the chunks written in their order.
void WriteConsoleLines(const TextList& items, std::ostream& out);
// Writes the bytes [Begin, End) of a Windows-1252 file as the console lines of the items that
// its lines hold, as WriteConsoleLines writes them: a file's line written from an item is the
// item's text, each line break of it given as CR LF, then CR LF. Throws FileOpenError.
void WriteConsoleText(const TFileSpan& span, std::ostream& out);
// WriteConsoleText reads and converts the span on every core, a piece of this many bytes each.
inline constexpr std::size_t kConsolePieceBytes = 1 << 18;
