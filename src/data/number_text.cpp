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
bool IsRealSyntax(std::string_view text, char separator) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == separator) {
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

std::string NumberText(Extended value) {
  Checked(value);
  if (value == 0) return "0";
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
  std::string_view text(buffer, end - buffer);
  bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::string digits;
  digits += text[0];
  digits.append(text.substr(2, 14));
  int exponent = 0;
  const std::size_t e = text.find('e');
  const std::size_t sign = text[e + 1] == '+' ? e + 2 : e + 1;
  std::from_chars(text.data() + sign, text.data() + text.size(), exponent);
  ++exponent;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  const int count = static_cast<int>(digits.size());
  if (exponent >= -3 && exponent <= 15) {
    if (exponent <= 0) {
      out += '0';
      out += separator;
      out.append(-exponent, '0');
      out += digits;
    } else {
      out += digits.substr(0, std::min(count, exponent));
      if (count < exponent) out.append(exponent - count, '0');
      if (count > exponent) out += separator + digits.substr(exponent);
    }
  } else {
    out += digits[0];
    if (count > 1) out += separator + digits.substr(1);
    out += 'E' + std::to_string(exponent - 1);
  }
  return out;
}

double ReadNumber(std::string_view text) { return ReadNumber(text, separator); }

double ReadNumber(std::string_view text, char separator) {
  std::string_view number = Trimmed(text);
  if (!IsRealSyntax(number, separator)) throw ConversionError::Real(std::string(text));
  // from_chars reads '.' and no leading '+': hand it that form.
  std::string rewritten;
  if (number.front() == '+') number.remove_prefix(1);
  if (separator != '.' && number.find(separator) != std::string_view::npos) {
    rewritten = number;
    rewritten[rewritten.find(separator)] = '.';
    number = rewritten;
  }
  double value = 0;
  if (std::from_chars(number.data(), number.data() + number.size(), value).ec ==
      std::errc::result_out_of_range) {
    // Either beyond the range of a double, or so small that it reads as zero.
    if (IsBeyondRange(number)) throw OverflowError();
    return number.front() == '-' ? -0.0 : 0.0;
  }
  return value;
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
