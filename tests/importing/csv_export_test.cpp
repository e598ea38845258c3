/*
 * Runs data sets through import, CSV export and a second import, and compares the bytes of the
 * files each import leaves. The decimal separator is shared state that governs both the reading
 * and the exported text, so the round trip runs under the point and the comma, and is set back to
 * the point afterwards.
 */
#include "data/csv_export.h"

#include <gtest/gtest.h>

#include "data/errors.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "importing/exported_table.h"
#include "support/bytes.h"
#include "support/temp_folder.h"

namespace {

void Import(const std::string& text, const TFamily& family, const ColumnChoice& choice = {}) {
  const ExportedTable table(text, {});
  const ChosenColumns columns = table.Choose(family.Kind, choice);
  WriteImportedDataSet(table, columns, table.Read(family.Kind, columns, true), family, "ESSAI");
}

std::string FamilyBytes(const TFamily& family) {
  std::string bytes;
  // The bar after each file keeps the boundaries visible, so bytes that move from one file to the
  // next cannot compare equal.
  for (FileRole role : {FileRole::Data, FileRole::Display, FileRole::Names})
    bytes += FileBytes(family.FileName(role)) + "|";
  return bytes;
}

// An export read back by import gives the same family, under either regional separator.
TEST(CsvExport, ImportReadsItBackToTheSameFamily) {
  const std::string cars = ReadImportInput(std::string(LAYOUTS) + "/r_write_csv.csv");
  for (char decimal : {'.', ','}) {
    SetDecimalSeparator(decimal);
    TempFolder folder;
    for (const auto& [family, choice] :
         {std::pair{TFamily{"m", rkMultiple}, ColumnChoice{}},
          std::pair{TFamily{"p", rkPolynomial}, ColumnChoice{"mpg", {"wt"}}}}) {
      Import(cars, family, choice);
      ExportCsv(family, family.BaseName + ".csv");
      const TFamily again{family.BaseName + "2", family.Kind};
      // No column choice is needed here, even for the polynomial family: the export writes the X
      // columns first and Y last, which is the order import assumes by default.
      Import(FileBytes(family.BaseName + ".csv"), again);
      EXPECT_EQ(FamilyBytes(again), FamilyBytes(family)) << decimal << family.BaseName;
    }
    EXPECT_EQ(FileBytes("m.csv").substr(0, 30), decimal == ','
                                                    ? "\"wt\";\"hp\";\"mpg\"\r\n2,62;110;21\r\n"
                                                    : "\"wt\",\"hp\",\"mpg\"\r\n2.62,110,21\r\n");
    EXPECT_EQ(FileBytes("p.csv").substr(0, 12),
              decimal == ',' ? "\"wt\";\"mpg\"\r\n" : "\"wt\",\"mpg\"\r\n");
  }
  SetDecimalSeparator('.');
  TempFolder folder;
  // The text has no header line, so the export must supply names of its own: X1, X2 and Y.
  Import("1 2 3\n4 5 6\n7 8 10\n1 1 1\n", {"sans", rkMultiple});
  ExportCsv({"sans", rkMultiple}, "sans.csv");
  EXPECT_EQ(FileBytes("sans.csv").substr(0, 15), "\"X1\",\"X2\",\"Y\"\r\n");
  EXPECT_THROW(ExportCsv({"sans", rkMultiple}, "autre.pyd"), FileCreateError);
  EXPECT_FALSE(FileExists("autre.pyd"));
}

}  // namespace
