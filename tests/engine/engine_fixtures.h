#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "data/number_text.h"
#include "data/series_data.h"
#include "engine/report.h"
#include "engine/selection.h"

// A multiple data set from rows X1 ... Xn Y, written as number texts.
inline TSeriesData MultipleData(const std::vector<std::vector<double>>& rows) {
  TSeriesData data;
  data.Kind = rkMultiple;
  data.Title = "ESSAI";
  data.SeriesCount = static_cast<std::int32_t>(rows.size());
  data.VariableCount = static_cast<std::int32_t>(rows.front().size());
  for (const auto& row : rows)
    for (double value : row) data.Values.push_back(NumberText(value));
  return data;
}

// The cement data set (13 series, four variables): at F1 = F2 = 2 the selection enters X4, X1,
// X2, then removes X4, which would enter again.
inline const std::vector<std::vector<double>> kCement = {
    {7, 26, 6, 60, 78.5},  {1, 29, 15, 52, 74.3},  {11, 56, 8, 20, 104.3}, {11, 31, 8, 47, 87.6},
    {7, 52, 6, 33, 95.9},  {11, 55, 9, 22, 109.2}, {3, 71, 17, 6, 102.7},  {1, 31, 22, 44, 72.5},
    {2, 54, 18, 22, 93.1}, {21, 47, 4, 26, 115.9}, {1, 40, 23, 34, 83.8},  {11, 66, 9, 12, 113.3},
    {10, 68, 8, 12, 109.4}};

// R's stackloss data set (21 series: air flow, water temperature, acid concentration, stack
// loss).
inline const std::vector<std::vector<double>> kStackloss = {
    {80, 27, 89, 42}, {80, 27, 88, 37}, {75, 25, 90, 37}, {62, 24, 87, 28}, {62, 22, 87, 18},
    {62, 23, 87, 18}, {62, 24, 93, 19}, {62, 24, 93, 20}, {58, 23, 87, 15}, {58, 18, 80, 14},
    {58, 18, 89, 14}, {58, 17, 88, 13}, {58, 18, 82, 11}, {58, 19, 93, 12}, {50, 18, 89, 8},
    {50, 18, 86, 7},  {50, 19, 72, 8},  {50, 19, 79, 8},  {50, 20, 80, 9},  {56, 20, 82, 15},
    {70, 20, 91, 15}};

// Rows of pseudo-random values: (LCG % range) / divisor, the same rows for the same seed.
inline std::vector<std::vector<double>> PseudoRandomRows(int series, int width, unsigned seed,
                                                         unsigned range, double divisor) {
  std::vector<std::vector<double>> rows(series);
  for (auto& row : rows)
    for (int j = 0; j < width; ++j)
      row.push_back((seed = seed * 1103515245u + 12345u) % range / divisor);
  return rows;
}

// A polynomial data set from (X, Y) pairs, with the powers as the entry window stores them.
inline TSeriesData PolynomialData(const std::vector<std::pair<double, double>>& pairs) {
  TSeriesData data;
  data.Kind = rkPolynomial;
  data.SeriesCount = static_cast<std::int32_t>(pairs.size());
  data.VariableCount = 11;
  for (const auto& [x, y] : pairs) {
    PolynomialSeries series = BuildPolynomialSeries(1, NumberText(x), NumberText(y));
    for (const std::string& value : series.Values) data.Values.push_back(value);
  }
  return data;
}

// Hooks that record the boxes the selection shows.
struct RecordingHooks {
  std::vector<std::string> Informations;
  SelectionHooks Hooks(RegressionKind kind) {
    return {kind, [this](const std::string& text) { Informations.push_back(text); }};
  }
};

// The members of the last step block of a report: the numbers of its " X(" lines.
inline std::vector<int> LastStepMembers(const TReportLines& report) {
  std::vector<int> members;
  for (std::string_view line : report) {
    if (line.rfind(" Pas N° : ", 0) == 0) members.clear();
    if (line.rfind(" X(", 0) == 0) members.push_back(std::stoi(std::string(line.substr(3))));
  }
  return members;
}
