#include "data/console_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "data/line_file.h"
#include "data/parallel.h"
#include "support/temp_folder.h"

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

// The file's lines show as the items they were written from, whichever byte a piece of the
// reading ends on: a CR LF, an item's own CR LF or a lone CR cut between two pieces.
TEST(ConsoleTextTest, AFileSpanShowsAsTheItemsItsLinesWereWrittenFrom) {
  const TempFolder folder;
  const std::string head = "tête du rapport";         // before the span
  const std::size_t headBytes = head.size() - 1 + 2;  // "ê" is one byte in Windows-1252
  for (const std::string& cut : {std::string(), std::string("\r\n"), std::string("\r")}) {
    // The first piece of the span ends just after the CR that follows the filler.
    const std::string filler(kConsolePieceBytes - 1, 'x');
    const TextList items{filler + cut, "a\rb\nc\r\nd", "Données", "", "fin"};
    for (std::size_t parts : {1, 3}) {
      SetSliceCountForTesting(parts);
      TextList lines{head};
      for (std::size_t i = 0; i < items.size(); ++i) lines.push_back(items[i]);
      WriteLines("rapport.pyr", lines);
      const TFileSpan span{"rapport.pyr", static_cast<off_t>(headBytes),
                           static_cast<off_t>(FileBytes("rapport.pyr").size()), nullptr};
      std::ostringstream shown, expected;
      WriteConsoleText(span, shown);
      WriteConsoleLines(items, expected);
      EXPECT_TRUE(shown.str() == expected.str()) << cut.size() << " cut, " << parts << " parts";
    }
  }
  SetSliceCountForTesting(0);
}

}  // namespace

namespace {

// The lines are written on a thread of their own: the system's error of the failed write
// must come back with the failure.
TEST(ConsoleTextTest, AStreamThatCannotBeWrittenFailsWithTheErrorOfItsWrite) {
  TextList items;
  for (int i = 0; i < 100000; ++i) items.push_back("ligne " + std::to_string(i));
  std::ofstream full("/dev/full");
  full.exceptions(std::ios::badbit);
  try {
    WriteConsoleLines(items, full);
    ADD_FAILURE() << "written";
  } catch (const OutputError& error) {
    EXPECT_EQ(error.Error(), ENOSPC);
  }
}

}  // namespace
