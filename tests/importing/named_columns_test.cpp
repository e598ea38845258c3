/*
 * Checks that the headers of imported columns become the variable names of a family, from the
 * choice of columns to the names file read back. Import runs the whole path on a text: table,
 * chosen columns, rows, files.
 */
#include <gtest/gtest.h>

#include "data/line_file.h"
#include "data/number_text.h"
#include "data/variable_names.h"
#include "importing/exported_table.h"
#include "support/bytes.h"
#include "support/temp_folder.h"

namespace {

// An empty choice leaves the columns to the table's defaults. Incomplete rows are not skipped, so
// the texts given here must be complete.
void Import(const std::string& text, const TFamily& family, const ColumnChoice& choice = {}) {
  const ExportedTable table(text, {});
  const ChosenColumns columns = table.Choose(family.Kind, choice);
  WriteImportedDataSet(table, columns, table.Read(family.Kind, columns, false), family, "");
}

const std::string kCars = "wt,hp,mpg\n2.62,110,21\n2.875,110,21\n2.32,93,22.8\n3.215,110,21.4\n";

TEST(NamedColumns, TheChosenColumnsKeepTheirHeaderNamesInTheFamily) {
  SetDecimalSeparator('.');
  TempFolder folder;
  const TFamily cars{"cars", rkMultiple};
  // Y is given first, then the X in the order wanted; the file lists the X in that order and Y
  // last.
  Import(kCars, cars, {"wt", {"mpg", "hp"}});
  EXPECT_EQ(FileBytes("cars.mun"), "mpg\r\nhp\r\nwt\r\n");
  const TVariableNames names = LoadVariableNames(cars, 2);
  EXPECT_EQ(names.X, (std::vector<std::string>{"mpg", "hp"}));
  EXPECT_EQ(names.Y, "wt");
  EXPECT_EQ(names.XName(5), "");
  // A file that does not fit the data set names nothing.
  EXPECT_TRUE(LoadVariableNames(cars, 3).Empty());

  const TFamily power{"power", rkPolynomial};
  Import(kCars, power, {"mpg", {"hp"}});
  EXPECT_EQ(LoadVariableNames(power, 1).X, std::vector<std::string>{"hp"});
  EXPECT_EQ(FamilyByExtension("power.pyn")->Role, FileRole::Names);
}

TEST(NamedColumns, ASetWithoutNamesReplacesTheNamesOfTheFamilyBeforeIt) {
  SetDecimalSeparator('.');
  TempFolder folder;
  const TFamily cars{"cars", rkMultiple};
  Import(kCars, cars);
  ASSERT_TRUE(FileExists("cars.mun"));
  // No header here, so the old names file must go, or it would label the new columns.
  Import("1 2 3\n4 5 6\n7 8 10\n1 1 1\n", cars);
  EXPECT_FALSE(FileExists("cars.mun"));
  EXPECT_TRUE(LoadVariableNames(cars, 2).Empty());
}

TEST(NamedColumns, ANameIsKeptAsTheFamilysFilesCanHoldIt) {
  EXPECT_EQ(KeptVariableName("  poids (t) "), "poids (t)");
  EXPECT_EQ(KeptVariableName("été\tmoyen"), "étémoyen");
  EXPECT_EQ(KeptVariableName("温度"), "");
  // The limit is 40 characters, not bytes: each é takes two bytes in UTF-8, so 80 bytes are kept.
  std::string long_, kept;
  for (int k = 0; k < 50; ++k) long_ += k < 40 ? "é" : "x";
  for (int k = 0; k < 40; ++k) kept += "é";
  EXPECT_EQ(KeptVariableName(long_), kept);
}

}  // namespace
