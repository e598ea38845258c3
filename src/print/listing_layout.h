#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "data/errors.h"
#include "data/line_source.h"
#include "data/series_data.h"
#include "ui/page_document.h"

// A listing is laid out whole before it is printed, so its length is bounded: beyond
// kMaxListingPages pages it is refused with ListingTooLong.
constexpr std::size_t kMaxListingPages = 5000;

class ListingTooLong : public RegressionsError {
 public:
  explicit ListingTooLong(const std::string& name);
};

// The pages the lines of a listing flow over, told line by line. Lets a caller refuse a
// file that would print too long before it reads it whole.
class ListingPages {
 public:
  // name: the file listed, for the refusal.
  explicit ListingPages(const std::string& name);
  // Counts an item's printed lines; throws ListingTooLong past the last page allowed.
  void Add(std::string_view item);
  // Places one printed line: true when it starts a new page.
  bool NextLine();
  // The top of the line placed last, in millimetres.
  double LineTop() const { return lineTop_; }
  std::size_t Count() const { return pages_; }

 private:
  std::string name_;
  std::size_t pages_ = 1;
  double top_;
  double lineTop_ = 0;
  std::vector<std::string> scratch_;
};

// The one printed layout: a header and page number on every page, the date and two centred
// headings on the first page, then the lines in Courier 10 pt, wrapped and flowing over as
// many pages as they need, kMaxListingPages at most. The lines are read in order as they are
// laid out: a report read from its file is never held whole.
ui::PageDocument ListingDocument(const std::string& header, const std::string& heading,
                                 const std::string& subheading, const LineSource& lines,
                                 const std::string& date);

// The heading of a listing of a family of that kind.
inline std::string ListingHeading(RegressionKind kind) {
  return kind == rkPolynomial ? "    Regression Polynomiale" : "    Regression Multiple";
}

// The day in the short date format of the locale named for LC_TIME ("" for the user's regional
// settings), or day/month/year where the locale gives no order but the C locale's (C, POSIX).
std::string ShortDate(const std::tm& day, const char* locale);
// Today's date in the short date format of the user's regional settings.
std::string TodayShortDate();
