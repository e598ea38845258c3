/*
 * Checks that numbers too long for their fields stay separated by blanks, first in the display
 * file an import writes, then in the report lines of EcritValeursY. Lines are cut into words at
 * blanks and compared with the numbers expected, so two values run together would show up as one
 * wrong word.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "data/line_file.h"
#include "data/number_text.h"
#include "engine/report.h"
#include "importing/exported_table.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> Words(std::string_view line) {
  std::istringstream in{std::string(line)};
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Values of 17 characters and more, of both signs, fill their fields: each still stands
// apart from the one before it, and values that fit keep the described columns.
TEST(DisplayTable, LongValuesNeverRunTogether) {
  SetDecimalSeparator('.');
  TempFolder folder;
  const std::vector<std::vector<std::string>> rows = {
      {"-0.702374035958201", "0.234124678652734", "-1234567.89012345"},
      {"-0.855539952244604", "-0.174341569207019", "12345678.9012345"},
      {"0.1", "-12345678.9012345", "2"},
      {"3", "4", "5"}};
  std::string text;
  for (const std::vector<std::string>& row : rows)
    text += row[0] + ";" + row[1] + ";" + row[2] + "\n";
  const ExportedTable table(text, {});
  for (RegressionKind kind : {rkMultiple, rkPolynomial}) {
    const TFamily family{"t", kind};
    // The polynomial family takes a single X, so it uses column 1 as X and column 2 as Y and
    // leaves the third column out.
    const ColumnChoice choice = kind == rkMultiple ? ColumnChoice{} : ColumnChoice{"2", {"1"}};
    const ChosenColumns columns = table.Choose(kind, choice);
    WriteImportedDataSet(table, columns, table.Read(kind, columns, false), family, "");
    const TextList display = ReadLines(family.FileName(FileRole::Display));
    for (std::size_t s = 0; s < rows.size(); ++s) {
      std::vector<std::string> expected = {std::to_string(s + 1)};
      // A multiple family shows the text as it was read, whereas a polynomial one shows the number
      // read and formatted again, so the expected words differ by kind.
      for (std::size_t column :
           kind == rkMultiple ? std::vector<std::size_t>{0, 1, 2} : std::vector<std::size_t>{0, 1})
        expected.push_back(kind == rkMultiple ? rows[s][column]
                                              : NumberText(ReadNumber(rows[s][column])));
      // Six heading lines come before the first row, so row s stands at index 6 + s.
      EXPECT_EQ(Words(display[6 + s]), expected) << display[6 + s];
    }
    if (kind == rkMultiple) {
      // The short row fixes the exact layout: the row number takes three characters and each value
      // is set right in ten, here nine blanks and one digit.
      EXPECT_EQ(display[9], "  4" + std::string(9, ' ') + "3" + std::string(9, ' ') + "4" +
                                std::string(9, ' ') + "5");
    }
  }

  // Values holds the series one after another, X then Y: the first is 1 and -0.702374035958201.
  // Only Coef[0] is set, so the expected estimate is that constant, and the last word is Y minus
  // the estimate, about 0.153.
  TSeriesData data;
  data.Kind = rkMultiple;
  data.VariableCount = 2;
  data.SeriesCount = 2;
  data.Values = TextList{"1", "-0.702374035958201", "2", "-12345678.9012345"};
  TEtatCalcul state;
  state.Coef[0] = -0.855539952244604;
  TReportLines report;
  EcritValeursY(report, state, data);
  EXPECT_EQ(Words(report[3]),
            (std::vector<std::string>{"1", "-0.702374035958201", "-0.855539952244604",
                                      NumberText(-0.702374035958201 + 0.855539952244604)}));
  EXPECT_EQ(Words(report[4])[1], "-12345678.9012345");
}

}  // namespace
