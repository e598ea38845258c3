#include "data/console_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "data/parallel.h"

namespace {

TEST(ConsoleTextTest, EveryLineBreakOfAnItemAndEveryItemEndGiveOneLineEndInAnyNumberOfParts) {
  TextList items;
  std::string expected;
  for (int i = 0; i < 40000; ++i) {
    switch (i % 5) {
      case 0:
        items.push_back("");
        expected += "\n";
        break;
      case 1:
        items.push_back(" Ecart type = 1,5\r\n");
        expected += " Ecart type = 1,5\n\n";
        break;
      case 2:
        items.push_back("a\rb\nc\r\nd");
        expected += "a\nb\nc\nd\n";
        break;
      default:
        items.push_back(" " + std::to_string(i) + "   Données");
        expected += " " + std::to_string(i) + "   Données\n";
    }
  }
  for (std::size_t parts : {1, 2, 7, 16}) {
    SetSliceCountForTesting(parts);
    std::ostringstream out;
    WriteConsoleLines(items, out);
    EXPECT_TRUE(out.str() == expected) << parts << " parts";
  }
  SetSliceCountForTesting(0);
}

}  // namespace
