/*
 * Checks a list of texts stored in chunks against a plain vector of strings, through growth,
 * copying and truncation. Items are sized to end at a chunk's end or to straddle it, and an item
 * over the limit must be refused. The splitting of an item into lines is checked last.
 */
#include "data/text_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/errors.h"

namespace {

TEST(TextListTest, KeepsItemsAcrossChunksThroughCopiesAndTruncation) {
  TextList list;
  std::vector<std::string> expected;
  for (int i = 0; i < 200000; ++i) {
    // Lengths run from 0 to 36, so empty items are mixed in with the others.
    std::string item(i % 37, static_cast<char>('a' + i % 26));
    if (i % 1000 == 0) item = std::string(70000, 'x');  // larger than the first chunk
    list.push_back(item);
    expected.push_back(item);
  }
  ASSERT_EQ(list.size(), expected.size());
  EXPECT_EQ(list.ToVector(), expected);

  // Appending to the copy must leave the original's size as it was.
  TextList copy = list;
  copy.push_back("fin");
  EXPECT_EQ(copy.size(), list.size() + 1);
  EXPECT_EQ(copy.back(), "fin");
  EXPECT_EQ(copy[123456], expected[123456]);

  // Item 150000 is one of the long ones and becomes the last, so the next append has to continue
  // right after a 70000-byte text.
  list.truncate(150001);
  expected.resize(150001);
  list.push_back("suite");
  expected.push_back("suite");
  EXPECT_EQ(list.ToVector(), expected);
  EXPECT_FALSE(list == copy);

  list.truncate(0);
  EXPECT_TRUE(list.empty());
  list.push_back("");
  EXPECT_EQ(list, (TextList{""}));
}

// Item i of a given size: its number, then letters up to the size, so that a lost or
// shifted item shows.
std::string_view Item(std::size_t i, std::size_t size, std::string& buffer) {
  buffer.assign(size, static_cast<char>('a' + i % 26));
  const std::string number = std::to_string(i);
  // Both lengths are clipped to the size, so an item shorter than its number keeps its size. The
  // returned view points into the buffer and holds only until the next call.
  buffer.replace(0, std::min(size, number.size()), number, 0, size);
  return buffer;
}

struct ChunkCase {
  const char* name;
  std::size_t itemSize;
  bool reserved;  // the first chunk reserved whole, as the file reader does
};

class ChunkBoundaryTest : public ::testing::TestWithParam<ChunkCase> {};

// 32 MiB is a multiple of 8, 4 KiB and 1 MiB: such items end exactly where a chunk would
// end; 4093 straddles it. Every case fills three chunks.
TEST_P(ChunkBoundaryTest, KeepsEveryItemAtAndAcrossTheEndOfAChunk) {
  const std::size_t size = GetParam().itemSize;
  // Two chunks' worth of text plus two items, which forces a third chunk: for 4096 bytes, 16384 +
  // 2 items.
  const std::size_t count = 2 * (std::size_t{1} << 25) / size + 2;
  TextList list;
  // Without the reservation the chunks grow as items arrive, a different path to the same
  // boundaries.
  if (GetParam().reserved) list.reserve_text(count * size);
  std::string buffer;
  for (std::size_t i = 0; i < count; ++i) list.push_back(Item(i, size, buffer));
  // An empty item takes no text, yet must still count and keep its place before the last one.
  list.push_back("");
  list.push_back("fin");
  ASSERT_EQ(list.size(), count + 2);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < count; ++i)
    if (list[i] != Item(i, size, buffer) && wrong++ < 3)
      ADD_FAILURE() << "item " << i << ": " << list[i];
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(list[count], "");
  EXPECT_EQ(list.back(), "fin");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChunkBoundaryTest,
                         ::testing::Values(ChunkCase{"FourKibibytes", 4096, true},
                                           ChunkCase{"FourKibibytesGrowing", 4096, false},
                                           ChunkCase{"StraddlingGrowing", 4093, false},
                                           ChunkCase{"EightBytes", 8, true},
                                           ChunkCase{"OneMebibyte", 1 << 20, false},
                                           ChunkCase{"LongestItem", TextList::kMaxItem, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextListTest, AnItemOf32MiBIsRefusedWithTheSystemsError) {
  TextList list;
  list.push_back("avant");
  // One byte over the limit is refused, and the check below shows that the failed append left the
  // list unchanged.
  EXPECT_THROW(list.push_back(std::string(TextList::kMaxItem + 1, 'x')), TextListFull);
  EXPECT_EQ(list, (TextList{"avant"}));
}

TEST(TextListTest, AnItemBreaksIntoLinesAtEachLineBreak) {
  // "\r\n" is one break, but "\n\r" is two, with an empty line between. A break at the end opens
  // one more empty line, and an empty item is still one line.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"", {""}},
      {"un", {"un"}},
      {"un\r\ndeux", {"un", "deux"}},
      {"un\r\n", {"un", ""}},
      {"un\rdeux\ntrois\n\rquatre", {"un", "deux", "trois", "", "quatre"}},
      {"\r\n\r\n", {"", "", ""}},
  };
  for (const auto& [item, expected] : cases) {
    std::vector<std::string> lines;
    ForEachLineOfItem(item, [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, expected) << item;
  }
}

}  // namespace
