#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/checked.h"

// The decimal separator used for every number written or read. It is taken once from the
// user's regional settings at start-up; tests and the command line set it explicitly.
char DecimalSeparator();
void SetDecimalSeparator(char separator);
void UseRegionalDecimalSeparator();

// The text of a real number: at most 15 significant digits, fixed notation for
// 0.0001 <= |x| < 1E15, exponent notation (1E-5, 2E20) otherwise.
std::string NumberText(Extended value);
// Appends NumberText(value) to out.
void AppendNumberText(std::string& out, Extended value);

// Room enough for the text of any double: a sign, fifteen digits, the separator and "E-324".
constexpr std::size_t kNumberTextRoom = 32;
// Writes NumberText(value) at out, which has room for kNumberTextRoom bytes, and returns the
// end of the text: the text AppendNumberText gives, without a string, for the millions of
// numbers an import writes. Throws as AppendNumberText does.
char* WriteNumberText(char* out, double value);

// The text without the blanks and control characters at both ends.
std::string_view Trimmed(std::string_view text);

// Reads a real number: optional sign, digits with an optional decimal separator, optional
// exponent; blanks at both ends ignored. Throws ConversionError, or OverflowError when the
// value lies beyond the range of a double.
double ReadNumber(std::string_view text);

// ReadNumber without exceptions: value is set only when the text reads.
enum class NumberReading { Read, NotANumber, BeyondRange };
NumberReading ReadNumberText(std::string_view text, double& value);

// Both with a decimal separator of their own, for texts from outside the system.
double ReadNumber(std::string_view text, char separator);
NumberReading ReadNumberText(std::string_view text, double& value, char separator);

// What ReadNumberText(text, value, separator) returns, without the value: told by the syntax
// alone where it can, for checking millions of values from outside the system.
NumberReading CheckNumberText(std::string_view text, char separator);

// Whether the text has the syntax of a real number written with that decimal separator.
bool ReadsWithSeparator(std::string_view text, char otherSeparator);

// Reads a count: optional sign and decimal digits, blanks at both ends ignored.
std::int32_t ReadInteger(std::string_view text);

// The integer in decimal, with no leading blanks or zeros.
inline std::string IntegerText(long long value) { return std::to_string(value); }
