#include "data/number_text.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace {

char separator = '.';

}  // namespace

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the syntax of a real number: optional sign, digits with an optional separator,
// optional exponent.
bool IsRealSyntax(std::string_view text, char decimal) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == decimal) {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == text.size();
}

// Whether a number that a double cannot hold lies beyond its range rather than below it:
// the decimal exponent of its first significant digit, counted from its digits and its
// exponent (a long one saturated), tells. The number has '.' as separator.
bool IsBeyondRange(std::string_view number) {
  std::size_t i = number.front() == '-' ? 1 : 0;
  long long magnitude = 0;
  bool significant = false;
  for (; i < number.size() && IsDigit(number[i]); ++i)
    if (significant || number[i] != '0') significant = true, ++magnitude;
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && IsDigit(number[i]); ++i) {
      if (!significant && number[i] == '0')
        --magnitude;
      else
        significant = true;
    }
  }
  if (i < number.size()) {
    ++i;
    const bool negative = number[i] == '-';
    if (number[i] == '-' || number[i] == '+') ++i;
    long long exponent = 0;
    for (; i < number.size(); ++i)
      exponent = std::min(exponent * 10 + (number[i] - '0'), 1'000'000'000'000LL);
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude > 0;
}

}  // namespace

char DecimalSeparator() { return separator; }

void SetDecimalSeparator(char newSeparator) { separator = newSeparator; }

void UseRegionalDecimalSeparator() {
  // Asks the regional settings without leaving the process in that locale.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = previous ? previous : "C";
  if (std::setlocale(LC_NUMERIC, "")) {
    const char* point = std::localeconv()->decimal_point;
    if (point && point[0] && !point[1]) separator = point[0];
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

namespace {

// A value rounded to 15 significant digits: value = ±0.d1d2…d15 × 10^Exponent, Count the
// digits left once the trailing zeros go.
struct FifteenDigits {
  bool Negative = false;
  char Digits[15];
  int Count = 15;
  int Exponent = 0;
};

void DropTrailingZeros(FifteenDigits& rounded) {
  while (rounded.Count > 1 && rounded.Digits[rounded.Count - 1] == '0') --rounded.Count;
}

// The exact rounding of the binary value, which to_chars makes in full.
FifteenDigits PreciseDigits(Extended value) {
  char buffer[64];
  const double narrow = static_cast<double>(value);
  const char* end = (static_cast<Extended>(narrow) == value
                         ? std::to_chars(buffer, buffer + sizeof buffer, narrow,
                                         std::chars_format::scientific, 14)
                         : std::to_chars(buffer, buffer + sizeof buffer, value,
                                         std::chars_format::scientific, 14))
                        .ptr;
  FifteenDigits rounded;
  const char* text = buffer;
  rounded.Negative = *text == '-';
  if (rounded.Negative) ++text;
  rounded.Digits[0] = text[0];
  std::copy_n(text + 2, 14, rounded.Digits + 1);
  const char* e = text + 16;
  std::from_chars(e[1] == '+' ? e + 2 : e + 1, end, rounded.Exponent);
  ++rounded.Exponent;
  DropTrailingZeros(rounded);
  return rounded;
}

// The quick way for a double of magnitude 1E-13 to 1E41: the value scaled by a power of ten
// to 15 digits before the point, in one long double step (exact powers, one rounding of 64
// bits), rounded to an integer. Nothing when the scaled value lies too near a half-way
// point for that rounding to be sure, for the exact way.
std::optional<FifteenDigits> ScaledDigits(double value) {
  static constexpr auto kPowers = [] {
    std::array<long double, 28> powers{1};
    for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 10;
    return powers;
  }();
  const long double magnitude = std::fabs(static_cast<long double>(value));
  // The power of ten of the first digit, or one less, from the power of two.
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  int first = ((static_cast<int>(bits >> 52 & 0x7FF) - 1023) * 1233) >> 12;
  long double scaled = 0;
  for (;;) {
    const int k = 14 - first;
    if (k >= int(kPowers.size()) || -k >= int(kPowers.size())) return std::nullopt;
    scaled = k >= 0 ? magnitude * kPowers[k] : magnitude / kPowers[-k];
    if (scaled < 1e15L) break;
    ++first;
  }
  // Below 1E15, under 2^50: one rounding of 64 bits is 2^-14 at most. Adding 2^63 rounds the
  // scaled value to an integer, which the significand then holds below its top bit (read
  // thus rather than converted, which would change the rounding mode twice).
  static_assert(LDBL_MANT_DIG == 64);
  const long double shifted = scaled + 0x1p63L;
  std::uint64_t significand;
  std::memcpy(&significand, &shifted, sizeof significand);
  std::uint64_t whole = significand - (std::uint64_t{1} << 63);
  if (std::fabs(std::fabs(scaled - (shifted - 0x1p63L)) - 0.5L) <= 0x1p-14L) return std::nullopt;
  if (whole == 1000000000000000ULL) whole /= 10, ++first;
  if (whole < 100000000000000ULL) return std::nullopt;
  FifteenDigits rounded;
  rounded.Negative = value < 0;
  std::to_chars(rounded.Digits, rounded.Digits + 15, whole);
  rounded.Exponent = first + 1;
  DropTrailingZeros(rounded);
  return rounded;
}

FifteenDigits RoundedDigits(Extended value) {
  const double narrow = static_cast<double>(value);
  if (static_cast<Extended>(narrow) == value && std::isnormal(narrow))
    if (const std::optional<FifteenDigits> quick = ScaledDigits(narrow)) return *quick;
  return PreciseDigits(value);
}

}  // namespace

void AppendNumberText(std::string& out, Extended value) {
  Checked(value);
  if (value == 0) return out.push_back('0');
  const FifteenDigits rounded = RoundedDigits(value);
  const char* const digits = rounded.Digits;
  const int count = rounded.Count, exponent = rounded.Exponent;

  char written[64];
  char* at = written;
  if (rounded.Negative) *at++ = '-';
  if (exponent >= -3 && exponent <= 15) {
    if (exponent <= 0) {
      *at++ = '0';
      *at++ = separator;
      at = std::fill_n(at, -exponent, '0');
      at = std::copy_n(digits, count, at);
    } else {
      at = std::copy_n(digits, std::min(count, exponent), at);
      if (count < exponent) at = std::fill_n(at, exponent - count, '0');
      if (count > exponent) {
        *at++ = separator;
        at = std::copy(digits + exponent, digits + count, at);
      }
    }
  } else {
    *at++ = digits[0];
    if (count > 1) {
      *at++ = separator;
      at = std::copy(digits + 1, digits + count, at);
    }
    *at++ = 'E';
    at = std::to_chars(at, written + sizeof written, exponent - 1).ptr;
  }
  out.append(written, at);
}

std::string NumberText(Extended value) {
  std::string out;
  AppendNumberText(out, value);
  return out;
}

NumberReading ReadNumberText(std::string_view text, double& value) {
  return ReadNumberText(text, value, separator);
}

NumberReading ReadNumberText(std::string_view text, double& value, char separator) {
  std::string_view number = Trimmed(text);
  if (!IsRealSyntax(number, separator)) return NumberReading::NotANumber;
  // from_chars reads '.' and no leading '+': hand it that form.
  if (number.front() == '+') number.remove_prefix(1);
  char buffer[64];
  std::string rewritten;
  if (const std::size_t at = number.find(separator);
      separator != '.' && at != std::string_view::npos) {
    char* copy = buffer;
    if (number.size() > sizeof buffer) copy = (rewritten = number).data();
    number.copy(copy, number.size());
    copy[at] = '.';
    number = std::string_view(copy, number.size());
  }
  if (std::from_chars(number.data(), number.data() + number.size(), value).ec ==
      std::errc::result_out_of_range) {
    // Either beyond the range of a double, or so small that it reads as zero.
    if (IsBeyondRange(number)) return NumberReading::BeyondRange;
    value = number.front() == '-' ? -0.0 : 0.0;
  }
  return NumberReading::Read;
}

double ReadNumber(std::string_view text) { return ReadNumber(text, separator); }

double ReadNumber(std::string_view text, char separator) {
  double value = 0;
  switch (ReadNumberText(text, value, separator)) {
    case NumberReading::NotANumber:
      throw ConversionError::Real(std::string(text));
    case NumberReading::BeyondRange:
      throw OverflowError();
    case NumberReading::Read:
      break;
  }
  return value;
}

bool ReadsWithSeparator(std::string_view text, char otherSeparator) {
  return IsRealSyntax(Trimmed(text), otherSeparator);
}

std::int32_t ReadInteger(std::string_view text) {
  std::string_view digits = Trimmed(text);
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    throw ConversionError::Integer(std::string(text));
  return value;
}
