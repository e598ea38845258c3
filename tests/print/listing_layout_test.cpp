/*
 * Checks how a list of text lines is laid out on A4 pages, and the date printed with it. Listing
 * builds a document from fixed names and a fixed date; the helpers then pick texts out of its
 * pages by font or by content. Courier marks the lines of the list and Arial the header, page
 * number, date and headings, so the two can be checked apart. Positions are in millimetres from
 * the paper's edge, with margins of 10, and are compared with a small tolerance because they are
 * sums of decimals.
 */
#include "print/listing_layout.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

using ui::Page;
using ui::PageDocument;
using ui::PageFont;
using ui::PageText;

std::vector<std::string> TextsOf(const Page& page, PageFont font) {
  std::vector<std::string> texts;
  for (const PageText& t : page.texts)
    if (t.font == font) texts.push_back(t.text);
  return texts;
}

// Joins the list lines of all pages in page order, so a line lost, repeated or moved at a page
// break shows up in one comparison.
std::vector<std::string> PrintedLines(const PageDocument& document) {
  std::vector<std::string> lines;
  for (const Page& page : document.pages) {
    std::vector<std::string> onPage = TextsOf(page, PageFont::Courier);
    lines.insert(lines.end(), onPage.begin(), onPage.end());
  }
  return lines;
}

// Gives the first text equal to the one sought, or null. The pointer goes into the page and is
// valid only as long as the document lives.
const PageText* FindText(const Page& page, const std::string& text) {
  for (const PageText& t : page.texts)
    if (t.text == text) return &t;
  return nullptr;
}

// Each line is different, so the comparison also detects two lines that changed places.
std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("   ligne " + std::to_string(i));
  return lines;
}

PageDocument Listing(const std::vector<std::string>& lines) {
  return ListingDocument("WEssai.pyr", "    Regression Polynomiale", "/tmp/WEssai.pyr",
                         ListLines(TextList(lines)), "22/12/2026");
}

// An empty list still gives a page. The expected texts are in the order they are placed: header,
// number, date, then the two headings.
TEST(ListingDocument, EmptyListGivesOnePageWithHeaderNumberDateAndHeadingsOnly) {
  const PageDocument document = Listing({});
  EXPECT_DOUBLE_EQ(document.widthMm, 210);
  EXPECT_DOUBLE_EQ(document.heightMm, 297);
  ASSERT_EQ(document.pages.size(), 1u);
  EXPECT_EQ(TextsOf(document.pages[0], PageFont::Arial),
            (std::vector<std::string>{"WEssai.pyr", "1", "22/12/2026", "    Regression Polynomiale",
                                      "/tmp/WEssai.pyr"}));
  EXPECT_TRUE(TextsOf(document.pages[0], PageFont::Courier).empty());
}

TEST(ListingDocument, PlacesTheBandsOnThePaperWithinTheMargins) {
  const PageDocument document = Listing({"x"});
  const Page& page = document.pages[0];
  const PageText* header = FindText(page, "WEssai.pyr");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->align, ui::PageAlign::Right);
  EXPECT_NEAR(header->leftMm, 105.25, 1e-9);
  EXPECT_NEAR(header->topMm, 13.17, 1e-9);
  // The header is right-aligned, so its right edge is what matters: 179.33, clear of the page
  // number that starts at 182.51.
  EXPECT_NEAR(header->leftMm + header->widthMm, 10 + 169.33, 1e-9);

  const PageText* number = FindText(page, "1");
  ASSERT_NE(number, nullptr);
  EXPECT_NEAR(number->leftMm, 182.51, 1e-9);
  EXPECT_NEAR(number->topMm, 13.17, 1e-9);
  // The right margin begins at 210 - 10 = 200.
  EXPECT_LE(number->leftMm + number->widthMm, 200 + 1e-9);

  const PageText* date = FindText(page, "22/12/2026");
  ASSERT_NE(date, nullptr);
  EXPECT_NEAR(date->leftMm, 14.23, 1e-9);
  EXPECT_NEAR(date->topMm, 10 + 12.17 + 4.23, 1e-9);

  for (const auto& [text, top] :
       {std::pair{"    Regression Polynomiale", 6.88}, std::pair{"/tmp/WEssai.pyr", 13.76}}) {
    const PageText* heading = FindText(page, text);
    ASSERT_NE(heading, nullptr) << text;
    EXPECT_TRUE(heading->bold);
    EXPECT_EQ(heading->align, ui::PageAlign::Center);
    EXPECT_NEAR(heading->leftMm, 10, 1e-9);
    // The headings are centred over the full width between the margins, 210 - 2 * 10.
    EXPECT_NEAR(heading->widthMm, 190, 1e-9);
    EXPECT_NEAR(heading->topMm, 10 + 12.17 + top, 1e-9);
  }

  const PageText* line = FindText(page, "x");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->font, PageFont::Courier);
  EXPECT_NEAR(line->leftMm, 13.39, 1e-9);
  EXPECT_NEAR(line->topMm, 10 + 12.17 + 23.81 + 3.39, 1e-9);
  EXPECT_NEAR(line->widthMm, 185, 1e-9);
}

TEST(ListingDocument, LongListFlowsOnWithHeaderAndNumberOnEveryPage) {
  const std::vector<std::string> lines = Numbered(200);
  const PageDocument document = Listing(lines);
  ASSERT_EQ(document.pages.size(), 4u);
  EXPECT_EQ(PrintedLines(document), lines);

  for (std::size_t i = 0; i < document.pages.size(); ++i) {
    const Page& page = document.pages[i];
    const std::vector<std::string> arial = TextsOf(page, PageFont::Arial);
    if (i == 0) {
      EXPECT_EQ(arial.size(), 5u);
    } else {
      // The date and headings belong to the first page only; later ones repeat the file name and
      // carry their own number.
      EXPECT_EQ(arial, (std::vector<std::string>{"WEssai.pyr", std::to_string(i + 1)}));
    }
    // Without the title band the list starts at 22.17 instead of 45.98, so later pages hold more
    // lines.
    double previousBottom = i == 0 ? 10 + 12.17 + 23.81 : 10 + 12.17;
    for (const PageText& t : page.texts) {
      if (t.font != PageFont::Courier) continue;
      // Each line must begin at or below the bottom of the one before, the first at or below the
      // bands.
      EXPECT_GE(t.topMm, previousBottom - 1e-9) << "page " << i + 1 << ": " << t.text;
      previousBottom = t.topMm + t.heightMm;
    }
    // The bottom margin begins at 297 - 10 = 287.
    EXPECT_LE(previousBottom, 287 + 1e-9) << "page " << i + 1;
  }
  // A page is filled before the next one starts: the next line would not have fitted.
  const Page& first = document.pages[0];
  EXPECT_GT(first.texts.back().topMm + 2 * first.texts.back().heightMm, 287);
}

// One list item and the lines it must be printed as. The name becomes part of the test's name, so
// it must be unique and made of letters and digits.
struct WrapCase {
  const char* name;
  std::string item;
  std::vector<std::string> printed;
};

class ListingWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(ListingWrap, PrintsTheItemAsTheseLines) {
  const PageDocument document = Listing({GetParam().item});
  EXPECT_EQ(PrintedLines(document), GetParam().printed);
}

// A printed line holds 87 characters: k87 fills one exactly, while k60, a blank and k30 make 91
// and must wrap.
const std::string k87(87, 'a');
const std::string k60(60, 'b');
const std::string k30(30, 'c');

// Blanks are dropped only where a line is broken: leading ones stay, and trailing ones may run
// past the end, as 60 letters and 40 blanks do on one line. Leading blanks are no place to break,
// so three blanks and k87 are cut after 3 + 84 characters. In the last case 86 letters and two é
// make 88 characters but 90 bytes; counting bytes would cut the first é in half.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListingWrap,
    testing::Values(
        WrapCase{"FitsExactly", k87, {k87}},
        WrapCase{"WrapsAtTheLastBlankThatFits", k60 + " " + k30, {k60, k30}},
        WrapCase{"BlankJustAfterTheLineEnd", k87 + " " + k30, {k87, k30}},
        WrapCase{"CutsAWordLongerThanALine", k87 + "zz", {k87, "zz"}},
        WrapCase{"KeepsLeadingBlanks", "      X1     2,5     -3", {"      X1     2,5     -3"}},
        WrapCase{"CutsWhenOnlyLeadingBlanksPrecede",
                 "   " + k87,
                 {"   " + k87.substr(0, 84), k87.substr(84)}},
        WrapCase{"KeepsTrailingBlanksWithoutWrapping",
                 k60 + std::string(40, ' '),
                 {k60 + std::string(40, ' ')}},
        WrapCase{"DropsTheBlanksOfABreak", k60 + "    " + k30 + " ", {k60, k30 + " "}},
        WrapCase{"EmbeddedLineBreakGivesTwoLines", "Titre\r\n  suite", {"Titre", "  suite"}},
        WrapCase{"EmptyItemIsABlankLine", "", {""}},
        WrapCase{"CountsCharactersNotBytes",
                 std::string(86, 'e') + "éé",
                 {std::string(86, 'e') + "é", "é"}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

// Each item of 91 characters takes two lines, so 100 items fill the same four pages as 200 short
// lines.
TEST(ListingDocument, WrappedLinesStillFlowOverPages) {
  std::vector<std::string> lines(100, k60 + " " + k30);
  const PageDocument document = Listing(lines);
  EXPECT_EQ(PrintedLines(document).size(), 200u);
  EXPECT_EQ(document.pages.size(), 4u);
}

TEST(ShortDate, IsDayMonthYearWhereTheLocaleGivesNoOrderOfItsOwn) {
  // The structure counts years from 1900 and months from 0, so this is 3 January 2027. A day and
  // month below 10 also show the leading zeros.
  std::tm day{};
  day.tm_year = 2027 - 1900;
  day.tm_mon = 0;
  day.tm_mday = 3;
  for (const char* locale : {"C", "POSIX", "C.UTF-8", "fr_FR.UTF-8"})
    EXPECT_EQ(ShortDate(day, locale), "03/01/2027") << locale;
}

TEST(TodayShortDate, GivesADateAndLeavesTheProcessLocaleAlone) {
  // A null locale only asks for the current setting. The answer is copied into a string because a
  // later setlocale call may overwrite the buffer it points to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  EXPECT_FALSE(TodayShortDate().empty());
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

}  // namespace
