// The whole input to import, a file or the standard input.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "data/errors.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "data/parallel.h"
#include "data/regular_file.h"
#include "data/text_list.h"
#include "importing/exported_table.h"

namespace {

constexpr std::size_t kLongestLine = TextList::kMaxItem;

// The pages of a large room, not written yet, made on every core rather than one fault at a time
// as it is first written: a mere advice, what the room holds is the same without it.
void MakePages(void* room, std::size_t bytes) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(room);
  const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t end = (begin + bytes) & ~(page - 1);
  if (first >= end) return;
  ParallelSlices((end - first) / page, 256, [&](std::size_t from, std::size_t to) {
    madvise(reinterpret_cast<void*>(first + from * page), (to - from) * page, MADV_POPULATE_WRITE);
  });
}

}  // namespace

std::string ReadImportInput(const std::string& source) {
  std::optional<RegularFile> file;
  if (source != "-") file.emplace(source);
  const int descriptor = file ? file->Descriptor() : 0;
  std::string text;
  if (file) {
    text.reserve(static_cast<std::size_t>(file->Size()) + 1);
    MakePages(text.data(), text.capacity());
  }
  std::size_t lineStart = 0;
  // A file is read into the room made for its size, then by blocks; the line is checked
  // after each block, and counted only when it is too long.
  constexpr std::size_t kBlock = 1 << 22;
  for (;;) {
    const std::size_t size = text.size();
    const std::size_t room = text.capacity() - size;
    const std::size_t block = room > 0 ? std::min(room, 16 * kBlock) : kBlock;
    text.resize(size + block);
    const ssize_t count = read(descriptor, text.data() + size, block);
    if (count < 0 && errno == EINTR) {
      text.resize(size);
      continue;
    }
    if (count < 0) throw FileOpenError(source, errno);
    text.resize(size + static_cast<std::size_t>(count));
    if (const void* last = memrchr(text.data() + size, '\n', static_cast<std::size_t>(count)))
      lineStart = static_cast<std::size_t>(static_cast<const char*>(last) - text.data()) + 1;
    if (text.size() - lineStart > kLongestLine)
      throw DataFileError(
          "Ligne " +
          IntegerText(static_cast<long long>(
              1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(lineStart),
                             '\n'))) +
          " : " + kLongLine);
    if (count == 0) return text;
  }
}
