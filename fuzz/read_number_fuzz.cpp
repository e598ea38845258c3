// ReadNumber against the C library's reading of the same text, and NumberText read back.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "data/errors.h"
#include "data/number_text.h"
#include "fuzz_support.h"

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// strtod in the C locale, on the text with the separator turned into a point.
double Reference(std::string_view text, char separator, bool& overflow) {
  std::string c(Trimmed(text));
  for (char& ch : c)
    if (ch == separator) ch = '.';
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(c.c_str(), &end);
  FUZZ_CHECK(end == c.c_str() + c.size());
  overflow = errno == ERANGE && std::isinf(value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [choice, text] = Split(data, size);
  const char separator = choice & 1 ? ',' : '.';
  SetDecimalSeparator(separator);
  double value = 0;
  try {
    value = ReadNumber(text);
  } catch (const OverflowError&) {
    bool overflow = false;
    Reference(text, separator, overflow);
    FUZZ_CHECK(overflow);
    return 0;
  } catch (const ConversionError&) {
    return 0;
  }
  bool overflow = false;
  const double expected = Reference(text, separator, overflow);
  FUZZ_CHECK(!overflow);
  FUZZ_CHECK(std::isfinite(value));
  // A value below the normal range may read as zero.
  FUZZ_CHECK(value == expected || (std::fabs(expected) < DBL_MIN && value == 0));
  if (std::fabs(value) < DBL_MIN) return 0;

  const std::string written = NumberText(value);
  const double reread = ReadNumber(written);
  FUZZ_CHECK(std::fabs(reread - value) <= 1e-14 * std::fabs(value));
  FUZZ_CHECK(NumberText(reread) == written);
  return 0;
}
