#include "data/console_text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/line_file.h"
#include "data/parallel.h"

namespace {

constexpr std::size_t kItemsPerChunk = 1 << 14;

void AppendConsoleLines(std::string_view item, std::string& text) {
  if (!std::memchr(item.data(), '\r', item.size()) && !std::memchr(item.data(), '\n', item.size()))
    return text.append(item).push_back('\n');
  ForEachLineOfItem(item, [&](std::string_view line) { text.append(line).push_back('\n'); });
}

std::string_view ItemAt(const TextList& items, std::size_t i, std::string&) { return items[i]; }

std::string_view ItemAt(const MadeLines& items, std::size_t i, std::string& scratch) {
  scratch.clear();
  items.Make(i, scratch);
  return scratch;
}

template <typename Items>
void WriteItems(const Items& items, std::ostream& out) {
  const std::size_t chunks = (items.size() + kItemsPerChunk - 1) / kItemsPerChunk;
  const std::size_t wave = std::max<std::size_t>(1, SliceCount(chunks, 1));
  std::vector<std::string> texts(wave);
  for (std::size_t first = 0; first < chunks; first += wave) {
    const std::size_t count = std::min(wave, chunks - first);
    ParallelParts(count, [&](std::size_t k) {
      const std::size_t begin = (first + k) * kItemsPerChunk;
      std::string& text = texts[k];
      text.clear();
      std::string scratch;
      for (std::size_t i = begin; i < std::min(items.size(), begin + kItemsPerChunk); ++i)
        AppendConsoleLines(ItemAt(items, i, scratch), text);
    });
    for (std::size_t k = 0; k < count; ++k)
      out.write(texts[k].data(), static_cast<std::streamsize>(texts[k].size()));
  }
}

}  // namespace

void WriteConsoleLines(const TextList& items, std::ostream& out) { WriteItems(items, out); }

void WriteConsoleLines(const MadeLines& items, std::ostream& out) { WriteItems(items, out); }
