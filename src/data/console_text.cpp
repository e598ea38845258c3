#include "data/console_text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/parallel.h"

namespace {

constexpr std::size_t kItemsPerChunk = 1 << 14;

void AppendConsoleLines(std::string_view item, std::string& text) {
  if (!std::memchr(item.data(), '\r', item.size()) && !std::memchr(item.data(), '\n', item.size()))
    return text.append(item).push_back('\n');
  ForEachLineOfItem(item, [&](std::string_view line) { text.append(line).push_back('\n'); });
}

}  // namespace

void WriteConsoleLines(const TextList& items, std::ostream& out) {
  const std::size_t chunks = (items.size() + kItemsPerChunk - 1) / kItemsPerChunk;
  const std::size_t wave = std::max<std::size_t>(1, SliceCount(chunks, 1));
  std::vector<std::string> texts(wave);
  for (std::size_t first = 0; first < chunks; first += wave) {
    const std::size_t count = std::min(wave, chunks - first);
    ParallelParts(count, [&](std::size_t k) {
      const std::size_t begin = (first + k) * kItemsPerChunk;
      std::string& text = texts[k];
      text.clear();
      for (std::size_t i = begin; i < std::min(items.size(), begin + kItemsPerChunk); ++i)
        AppendConsoleLines(items[i], text);
    });
    for (std::size_t k = 0; k < count; ++k)
      out.write(texts[k].data(), static_cast<std::streamsize>(texts[k].size()));
  }
}
