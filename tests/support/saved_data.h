#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data/line_file.h"
#include "data/series_data.h"
#include "support/bytes.h"

// Saves a data set as the entry windows do: for a polynomial one, each row is X then Y.
inline void SaveData(const std::string& base, RegressionKind kind,
                     const std::vector<std::vector<std::string>>& rows,
                     const std::string& title = "ESSAI") {
  TSeriesData data;
  data.Kind = kind;
  data.Title = title;
  data.SeriesCount = static_cast<std::int32_t>(rows.size());
  TReportLines lines;
  for (const auto& row : rows) {
    if (kind == rkPolynomial) {
      // The line is added after it is built, so size() + 1 numbers the series from 1.
      PolynomialSeries series =
          BuildPolynomialSeries(static_cast<std::int32_t>(lines.size() + 1), row[0], row[1]);
      for (const std::string& value : series.Values) data.Values.push_back(value);
      lines.push_back(series.Line);
    } else {
      for (const std::string& value : row) data.Values.push_back(value);
      lines.push_back(FormatSeriesLine(static_cast<std::int32_t>(lines.size() + 1), row, 10));
    }
  }
  // Outside polynomial sets the first row gives the width, so there must be one.
  data.VariableCount =
      kind == rkPolynomial ? kPolynomialVariableCount : static_cast<std::int32_t>(rows[0].size());
  SaveNewDataSet(data, lines, base, "");
}

// Saves the coefficient file of a base name, as a calculation leaves it.
inline void SaveCoefficients(const std::string& base,
                             const std::vector<std::string>& coefficients) {
  WriteLines(TFamily{base}.FileName(FileRole::Coefficients), coefficients);
}

// The value texts of a polynomial data file of that many series whose powers take every form
// a file may hold: those the program writes (the 15-digit texts of the power chain), powers
// edited by hand far off it or of the other sign, powers at the edge of what a step count
// holds (127 and 128 steps of the double from the chain, as 17-digit texts), zeros of either
// sign, X whose chain falls into subnormal numbers; with beyond, X whose chain leaves the range
// of a double and values that do not read. Y is mostly a cubic of X.
inline std::vector<std::string> OddPolynomialValues(int series, bool beyond) {
  const auto exact = [](double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return std::string(text);
  };
  // A double count steps from power k (from 2) of the chain of x.
  const auto fromChain = [](double x, int k, std::int64_t count) {
    double power = x;
    for (int i = 2; i <= k; ++i) power *= x;
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(power) +
                                 static_cast<std::uint64_t>(count));
  };
  std::vector<std::string> values;
  for (int s = 0; s < series; ++s) {
    const int form = s % (beyond ? 9 : 7);
    const int k = 2 + s % 9;  // the power a form changes
    double x = 1 + (s % 37) * 0.37 - (s % 3 == 0 ? 9 : 0);
    if (form == 4) x = s % 2 ? -0.0 : 0.0;
    if (form == 5) x = 3e-40;
    if (form == 7) x = 1e200;
    std::vector<std::string> row(kPolynomialVariableCount, "1");
    if (form != 7) row = PolynomialValues(exact(x), x, "", kPolynomialVariableCount);
    row.front() = exact(x);
    row.back() = form == 7 ? "5" : exact(2 + x * (1.5 + x * (-0.8 + x * 0.1)) + s % 5);
    switch (form) {
      case 1:
        row[k - 1] = "1.5";
        row[9] = exact(-fromChain(x, 10, 0));
        break;
      case 2:
        row[k - 1] = exact(fromChain(x, k, 127));
        row[(k + 3) % 9 + 1] = exact(fromChain(x, (k + 3) % 9 + 2, -127));
        break;
      case 3:
        // 128 steps below X^2 would read as the mark of a series kept whole.
        if (s % 2)
          row[k - 1] = exact(fromChain(x, k, 128));
        else
          row[1] = exact(fromChain(x, 2, -128));
        break;
      case 4:
        row[k - 1] = "-0";
        break;
      case 8:
        row[s % kPolynomialVariableCount] = s % 2 ? "x" + std::to_string(s) : "1e400";
        break;
    }
    values.insert(values.end(), row.begin(), row.end());
  }
  return values;
}

// A data file of these value texts, series of 11 values.
inline void WritePolynomialFile(const std::string& path, const std::vector<std::string>& values) {
  std::string bytes;
  for (const std::string& value : values) bytes += value + "\r\n";
  WriteBytes(path, bytes + std::to_string(values.size() / kPolynomialVariableCount) +
                       "\r\n11\r\nTITRE\r\n");
}
