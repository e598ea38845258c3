#include "data/console_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "data/cp1252.h"
#include "data/errors.h"
#include "data/line_file.h"
#include "data/parallel.h"
#include "data/regular_file.h"

namespace {

constexpr std::size_t kItemsPerChunk = 1 << 14;

// Writes text to out; a stream that fails gives the system's error of the write in the
// exception, as the write runs on a thread of its own.
void WriteText(std::ostream& out, std::string_view text) {
  errno = 0;
  try {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  } catch (const std::ios_base::failure&) {
    throw OutputError(errno);
  }
}

// An item without a line break, even an empty one, is copied whole; the others are walked line by
// line.
void AppendConsoleLines(std::string_view item, std::string& text) {
  if (!std::memchr(item.data(), '\r', item.size()) && !std::memchr(item.data(), '\n', item.size()))
    return text.append(item).push_back('\n');
  ForEachLineOfItem(item, [&](std::string_view line) { text.append(line).push_back('\n'); });
}

}  // namespace

void WriteConsoleLines(const TextList& items, std::ostream& out) {
  MakeInOrder((items.size() + kItemsPerChunk - 1) / kItemsPerChunk,
              [&](std::size_t k, std::string& text) {
                const std::size_t begin = k * kItemsPerChunk;
                for (std::size_t i = begin; i < std::min(items.size(), begin + kItemsPerChunk); ++i)
                  AppendConsoleLines(items[i], text);
              },
              [&](std::string_view text) { WriteText(out, text); });
}

namespace {

// Appends the bytes of a Windows-1252 file as console text: a CR LF, a lone CR and a lone LF
// each give "\n", as ForEachLineOfItem breaks the items that the file's lines hold.
void AppendConsoleBytes(std::string_view bytes, std::string& text) {
  for (;;) {
    const std::size_t end = bytes.find('\r');
    AppendCp1252AsUtf8(bytes.substr(0, end), text);
    if (end == std::string_view::npos) return;
    text.push_back('\n');
    bytes.remove_prefix(end + 1);
    if (!bytes.empty() && bytes.front() == '\n') bytes.remove_prefix(1);
  }
}

}  // namespace

void WriteConsoleText(const TFileSpan& span, std::ostream& out) {
  std::optional<RegularFile> opened;
  const RegularFile& file = span.File ? *span.File : opened.emplace(span.Path);
  const auto length = static_cast<std::size_t>(span.End - span.Begin);
  MakeInOrder((length + kConsolePieceBytes - 1) / kConsolePieceBytes,
              [&](std::size_t k, std::string& text) {
                // A piece starts one byte early, to see whether its first LF ends the CR LF that
                // the piece before has given its line end.
                const off_t begin = span.Begin + off_t(k * kConsolePieceBytes);
                const off_t end = std::min(span.End, begin + off_t(kConsolePieceBytes));
                const off_t from = k == 0 ? begin : begin - 1;
                thread_local std::string bytes;
                bytes.resize(static_cast<std::size_t>(end - from));
                if (file.ReadAt(bytes.data(), bytes.size(), from) != bytes.size())
                  throw FileOpenError(span.Path, EIO);
                std::string_view piece(bytes);
                if (k > 0) {
                  piece.remove_prefix(1);
                  if (bytes[0] == '\r' && !piece.empty() && piece[0] == '\n')
                    piece.remove_prefix(1);
                }
                text.reserve(piece.size() + piece.size() / 8);
                AppendConsoleBytes(piece, text);
              },
              [&](std::string_view text) { WriteText(out, text); });
}
