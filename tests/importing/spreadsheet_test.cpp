/*
 * Checks that a workbook sheet gives the same family as the CSV of the same data, and that what
 * cannot be read is refused with an exact message. SheetTable turns a sheet into text, which then
 * takes the same path as a CSV: ExportedTable, choice of columns, writing, loading. The workbooks
 * are made afresh by a script before each test.
 */
#include "importing/spreadsheet.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "data/errors.h"
#include "data/number_text.h"
#include "data/variable_names.h"
#include "support/temp_folder.h"

namespace {

// The workbooks that make_spreadsheets.py writes with the Debian writers of both formats.
class SpreadsheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    const std::string command = std::string("/usr/bin/python3 ") + SPREADSHEET_MAKER + " . 2>&1";
    // A fatal failure in SetUp keeps the test body from running without its workbooks.
    ASSERT_EQ(std::system(command.c_str()), 0) << "scripts/install-deps installs python3-openpyxl "
                                                  "and python3-odf";
  }

  // The family a sheet imports to, by default columns, incomplete rows skipped.
  static TSeriesData Import(const std::string& text, const TableOptions& options,
                            const std::string& base) {
    const ExportedTable table(text, options);
    const ChosenColumns columns = table.Choose(rkMultiple, {});
    WriteImportedDataSet(table, columns, table.Read(rkMultiple, columns, true), {base, rkMultiple},
                         "");
    return LoadDataFile(base + ".mud", rkMultiple);
  }

  // Gives the message of the refusal, or an empty string when the work succeeds; an exception of
  // another type passes through and fails the test.
  static std::string Refusal(const std::function<void()>& work) {
    try {
      work();
    } catch (const RegressionsError& error) {
      return error.what();
    }
    return "";
  }

  // Built before SetUp runs, so the folder is ready when the script writes to the current one.
  TempFolder folder_;
};

TEST_F(SpreadsheetTest, ASheetReadsToTheFamilyOfItsCsv) {
  const TSeriesData csv =
      Import(ReadImportInput(std::string(LAYOUTS) + "/r_write_csv.csv"), {}, "csv");
  for (const std::string file : {"cars.xlsx", "cars.ods"}) {
    EXPECT_EQ(SheetNames(file), (std::vector<std::string>{"Notes", "Voitures", "Calcul"}));
    // A sheet is named by its title or by its position counted from 1: Voitures is the second of
    // three.
    for (const std::string sheet : {"Voitures", "2"}) {
      const std::string text = SheetTable(file, sheet);
      // The text of a sheet has its own separators, given here so that they are not guessed from
      // the cells.
      const TSeriesData data = Import(text, {kSheetFields, kSheetDecimal, {}}, "sheet");
      ASSERT_EQ(data.SeriesCount, csv.SeriesCount) << file;
      ASSERT_EQ(data.VariableCount, csv.VariableCount) << file;
      for (std::int32_t s = 0; s < csv.SeriesCount; ++s)
        for (std::int32_t j = 0; j < csv.VariableCount; ++j)
          EXPECT_EQ(data.Number(s, j), csv.Number(s, j)) << file << " " << s << " " << j;
      EXPECT_EQ(LoadVariableNames({"sheet", rkMultiple}, 2).X,
                (std::vector<std::string>{"wt", "hp"}));
      // The dates are texts: left out, and refused by name when chosen.
      const ExportedTable table(text, {kSheetFields, kSheetDecimal, {}});
      // Y is left to the default and the column of dates is asked for as X. The message details
      // the first bad row and counts the other five.
      EXPECT_EQ(Refusal([&] {
                  table.Read(rkMultiple, table.Choose(rkMultiple, {{}, {"jour"}}), true);
                }),
                "Ligne 2, colonne 1 (jour) : '2024-06-01' : une date n'est pas une valeur … et 5 "
                "autres lignes");
    }
  }
}

TEST_F(SpreadsheetTest, AFormulaWithoutItsValueOrAMissingSheetIsRefused) {
  EXPECT_EQ(Refusal([] { SheetTable("cars.xlsx", "Calcul"); }),
            "Le fichier \"cars.xlsx\", feuille « Calcul », cellule B2 : formule sans valeur "
            "calculée (ouvrir le classeur dans le tableur, l'enregistrer, puis l'importer)");
  // The value a formula keeps is read.
  EXPECT_EQ(SheetTable("cars.ods", "Calcul"), "x\ty\n1\t2\n");
  // The workbook has three sheets, so 4 is neither a title nor a position.
  EXPECT_EQ(Refusal([] { SheetTable("cars.ods", "4"); }),
            "Le classeur \"cars.ods\" n'a pas de feuille « 4 » : ses feuilles sont « Notes », "
            "« Voitures », « Calcul »");
  // A CSV under a workbook's extension: the name is accepted, the content is not. Just the start
  // of the message is compared.
  std::filesystem::copy_file(LAYOUTS "/r_write_csv.csv", "faux.xlsx");
  EXPECT_EQ(Refusal([] {
              SheetNames("faux.xlsx");
            }).rfind("Impossible d'ouvrir le fichier \"faux.xlsx\"", 0),
            0u);
}

}  // namespace
