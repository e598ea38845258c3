#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Series lines of a display file as the line editing reads and rewrites them: each starts
// with its series number right-aligned in three characters, so that at most 999 series
// can be edited.
constexpr std::int32_t kMaxEditedSeries = 999;

// The series number held by the first three characters of a line: blanks, then an
// optional sign and digits up to the third character. None when they hold anything else.
std::optional<std::int32_t> LineSeriesNumber(std::string_view line);

// The line with its series number lowered by one, right-aligned in three characters; a
// line that holds no series number is returned as it is.
std::string RenumberedLine(std::string_view line);

// The first series line of a display file: the first line after the title whose series
// number is 1.
std::optional<std::size_t> FirstSeriesLine(const std::vector<std::string>& lines);

// The data lines of one polynomial series of variableCount values: X, then each power the
// previous one times X up to X^(variableCount - 1), then Y, all as number texts.
// Throws OverflowError when a power leaves the range of a double.
std::vector<std::string> PolynomialSeriesValues(double x, double y, std::int32_t variableCount);
