#include "print/listing_layout.h"

#include <langinfo.h>
#include <locale.h>

#include <clocale>
#include <ctime>
#include <string_view>

#include "data/cp1252.h"
#include "data/text_list.h"

namespace {

// A4 portrait with 10 mm margins; every position below is absolute on the paper.
constexpr double kPaperWidthMm = 210;
constexpr double kPaperHeightMm = 297;
constexpr double kMarginMm = 10;
constexpr double kBandWidthMm = kPaperWidthMm - 2 * kMarginMm;
constexpr double kBottomLimitMm = kPaperHeightMm - kMarginMm;

constexpr double kPageHeaderHeightMm = 12.17;
constexpr double kTitleHeightMm = 23.81;

constexpr double kMmPerPoint = 25.4 / 72;
constexpr double kFontSizePt = 10;
// Line heights of the two faces (ascent + descent of Liberation Sans and Liberation Mono).
constexpr double kArialLineMm = kFontSizePt * 2288.0 / 2048.0 * kMmPerPoint;
constexpr double kCourierLineMm = kFontSizePt * 2320.0 / 2048.0 * kMmPerPoint;

constexpr double kMemoLeftMm = 3.39;
constexpr double kMemoTopMm = 3.39;
constexpr double kMemoWidthMm = 185;
// Courier advances 0.6 em per character.
constexpr double kCourierCharMm = kFontSizePt * 0.6 * kMmPerPoint;
constexpr std::size_t kCharsPerLine = static_cast<std::size_t>(kMemoWidthMm / kCourierCharMm);

ui::PageText ArialText(double leftMm, double topMm, double widthMm, std::string text,
                       bool bold = false, ui::PageAlign align = ui::PageAlign::Left) {
  return {leftMm,      topMm, widthMm, kArialLineMm, std::move(text), ui::PageFont::Arial,
          kFontSizePt, bold,  align};
}

void AddPageHeader(ui::Page& page, const std::string& header, int number) {
  constexpr double top = kMarginMm + 3.17;
  ui::PageText box = ArialText(kMarginMm + 95.25, top, 74.08, header, false, ui::PageAlign::Right);
  box.heightMm = 4.76;
  // Its end stays by the page number; the whole text is in the headings of the first page.
  box.cutOnLeft = true;
  page.texts.push_back(box);
  constexpr double numberLeft = kMarginMm + 172.51;
  page.texts.push_back(
      ArialText(numberLeft, top, kPaperWidthMm - kMarginMm - numberLeft, std::to_string(number)));
}

void AddTitle(ui::Page& page, const std::string& heading, const std::string& subheading,
              const std::string& date) {
  constexpr double top = kMarginMm + kPageHeaderHeightMm;
  page.texts.push_back(ArialText(kMarginMm + 4.23, top + 4.23, 60, date));
  page.texts.push_back(
      ArialText(kMarginMm, top + 6.88, kBandWidthMm, heading, true, ui::PageAlign::Center));
  page.texts.push_back(
      ArialText(kMarginMm, top + 13.76, kBandWidthMm, subheading, true, ui::PageAlign::Center));
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offset where the first `chars` characters of a UTF-8 text end.
std::size_t ByteOffset(std::string_view text, std::size_t chars) {
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    if (!IsContinuationByte(text[i]) && chars-- == 0) break;
  }
  return i;
}

std::string_view TrimRight(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// Breaks at the last blank that fits and follows a word; a word longer than a line is cut.
// The blanks of a line are kept (report lines are columns); trailing ones never wrap.
// Each step looks only at the line's first characters and at the next that is not a blank, so
// that a line of any length wraps in time proportional to its length.
void AppendWrapped(std::vector<std::string>& out, std::string_view line) {
  for (;;) {
    const std::size_t cut = ByteOffset(line, kCharsPerLine);
    if (line.find_first_not_of(' ', cut) == std::string_view::npos) break;
    const std::size_t blank = line.rfind(' ', cut);
    const std::size_t firstWord = line.find_first_not_of(' ');
    if (blank != std::string_view::npos && firstWord < blank) {
      out.emplace_back(TrimRight(line.substr(0, blank)));
      line = line.substr(line.find_first_not_of(' ', blank));
    } else {
      out.emplace_back(line.substr(0, cut));
      line = line.substr(cut);
    }
  }
  out.emplace_back(line);
}

// An item holding a line break prints as several lines.
void AppendItem(std::vector<std::string>& out, std::string_view item) {
  ForEachLineOfItem(item, [&](std::string_view line) { AppendWrapped(out, line); });
}

ui::PageText MemoLine(double topMm, std::string text) {
  return {kMarginMm + kMemoLeftMm, topMm,      kMemoWidthMm, kCourierLineMm, std::move(text),
          ui::PageFont::Courier,   kFontSizePt};
}

}  // namespace

ListingTooLong::ListingTooLong(const std::string& name)
    : RegressionsError("La liste de \"" + name + "\" ferait plus de " +
                       std::to_string(kMaxListingPages) + " pages : elle n'est pas imprimée") {}

ListingPages::ListingPages(const std::string& name)
    : name_(name), top_(kMarginMm + kPageHeaderHeightMm + kTitleHeightMm + kMemoTopMm) {}

bool ListingPages::NextLine() {
  const bool newPage = top_ + kCourierLineMm > kBottomLimitMm;
  if (newPage) {
    if (++pages_ > kMaxListingPages) throw ListingTooLong(name_);
    top_ = kMarginMm + kPageHeaderHeightMm + kMemoTopMm;
  }
  lineTop_ = top_;
  top_ += kCourierLineMm;
  return newPage;
}

void ListingPages::Add(std::string_view item) {
  scratch_.clear();
  AppendItem(scratch_, item);
  for (std::size_t i = 0; i < scratch_.size(); ++i) NextLine();
}

ui::PageDocument ListingDocument(const std::string& header, const std::string& heading,
                                 const std::string& subheading, const LineSource& lines,
                                 const std::string& date) {
  ui::PageDocument document;
  document.widthMm = kPaperWidthMm;
  document.heightMm = kPaperHeightMm;
  document.pages.emplace_back();
  AddPageHeader(document.pages.back(), header, 1);
  AddTitle(document.pages.back(), heading, subheading, date);

  ListingPages pages(header);
  std::vector<std::string> printed;
  lines.Read(0, lines.size(), [&](std::string_view item) {
    printed.clear();
    AppendItem(printed, item);
    for (std::string& line : printed) {
      if (pages.NextLine()) {
        document.pages.emplace_back();
        AddPageHeader(document.pages.back(), header, static_cast<int>(document.pages.size()));
      }
      document.pages.back().texts.push_back(MemoLine(pages.LineTop(), std::move(line)));
    }
  });
  return document;
}

std::string ShortDate(const std::tm& day, const char* locale) {
  // A locale object of its own, so that the process's locale (numbers) is left alone.
  locale_t time = newlocale(LC_TIME_MASK, locale, static_cast<locale_t>(0));
  if (time == static_cast<locale_t>(0))
    time = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  locale_t c = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  // The C locale's month/day/year is read the other way round by a French reader.
  const bool noOrderOfItsOwn =
      std::string_view(nl_langinfo_l(D_FMT, time)) == std::string_view(nl_langinfo_l(D_FMT, c));
  char text[64];
  const std::size_t length =
      strftime_l(text, sizeof text, noOrderOfItsOwn ? "%d/%m/%Y" : "%x", &day, time);
  freelocale(c);
  freelocale(time);
  return std::string(text, length);
}

std::string TodayShortDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return ShortDate(local, "");
}
