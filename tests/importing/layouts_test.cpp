#include <gtest/gtest.h>

#include "data/errors.h"
#include "data/number_text.h"
#include "data/variable_names.h"
#include "importing/exported_table.h"
#include "support/bytes.h"
#include "support/temp_folder.h"

namespace {

const std::string kLayouts = LAYOUTS;

// The six cars of the fixtures, wt hp mpg, the third missing its wt.
const std::vector<std::vector<double>> kCars = {
    {2.62, 110, 21}, {2.875, 110, 21}, {3.215, 110, 21.4}, {3.44, 175, 18.7}, {3.46, 105, 18.1}};

struct Layout {
  std::string file;
  std::string format;   // how the reading says it read the file
  std::string columns;  // which columns it took, and those it left out
};

class LayoutsTest : public ::testing::TestWithParam<Layout> {
 protected:
  void SetUp() override { SetDecimalSeparator('.'); }
};

// Every layout gives the same family: the five complete cars, X wt and hp, Y mpg, and their
// names; the reading says how it read the file and which columns it left out.
TEST_P(LayoutsTest, ImportsTheColumnsTheUserMeans) {
  const Layout& layout = GetParam();
  const ExportedTable table(ReadImportInput(kLayouts + "/" + layout.file), {});
  EXPECT_EQ(FormatDescription(table.Format()), layout.format);
  const ChosenColumns columns = table.Choose(rkMultiple, {});
  EXPECT_EQ(table.ColumnsDescription(columns), layout.columns);
  const TableRows rows = table.Read(rkMultiple, columns, true);
  EXPECT_EQ(SkippedRowsText(rows), "1 ligne incomplète ignorée : ligne 4");

  TempFolder folder;
  const TFamily family{"cars", rkMultiple};
  WriteImportedDataSet(table, columns, rows, family, "");
  const TSeriesData data = LoadDataFile("cars.mud", rkMultiple);
  ASSERT_EQ(data.SeriesCount, 5);
  ASSERT_EQ(data.VariableCount, 3);
  for (std::int32_t s = 0; s < 5; ++s)
    for (std::int32_t j = 0; j < 3; ++j) EXPECT_EQ(data.Number(s, j), kCars[s][j]) << s << j;
  const TVariableNames names = LoadVariableNames(family, 2);
  EXPECT_EQ(names.X, (std::vector<std::string>{"wt", "hp"}));
  EXPECT_EQ(names.Y, "mpg");
}

const std::string kLeftOutNames = " ; colonne 1 (sans nom) : noms de lignes, ignorée";
const std::string kTaken = "X : colonne 2 (wt), colonne 3 (hp) ; Y : colonne 4 (mpg)";

INSTANTIATE_TEST_SUITE_P(
    RealLayouts, LayoutsTest,
    testing::Values(
        Layout{"r_write_csv.csv",
               "Champs séparés par des virgules, séparateur décimal « . », ligne d'en-tête",
               kTaken + kLeftOutNames},
        Layout{"r_write_csv2.csv",
               "Champs séparés par des points-virgules, séparateur décimal « , », ligne d'en-tête",
               kTaken + kLeftOutNames},
        Layout{"r_write_table.txt",
               "Champs séparés par des blancs, séparateur décimal « . », ligne d'en-tête plus "
               "courte d'un champ : noms de lignes en colonne 1",
               kTaken + kLeftOutNames},
        Layout{"r_write_table_tab.txt",
               "Champs séparés par des tabulations, séparateur décimal « . », ligne d'en-tête plus "
               "courte d'un champ : noms de lignes en colonne 1",
               kTaken + kLeftOutNames},
        Layout{"pandas_index.csv",
               "Champs séparés par des virgules, séparateur décimal « . », ligne d'en-tête",
               kTaken + " ; colonne 1 (sans nom) : numéros de lignes, ignorée"},
        Layout{"named_index.txt",
               "Champs séparés par des blancs, séparateur décimal « . », ligne d'en-tête",
               "X : colonne 2 (wt), colonne 3 (hp) ; Y : colonne 4 (mpg) ; colonne 1 (id) : "
               "numéros de lignes, ignorée"},
        Layout{"bom_crlf_trailing.csv",
               "Champs séparés par des points-virgules, séparateur décimal « , », ligne d'en-tête, "
               "séparateur en fin de ligne ignoré",
               "X : colonne 1 (wt), colonne 2 (hp) ; Y : colonne 3 (mpg)"}),
    [](const testing::TestParamInfo<Layout>& info) {
      std::string name = info.param.file.substr(0, info.param.file.find('.'));
      return name;
    });

// Only a column named as exporting programs name the numbers of the rows is taken for them: a
// dose of 1 … n is data, and a table without header keeps every column.
TEST(LayoutColumns, ANamedColumnOfConsecutiveNumbersIsData) {
  SetDecimalSeparator('.');
  for (const std::string text :
       {"dose,x,y\n1,2,3\n2,3,5\n3,5,4\n4,4,9\n", "1 2 3\n2 3 5\n3 5 4\n4 4 9\n"}) {
    const ExportedTable table(text, {});
    EXPECT_EQ(table.Choose(rkMultiple, {}).X, (std::vector<std::size_t>{0, 1})) << text;
  }
  const ExportedTable index("ID,x,y\n1,2,3\n2,3,5\n3,5,4\n4,4,9\n", {});
  EXPECT_EQ(index.Choose(rkMultiple, {}).X, std::vector<std::size_t>{1});
}

// What no calculation can take is refused, naming its line and column.
TEST(LayoutRefusals, NameTheLineAndTheColumn) {
  SetDecimalSeparator('.');
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"r_inf.csv", "Ligne 3, colonne 2 (hp) : valeur non finie « Inf »"},
      {"thousands.csv",
       "Ligne 3, colonne 2 (hp) : '1 110' : séparateur de milliers, à retirer du fichier "
       "(séparateur décimal « , »)"},
  };
  for (const auto& [file, message] : cases) {
    const ExportedTable table(ReadImportInput(kLayouts + "/" + file), {});
    try {
      table.Read(rkMultiple, table.Choose(rkMultiple, {}), true);
      ADD_FAILURE() << file;
    } catch (const RegressionsError& error) {
      EXPECT_EQ(error.what(), message) << file;
    }
  }
}

}  // namespace
