#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/series_data.h"

// Saves a polynomial data set titled ESSAI, of these X and Y texts, as the entry window does.
inline void SaveData(const std::string& base,
                     const std::vector<std::pair<std::string, std::string>>& xy) {
  TSeriesData data;
  data.Title = "ESSAI";
  data.SeriesCount = static_cast<std::int32_t>(xy.size());
  data.VariableCount = kPolynomialVariableCount;
  TReportLines lines;
  for (const auto& [x, y] : xy) {
    PolynomialSeries series =
        BuildPolynomialSeries(static_cast<std::int32_t>(lines.size() + 1), x, y);
    for (const std::string& value : series.Values) data.Values.push_back(value);
    lines.push_back(series.Line);
  }
  SaveNewDataSet(data, lines, base, "");
}
