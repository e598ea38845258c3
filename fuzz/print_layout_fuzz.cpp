// A file of any bytes laid out as print lays it out: the pages counted line by line before it
// is read are the pages of the listing, and every text stays on the paper.
#include <cstdint>

#include "data/errors.h"
#include "data/line_file.h"
#include "fuzz_support.h"
#include "print/listing_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [choice, bytes] = Split(data, size);
  const std::string file = InScratch("liste.pyr");
  WriteFile(file, bytes);
  ListingPages pages("liste.pyr");
  TextList lines;
  try {
    ForEachLine(file, [&](std::string_view item) { pages.Add(item); });
    lines = ReadLines(file);
  } catch (const RegressionsError&) {
    return 0;
  }
  const ui::PageDocument document =
      ListingDocument("liste.pyr", ListingHeading(choice & 1 ? rkMultiple : rkPolynomial),
                      std::string(choice % 40, 'x'), lines, "03/01/2027");
  FUZZ_CHECK(document.pages.size() == pages.Count());
  for (const ui::Page& page : document.pages)
    for (const ui::PageText& text : page.texts) {
      FUZZ_CHECK(text.leftMm >= 0 && text.leftMm + text.widthMm <= document.widthMm + 1e-9);
      FUZZ_CHECK(text.topMm >= 0 && text.topMm + text.heightMm <= document.heightMm + 1e-9);
    }
  return 0;
}
