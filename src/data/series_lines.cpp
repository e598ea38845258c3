/*
 * Reads and rewrites the series number in a line's first three characters, finds where the series
 * begin, and passes polynomial series on to PolynomialValues.
 */
#include "data/series_lines.h"

#include <algorithm>

#include "data/number_text.h"
#include "data/series_data.h"

std::optional<std::int32_t> LineSeriesNumber(std::string_view line) {
  std::string_view field = line.substr(0, 3);
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  std::string_view digits = field;
  // The sign is skipped only for the digit check; ReadInteger still gets it. " 12" gives 12, but
  // "12 " gives none, since a trailing blank is no digit.
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (const char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  return ReadInteger(field);
}

std::string RenumberedLine(std::string_view line) {
  const std::optional<std::int32_t> number = LineSeriesNumber(line);
  if (!number) return std::string(line);
  std::string renumbered;
  AppendRightAligned(renumbered, IntegerText(*number - 1), 3);
  // The min keeps substr from throwing on a line shorter than three characters.
  renumbered.append(line.substr(std::min<std::size_t>(3, line.size())));
  return renumbered;
}

std::optional<std::size_t> FirstSeriesLine(const std::vector<std::string>& lines) {
  // An empty result never equals 1, so unnumbered lines are passed over.
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (LineSeriesNumber(lines[i]) == 1) return i;
  return std::nullopt;
}

std::vector<std::string> PolynomialSeriesValues(double x, double y, std::int32_t variableCount) {
  return PolynomialValues(NumberText(x), x, NumberText(y), variableCount);
}
