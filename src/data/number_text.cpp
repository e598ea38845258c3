#include "data/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "data/real_syntax.h"

namespace {

char separator = '.';

}  // namespace

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

namespace {

bool IsRealSyntax(std::string_view text, char decimal) {
  const char* const end = text.data() + text.size();
  const char* const number = ScanReal(text.data(), end, decimal).End;
  return number != nullptr && number == end;
}

// Whether a number that a double cannot hold lies beyond its range rather than below it:
// the decimal exponent of its first significant digit, counted from its digits and its
// exponent (a long one saturated), tells. The number has '.' as separator.
bool IsBeyondRange(std::string_view number) {
  std::size_t i = number.front() == '-' ? 1 : 0;
  long long magnitude = 0;
  bool significant = false;
  for (; i < number.size() && IsDecimalDigit(number[i]); ++i)
    if (significant || number[i] != '0') significant = true, ++magnitude;
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && IsDecimalDigit(number[i]); ++i) {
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

std::string NumberText(Extended value) {
  std::string out;
  AppendNumberText(out, value);
  return out;
}

namespace {

// How many of the fifteen digits stand before the zeros that end them (the first is not '0').
// Eight digits at a time on a little-endian machine: a byte ORed with its low seven bits
// plus 0x7F has its high bit set when it is not zero.
int SignificantDigits(const char* digits) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kZeros = 0x3030303030303030, kLow = 0x7F7F7F7F7F7F7F7F;
    auto notZero = [](std::uint64_t word) {
      word ^= kZeros;
      return (((word & kLow) + kLow) | word) & ~kLow;
    };
    std::uint64_t first, second;
    std::memcpy(&first, digits, 8);
    std::memcpy(&second, digits + 8, 8);
    if (const std::uint64_t last = notZero(second)) return 8 + std::bit_width(last) / 8;
    return std::bit_width(notZero(first)) / 8;
  }
  int count = 15;
  while (count > 1 && digits[count - 1] == '0') --count;
  return count;
}

// Writes the text of a number whose fifteen significant digits, rounded, are digits (followed by
// zeros to the 32nd byte), the first standing for 10^(exponent - 1), in the house layout: fixed
// notation from 1E-4 to below 1E15, exponent notation otherwise, without the trailing zeros of the
// digits. The digits are copied by fixed lengths, without a loop: up to 32 bytes from at are
// written, past the text too.
char* LayOutNumber(char* at, bool negative, const char* digits, int exponent) {
  const int count = SignificantDigits(digits);
  if (negative) *at++ = '-';
  if (exponent >= -3 && exponent <= 15) {
    if (exponent <= 0) {
      std::memcpy(at, "0.000", 5);
      at[1] = separator;
      at += 2 - exponent;
      std::memcpy(at, digits, 16);
      return at + count;
    }
    // The integer part, the zeros past the digits included.
    std::memcpy(at, digits, 16);
    at += exponent;
    if (count <= exponent) return at;
    *at++ = separator;
    std::memcpy(at, digits + exponent, 16);
    return at + (count - exponent);
  }
  at[0] = digits[0];
  at[1] = separator;
  std::memcpy(at + 2, digits + 1, 16);
  at += count > 1 ? count + 1 : 1;
  *at++ = 'E';
  return std::to_chars(at, at + 8, exponent - 1).ptr;
}

using Wide = unsigned __int128;

constexpr std::uint64_t kTenTo14 = 100'000'000'000'000;
constexpr std::uint64_t kTenTo15 = 10 * kTenTo14;

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr auto kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  powers[0] = 1;
  for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 10;
  return powers;
}();
constexpr int kPowerCount = static_cast<int>(kPowersOfTen.size());

// 10^k as doubles, from 10^kFirstTenth.
constexpr int kFirstTenth = -8;
constexpr std::array<double, 46> kTenths = {
    1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23,
    1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37};

int BitWidth(Wide value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  return high ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(value));
}

// mantissa × 2^binary × 10^scale as quotient and remainder of its integer division, the
// denominator given too; false where they do not fit 128 bits.
bool Scaled(std::uint64_t mantissa, int binary, int scale, Wide& quotient, Wide& remainder,
            Wide& denominator) {
  if (scale >= kPowerCount || -scale >= kPowerCount) return false;
  if (binary < 0 && scale >= 0 && binary > -128) {
    // The usual case, a number from 1E-5 to 1E15: a power of two divides.
    const Wide numerator = Wide{mantissa} * kPowersOfTen[scale];
    quotient = numerator >> -binary;
    remainder = numerator - (quotient << -binary);
    denominator = Wide{1} << -binary;
    return true;
  }
  Wide numerator = mantissa;
  denominator = 1;
  if (scale >= 0)
    numerator *= kPowersOfTen[scale];
  else
    denominator = kPowersOfTen[-scale];
  if (binary >= 0) {
    if (BitWidth(numerator) + binary > 127) return false;
    numerator <<= binary;
  } else {
    if (BitWidth(denominator) - binary > 127) return false;
    denominator <<= -binary;
  }
  quotient = numerator / denominator;
  remainder = numerator % denominator;
  return true;
}

// The fifteen significant digits of a positive normal double, rounded half to even as
// to_chars rounds them, as an integer from 10^14 to 10^15 - 1, and the decimal exponent of the
// first: magnitude rounded is digits × 10^(exponent - 14). Exact in 128-bit integers:
// magnitude × 10^(14 - exponent) as a fraction whose quotient gives the digits and whose
// remainder the rounding. False where that fraction does not fit, which to_chars is left.
bool ExactDigits(double magnitude, std::uint64_t& digits, int& exponent) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0) return false;
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  const int binary = biased - 1075;  // magnitude = mantissa × 2^binary
  // floor(log10(2^(binary + 52))), or one less; then the powers of ten as doubles tell, but
  // for a magnitude so close to one that the digits must.
  exponent = ((binary + 52) * 1233) >> 12;
  if (exponent >= kFirstTenth && exponent + 1 - kFirstTenth < static_cast<int>(kTenths.size()))
    exponent += magnitude >= kTenths[exponent + 1 - kFirstTenth];
  for (int attempt = 0; attempt < 3; ++attempt) {
    Wide quotient, remainder, denominator;
    if (!Scaled(mantissa, binary, 14 - exponent, quotient, remainder, denominator)) return false;
    if (quotient >= kTenTo15) {
      ++exponent;
      continue;
    }
    if (quotient < kTenTo14) {
      --exponent;
      continue;
    }
    digits = static_cast<std::uint64_t>(quotient);
    const Wide twice = remainder << 1;
    digits += twice > denominator || (twice == denominator && (digits & 1));
    if (digits == kTenTo15) {
      digits = kTenTo14;
      ++exponent;
    }
    return true;
  }
  return false;
}

// The text of what the quick way does not take (a long double, a subnormal, a far exponent)
// from the fifteen digits that to_chars rounds exactly in full.
char* WritePreciseText(char* out, Extended value) {
  char buffer[64];
  const Extended magnitude = std::fabs(value);
  const auto narrow = static_cast<double>(magnitude);
  const char* end = (static_cast<Extended>(narrow) == magnitude
                         ? std::to_chars(buffer, buffer + sizeof buffer, narrow,
                                         std::chars_format::scientific, 14)
                         : std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                         std::chars_format::scientific, 14))
                        .ptr;
  // d.dddddddddddddde±X
  char digits[32];
  std::memset(digits, '0', sizeof digits);
  digits[0] = buffer[0];
  std::memcpy(digits + 1, buffer + 2, 14);
  int exponent = 0;
  std::from_chars(buffer[17] == '+' ? buffer + 18 : buffer + 17, end, exponent);
  return LayOutNumber(out, value < 0, digits, exponent + 1);
}

}  // namespace

void AppendNumberText(std::string& out, Extended value) {
  Checked(value);
  char text[kNumberTextRoom];
  const auto narrow = static_cast<double>(value);
  const char* end = static_cast<Extended>(narrow) == value ? WriteNumberText(text, narrow)
                                                           : WritePreciseText(text, value);
  out.append(text, static_cast<std::size_t>(end - text));
}

char* WriteNumberText(char* out, double value) {
  if (std::isnan(value)) throw InvalidOperationError();
  if (std::isinf(value)) throw OverflowError();
  if (value == 0) {
    *out = '0';
    return out + 1;
  }
  std::uint64_t rounded;
  int exponent;
  if (!ExactDigits(std::fabs(value), rounded, exponent)) return WritePreciseText(out, value);
  // Four digits at a time, two by two, each group apart from the others.
  char digits[32];
  std::memset(digits + 15, '0', sizeof digits - 15);
  auto four = [&digits](int at, std::uint32_t group) {
    std::memcpy(digits + at, kDigitPairs + 2 * (group / 100), 2);
    std::memcpy(digits + at + 2, kDigitPairs + 2 * (group % 100), 2);
  };
  const auto high = static_cast<std::uint32_t>(rounded / 100'000'000);  // seven digits
  const auto low = static_cast<std::uint32_t>(rounded % 100'000'000);   // eight digits
  four(11, low % 10'000);
  four(7, low / 10'000);
  four(3, high % 10'000);
  const std::uint32_t top = high / 10'000;
  digits[0] = static_cast<char>('0' + top / 100);
  std::memcpy(digits + 1, kDigitPairs + 2 * (top % 100), 2);
  return LayOutNumber(out, value < 0, digits, exponent + 1);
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

NumberReading CheckNumberText(std::string_view text, char separator) {
  const std::string_view number = Trimmed(text);
  if (!IsRealSyntax(number, separator)) return NumberReading::NotANumber;
  // Without an exponent, fewer than 309 digits before the separator make less than 1E308.
  auto exponent = [](char c) { return c == 'e' || c == 'E'; };
  const auto point = std::find_if(number.begin(), number.end(),
                                  [&](char c) { return c == separator || exponent(c); });
  if (point - number.begin() < 309 && std::none_of(point, number.end(), exponent))
    return NumberReading::Read;
  double value = 0;
  return ReadNumberText(number, value, separator);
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
