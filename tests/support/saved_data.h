#pragma once

#include <string>
#include <vector>

#include "data/line_file.h"
#include "data/series_data.h"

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
      PolynomialSeries series =
          BuildPolynomialSeries(static_cast<std::int32_t>(lines.size() + 1), row[0], row[1]);
      for (const std::string& value : series.Values) data.Values.push_back(value);
      lines.push_back(series.Line);
    } else {
      for (const std::string& value : row) data.Values.push_back(value);
      lines.push_back(FormatSeriesLine(static_cast<std::int32_t>(lines.size() + 1), row, 10));
    }
  }
  data.VariableCount =
      kind == rkPolynomial ? kPolynomialVariableCount : static_cast<std::int32_t>(rows[0].size());
  SaveNewDataSet(data, lines, base, "");
}

// Saves the coefficient file of a base name, as a calculation leaves it.
inline void SaveCoefficients(const std::string& base,
                             const std::vector<std::string>& coefficients) {
  WriteLines(TFamily{base}.FileName(FileRole::Coefficients), coefficients);
}
