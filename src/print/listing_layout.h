#pragma once

#include <string>
#include <vector>

#include "data/series_data.h"
#include "data/text_list.h"
#include "ui/page_document.h"

// The one printed layout: a header and page number on every page, the date and two centred
// headings on the first page, then the lines in Courier 10 pt, wrapped and flowing over as
// many pages as they need.
ui::PageDocument ListingDocument(const std::string& header, const std::string& heading,
                                 const std::string& subheading, const TextList& lines,
                                 const std::string& date);

// The heading of a listing of a family of that kind.
inline std::string ListingHeading(RegressionKind kind) {
  return kind == rkPolynomial ? "    Regression Polynomiale" : "    Regression Multiple";
}

// Today's date in the short date format of the user's regional settings (LC_TIME).
std::string TodayShortDate();
