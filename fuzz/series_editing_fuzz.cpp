// The line editing of data management on any line: a series number read from a line is the
// one its renumbered line holds less one, the rest of the line kept; a line written for a
// series reads back its number; a polynomial series' texts read back as numbers.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "data/errors.h"
#include "data/number_text.h"
#include "data/series_data.h"
#include "data/series_lines.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [choice, text] = Split(data, size);
  const std::optional<std::int32_t> number = LineSeriesNumber(text);
  const std::string renumbered = RenumberedLine(text);
  if (!number) {
    FUZZ_CHECK(renumbered == text);
  } else if (*number >= -98 && *number <= 999) {
    FUZZ_CHECK(LineSeriesNumber(renumbered) == *number - 1);
    FUZZ_CHECK(renumbered.substr(3) == text.substr(std::min<std::size_t>(3, text.size())));
  }
  std::vector<std::string> lines;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (const std::optional<std::size_t> first = FirstSeriesLine(lines)) {
    FUZZ_CHECK(*first > 0 && *first < lines.size());
    FUZZ_CHECK(LineSeriesNumber(lines[*first]) == 1);
  }
  const std::int32_t series = 1 + choice % kMaxEditedSeries;
  FUZZ_CHECK(LineSeriesNumber(FormatSeriesLine(series, {"1", "2"}, 18)) == series);
  if (text.size() >= 2 * sizeof(double)) {
    double x, y;
    std::memcpy(&x, text.data(), sizeof x);
    std::memcpy(&y, text.data() + sizeof x, sizeof y);
    if (!std::isfinite(x) || !std::isfinite(y)) return 0;
    try {
      const std::vector<std::string> values = PolynomialSeriesValues(x, y, 2 + choice % 10);
      FUZZ_CHECK(values.size() == 2u + choice % 10);
      for (const std::string& value : values) FUZZ_CHECK(std::isfinite(ReadNumber(value)));
    } catch (const OverflowError&) {
    }
  }
  return 0;
}
