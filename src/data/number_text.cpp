#include "data/number_text.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <limits>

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

void AppendNumberText(std::string& out, Extended value) {
  Checked(value);
  if (value == 0) return out.push_back('0');
  // d.dddddddddddddde±X: the value rounded to 15 significant digits. The double form is
  // the fast one; it serves whenever the value is a double.
  char buffer[64];
  const double narrow = static_cast<double>(value);
  const char* end = (static_cast<Extended>(narrow) == value
                         ? std::to_chars(buffer, buffer + sizeof buffer, narrow,
                                         std::chars_format::scientific, 14)
                         : std::to_chars(buffer, buffer + sizeof buffer, value,
                                         std::chars_format::scientific, 14))
                        .ptr;
  const char* text = buffer;
  const bool negative = *text == '-';
  if (negative) ++text;
  char digits[15];
  digits[0] = text[0];
  std::copy_n(text + 2, 14, digits + 1);
  const char* e = text + 16;
  int exponent = 0;
  std::from_chars(e[1] == '+' ? e + 2 : e + 1, end, exponent);
  ++exponent;
  int count = 15;
  while (count > 1 && digits[count - 1] == '0') --count;

  char written[64];
  char* at = written;
  if (negative) *at++ = '-';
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
