#include "data/text_list.h"

#include <gtest/gtest.h>

namespace {

TEST(TextListTest, KeepsItemsAcrossChunksThroughCopiesAndTruncation) {
  TextList list;
  std::vector<std::string> expected;
  for (int i = 0; i < 200000; ++i) {
    std::string item(i % 37, static_cast<char>('a' + i % 26));
    if (i % 1000 == 0) item = std::string(70000, 'x');  // larger than the first chunk
    list.push_back(item);
    expected.push_back(item);
  }
  ASSERT_EQ(list.size(), expected.size());
  EXPECT_EQ(list.ToVector(), expected);

  TextList copy = list;
  copy.push_back("fin");
  EXPECT_EQ(copy.size(), list.size() + 1);
  EXPECT_EQ(copy.back(), "fin");
  EXPECT_EQ(copy[123456], expected[123456]);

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

}  // namespace
