#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The one grammar of a real number's text, which every reader of numbers follows (see
// IsRealSyntax in number_text.cpp), and the quick reading of a data file's value line by it.
// Inline: a data file holds millions of values.

inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// A real number's text as the one grammar of the system reads it: an optional sign, digits
// with an optional decimal separator (one digit at least), an optional exponent (a letter E,
// an optional sign, one digit at least). Scanned from at to stop at most.
struct RealText {
  const char* End = nullptr;  // just after the number; null when the text is not one
  bool Negative = false;
  const char* Point = nullptr;  // the decimal separator, if any
  // The digits as an integer (wrapped beyond 19 digits), how many digits there are, and the
  // power of ten of the last one with the exponent (read up to 9999); LongExponent when the
  // exponent has five digits or more.
  std::uint64_t Digits = 0;
  std::ptrdiff_t DigitCount = 0;
  int Scale = 0;
  bool LongExponent = false;
};

inline RealText ScanReal(const char* at, const char* stop, char decimal) {
  RealText real;
  real.Negative = at < stop && *at == '-';
  if (at < stop && (*at == '-' || *at == '+')) ++at;
  const auto digits = [&] {
    const char* first = at;
    while (at < stop && IsDecimalDigit(*at))
      real.Digits = real.Digits * 10 + std::uint64_t(*at++ - '0');
    return at - first;
  };
  real.DigitCount = digits();
  if (at < stop && *at == decimal) {
    real.Point = at++;
    const std::ptrdiff_t fraction = digits();
    real.DigitCount += fraction;
    real.Scale = -static_cast<int>(fraction);
  }
  if (real.DigitCount == 0) return real;
  if (at < stop && (*at == 'E' || *at == 'e')) {
    ++at;
    const bool below = at < stop && *at == '-';
    if (at < stop && (*at == '-' || *at == '+')) ++at;
    const char* first = at;
    int exponent = 0;
    while (at < stop && IsDecimalDigit(*at)) {
      if (exponent < 10000) exponent = exponent * 10 + (*at - '0');
      ++at;
    }
    if (at == first) return real;
    real.Scale += below ? -exponent : exponent;
    real.LongExponent = at - first > 4;
  }
  real.End = at;
  return real;
}

// Powers of ten that a double holds exactly.
inline constexpr std::array<double, 23> kExactPowers = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of a number scanned, when from_chars reads it in range.
inline bool ScannedValue(const RealText& real, const char* start, char separator, double& value) {
  // At most 19 digits making an integer below 2^53, and a power of ten that a double holds:
  // one rounding, the exact one that from_chars makes of the text.
  if (real.DigitCount <= 19 && !real.LongExponent && real.Digits < (std::uint64_t{1} << 53) &&
      std::abs(real.Scale) < int(kExactPowers.size())) {
    const double whole = static_cast<double>(real.Digits);
    value = real.Scale < 0 ? whole / kExactPowers[-real.Scale] : whole * kExactPowers[real.Scale];
    if (real.Negative) value = -value;
    return true;
  }
  const char* number = *start == '+' ? start + 1 : start;
  char copy[64];
  if (real.Point && separator != '.') {
    if (real.End - number > std::ptrdiff_t(sizeof copy)) return false;
    std::copy(number, real.End, copy);
    copy[real.Point - number] = '.';
    return std::from_chars(copy, copy + (real.End - number), value).ec == std::errc();
  }
  return std::from_chars(number, real.End, value).ec == std::errc();
}

// Reads a value line of a data file at line the quick way, when it is blanks, a number, blanks
// and its line end (CR LF or LF) before stop: sets value as ReadNumberText would and returns
// where the next line starts. Null for a line of any other form, or a number out of range,
// which ReadNumberText then reads whole.
inline const char* ReadValueLine(const char* line, const char* stop, char separator,
                                 double& value) {
  while (line < stop && *line == ' ') ++line;
  const RealText real = ScanReal(line, stop, separator);
  if (!real.End) return nullptr;
  const char* at = real.End;
  while (at < stop && *at == ' ') ++at;
  if (at < stop && *at == '\r') ++at;
  if (at == stop || *at != '\n') return nullptr;
  return ScannedValue(real, line, separator, value) ? at + 1 : nullptr;
}
