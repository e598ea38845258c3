// ReadInteger against a plain reading of an optional sign and decimal digits.
#include <cstdint>
#include <limits>
#include <optional>

#include "data/errors.h"
#include "data/number_text.h"
#include "fuzz_support.h"

namespace {

// Returns the number, or nothing when the text is empty, holds a stray character or exceeds 32
// bits. Characters up to the space are trimmed at both ends but not after the sign, so " -12 "
// gives -12 and "- 12" gives nothing.
std::optional<std::int32_t> Reference(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Stopping here keeps a long run of digits from overflowing value. The bound lies above both
    // 32-bit limits, so no valid number is lost, and leading zeros do not count against it.
    if (value > 1LL << 32) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> expected = Reference(text);
  try {
    const std::int32_t value = ReadInteger(text);
    FUZZ_CHECK(expected && *expected == value);
    FUZZ_CHECK(ReadInteger(IntegerText(value)) == value);
  } catch (const ConversionError&) {
    // A refusal is right only if the reference refuses too.
    FUZZ_CHECK(!expected);
  }
  return 0;
}
