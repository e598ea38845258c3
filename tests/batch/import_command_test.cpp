/*
 * Feeds import with typed rows, spreadsheet exports and workbooks, then reads back the files it
 * writes or the message it refuses with. Input goes through Batch as stdin or as a named file; the
 * layout is worked out or imposed by options, and what was understood is told on stderr. Data
 * files are checked by line index, so these tests also fix their format: the values series by
 * series, then the number of series, a count of columns or its counterpart, and the title.
 * Refusals must leave no new family behind.
 */
#include "batch_test.h"

namespace {

TEST_F(BatchTest, ImportWritesTheFilesTheEntryWindowWouldWrite) {
  // The three rows are parted by a space, a semicolon and a tab, and all three are accepted in one
  // input. There is no header, hence no file of names in the list below.
  Result r = Batch("import --kind polynomial --title 'essai été' --base e --decimal-separator ,",
                   "1 2\n2;3\n3\t5\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Files(), (std::vector<std::string>{"e.pya", "e.pyd"}));
  const TextList data = ReadLines("e.pyd");
  // Each series takes eleven lines, the powers 1 to 10 of X and then Y: 3 × 11 + 3 closing lines =
  // 36. The second series starts at index 11 with 2, then 4, and reaches 2 to the tenth, 1024, at
  // index 20.
  ASSERT_EQ(data.size(), 36u);
  EXPECT_EQ(data[11], "2");
  EXPECT_EQ(data[12], "4");
  EXPECT_EQ(data[20], "1024");
  EXPECT_EQ(data.back(), "ESSAI ÉTÉ");
  EXPECT_EQ(ReadLines("e.pya")[0], "       ESSAI ÉTÉ");
  EXPECT_EQ(ReadLines("e.pya")[7], "  2" + std::string(17, ' ') + "2" + std::string(17, ' ') + "3");
  EXPECT_EQ(FileBytes("e.pyd").substr(0, 6), "1\r\n1\r\n");

  r = Batch("import --kind multiple --base m --decimal-separator .",
            "x1 x2 y\n1.5 10 7\n2 11 9\n3 9 8\n4 14 12\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadLines("m.mua")[6], "  1" + std::string(7, ' ') + "1.5" + std::string(8, ' ') +
                                       "10" + std::string(9, ' ') + "7");
  // The values are followed by 4 series, 3 values in each and an empty title.
  EXPECT_EQ(ReadLines("m.mud").ToVector(),
            (std::vector<std::string>{"1.5", "10", "7", "2", "11", "9", "3", "9", "8", "4", "14",
                                      "12", "4", "3", ""}));
}

TEST_F(BatchTest, ImportRefusesBadInputAndWritesNothing) {
  struct Case {
    std::string arguments, input, message;
  };
  // 1E31 is a valid double, but its tenth power, 1E310, is not. Three series suffice for one X but
  // not for the two X of the fifth case. Twelve columns make eleven X and one Y, one X too many.
  // The length 13 keeps the NUL byte of the input, and the octal bytes in the last title are not
  // valid UTF-8. That message also shows the family name used without --base, WEssai.
  const std::vector<Case> cases = {
      {"--kind polynomial", "1 2\n2 x\n3 4\n",
       "Ligne 2, colonne 2 : 'x' n'est pas une valeur en virgule flottante correcte"},
      {"--kind polynomial", "1 2\n2 3 4\n", "Ligne 2 : 3 valeurs au lieu de 2"},
      {"--kind polynomial", "1 2\n1E31 3\n3 4\n",
       "Ligne 2, colonne 1 : Débordement en virgule flottante"},
      {"--kind polynomial", "1 2\n2 3\n", "Le nbre de SERIES est INSUFFISANT : 3 au minimum"},
      {"--kind multiple", "1 2 3\n2 3 4\n3 4 5\n", "Le nbre de SERIES est INSUFFISANT"},
      {"--kind multiple", "1 2 3 4 5 6 7 8 9 10 11 12\n", "il faut de 1 à 10 variables"},
      {"--kind multiple --title Ω", "1 2\n2 3\n3 5\n", "ne peut pas être écrit en Windows-1252"},
      {"--kind polynomial", "", "Aucune série de données à importer"},
      {"--kind multiple", "1 2\n2\x01 3\n3 4\n4 5\n",
       "Ligne 2, colonne 1 : la valeur '2\\x01' contient un caractère de contrôle.\n"},
      {"--kind polynomial", "1 2\n2 3\f\n3 4\n",
       "Ligne 2, colonne 2 : la valeur '3\\x0C' contient un caractère de contrôle.\n"},
      {"--kind polynomial", std::string("1 2\n2 3\n3 4\0\n", 13),
       "Ligne 3, colonne 2 : la valeur '4\\x00' contient un caractère de contrôle.\n"},
      {"--kind polynomial --title \"$(printf 'A\\300\\200B')\"", "1 2\n2 3\n3 4\n",
       "Impossible de créer le fichier \"WEssai.pyd\". Le caractère « \\xC0 » ne peut pas être "
       "écrit en Windows-1252.\n"},
  };
  for (const Case& c : cases) {
    const Result r = Batch("import " + c.arguments, c.input);
    EXPECT_EQ(r.code, 1) << c.input;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The list must be empty after each case, so a file left by one refusal would fail the
    // following ones too.
    EXPECT_TRUE(Files().empty()) << c.input;
  }
}

// More than a megabyte of rows is read in several parts at once.
TEST_F(BatchTest, ALargeImportIsReadInPartsAndRefusesTheFirstFaultyLine) {
  std::string rows = "X Y\n\n";
  // The last digit of Y runs through 0 to 9, so a row put in the wrong place when the parts are
  // joined can be noticed.
  for (int i = 1; i <= 250000; ++i) rows += "1.25 2." + std::to_string(i % 10) + "\n";
  // Each row takes 9 bytes after the header and the blank line.
  std::string faulty = rows;
  faulty.replace(5 + 9 * 249990, 1, "y");
  faulty.replace(5 + 9 * 125000, 1, "x");
  const Result refused = Batch("import --kind polynomial --decimal-separator .", faulty);
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("Ligne 125003, colonne 1 (X) : 'x.25' n'est pas une valeur en virgule "
                             "flottante correcte … et 1 autre ligne.\n"),
            std::string::npos)
      << refused.err;
  EXPECT_TRUE(Files().empty());

  ASSERT_EQ(Batch("import --kind multiple --base grand --decimal-separator .", rows).code, 0)
      << FileBytes("err.txt");
  const TextList data = ReadLines("grand.mud");
  // Each row gives two lines, X then Y, and three lines close the file.
  ASSERT_EQ(data.size(), 2u * 250000 + 3);
  // Index 123456 counts from zero, so it is the row made with i = 123457, whose Y is 2.7.
  EXPECT_EQ(data[2 * 123456 + 1], "2." + std::to_string(123457 % 10));
  EXPECT_EQ(data[2 * 250000], "250000");
  const TextList display = ReadLines("grand.mua");
  ASSERT_EQ(display.size(), 6u + 250000);
  // 250000 ends in 0, so Y is shown as 2.0: its zero is kept as it was typed.
  EXPECT_EQ(display.back(), "250000      1.25       2.0");
}

// A French spreadsheet export, Y first, one row without a value.
const std::string kFrenchExport =
    "\xEF\xBB\xBF\"rendement\";\"dose\";\"pluie\";\"parcelle\"\r\n29,35;2,87;10;A\r\n"
    "23,32;8,79;12;B\r\nNA;9,1;3;C\r\n13,17;8,21;14;D\r\n21,5;5,5;9;E\r\n";

TEST_F(BatchTest, ImportReadsAFrenchExportAlikeUnderEitherRegionalSeparator) {
  const locale_t french = newlocale(LC_NUMERIC_MASK, "fr_FR.UTF-8", locale_t{});
  if (!french) GTEST_SKIP() << "no fr_FR.UTF-8 locale: scripts/install-deps generates it";
  freelocale(french);
  for (const std::string locale : {"C", "fr_FR.UTF-8"}) {
    const std::string base = locale == "C" ? "c" : "f";
    // Y is chosen by name, and the X by a number and a name mixed. The text column parcelle is
    // left out, so its letters are no fault. The byte order mark before the first name must not
    // keep rendement from being found.
    const Result r =
        Batch("import --kind multiple --y rendement --x 2,pluie --skip-incomplete --base " + base,
              kFrenchExport, locale);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err,
              "Champs séparés par des points-virgules, séparateur décimal « , », ligne d'en-tête\n"
              "X : colonne 2 (dose), colonne 3 (pluie) ; Y : colonne 1 (rendement)\n"
              "1 ligne incomplète ignorée : ligne 4\n");
  }
  // X comes before Y whatever the order in the export, and 2,87 is written 2.87 under the C
  // locale. Four series remain of the five.
  EXPECT_EQ(ReadLines("c.mud").ToVector(),
            (std::vector<std::string>{"2.87", "10", "29.35", "8.79", "12", "23.32", "8.21", "14",
                                      "13.17", "5.5", "9", "21.5", "4", "3", ""}));
  // The same family, but for the separator of the numbers: the display header has its own dots.
  std::string point = FileBytes("c.mud") + FileBytes("c.mua").substr(100);
  // Turning the dots into commas makes the two families comparable byte for byte. The first 100
  // bytes of the display files are left out here and compared unchanged below.
  std::replace(point.begin(), point.end(), '.', ',');
  EXPECT_EQ(point, FileBytes("f.mud") + FileBytes("f.mua").substr(100));
  EXPECT_EQ(FileBytes("c.mua").substr(0, 100), FileBytes("f.mua").substr(0, 100));

  // Without --skip-incomplete the same missing value refuses the whole import.
  const Result refused = Batch("import --kind multiple --y 1 --x 2,3 --base r", kFrenchExport, "C");
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("Ligne 4, colonne 1 (rendement) : valeur manquante.\n"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(FileExists("r.mud"));
}

TEST_F(BatchTest, ImportTakesAnImposedSeparatorAndRefusesWhatIsNoFile) {
  Result r = Batch("import --kind multiple --separator , --decimal-separator . --base s",
                   "1,2\n3,5\n4,7\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadLines("s.mud")[1], "2");
  EXPECT_EQ(Batch("import --kind multiple --separator x", "1 2\n").code, 2);
  std::filesystem::create_directory("dossier");
  r = Batch("import --kind multiple dossier");
  EXPECT_EQ(r.err, "Impossible d'ouvrir le fichier \"dossier\". Le nom désigne un dossier.\n");
  // An endless line ends at the longest line a list holds.
  r = Batch("import --kind multiple - < /dev/zero");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Ligne 1 : ligne trop longue (32 Mio au plus)"), std::string::npos) << r.err;
}

// Ten rows read well but for one text cell: the reading that fits the other rows is kept, the
// comma parts the fields and not the decimals, and the faulty cell is named.
TEST_F(BatchTest, ImportNamesASingleFaultyCellRatherThanGuessingAnotherLayout) {
  // point is what follows each whole number, decimal mark included, or nothing. With a comma
  // between fields and no decimals, a row such as 1,2 could also be a single French number, which
  // is why each case runs under both locales.
  struct Case {
    std::string fields, point, header, arguments, description;
  };
  const std::string commas = "Champs séparés par des virgules, séparateur décimal « . »";
  const std::vector<Case> cases = {
      {",", ".5", "x,y\n", "", commas + ", ligne d'en-tête"},
      {",", ".5", "", "", commas + ", sans ligne d'en-tête"},
      {",", "", "x,y\n", "", commas + ", ligne d'en-tête"},
      {",", "", "", "", commas + ", sans ligne d'en-tête"},
      {",", ".5", "x,y\n", "--separator ,", commas + ", ligne d'en-tête"},
      {";", ",5", "x;y\n", "",
       "Champs séparés par des points-virgules, séparateur décimal « , », ligne d'en-tête"},
  };
  for (const std::string locale : {"C", "fr_FR.UTF-8"})
    for (const Case& c : cases) {
      std::string input = c.header;
      for (int k = 1; k < 10; ++k)
        input += std::to_string(k) + c.point + c.fields + std::to_string(k + 1) + c.point + "\n";
      input += "9" + c.point + c.fields + "abc\n";
      const Result r = Batch("import --kind polynomial " + c.arguments, input, locale);
      const std::string line =
          c.header.empty() ? "Ligne 10, colonne 2 :" : "Ligne 11, colonne 2 (y) :";
      EXPECT_EQ(r.code, 1) << input;
      // The first line of stderr tells the layout that was chosen, so it is compared whole.
      EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.description) << locale << '\n' << input;
      EXPECT_NE(r.err.find(line + " 'abc' n'est pas une valeur"), std::string::npos) << r.err;
    }
  // One character cannot part both fields and decimals: the request is bad usage, refused with
  // code 2.
  EXPECT_EQ(Batch("import --kind polynomial --separator , --decimal-separator ,", "1,2\n").code, 2);
  EXPECT_TRUE(Files().empty());
}

// A workbook's cells are parted by the reading itself: what is said of it is its sheet.
TEST_F(BatchTest, ImportOfAWorkbookNamesItsSheet) {
  // The script writes its workbooks into the test's folder, and its errors are joined to the
  // test's own output.
  const std::string command = std::string("/usr/bin/python3 ") + SPREADSHEET_MAKER + " . 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const std::string file : {"cars.xlsx", "cars.ods"}) {
    // --force lets the second workbook replace data that the first has left.
    const Result r = Batch("import --kind multiple --skip-incomplete --force --sheet 2 " + file);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "Feuille « Voitures », ligne d'en-tête");
  }
}

TEST_F(BatchTest, ImportReplacesAnExistingDataFileOnlyWithForce) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  const std::string before = FileBytes("v.pyd");
  Result r = Batch("import --kind polynomial --base v", "1 1\n2 2\n3 4\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Le fichier v.pyd existe déjà"), std::string::npos);
  EXPECT_EQ(FileBytes("v.pyd"), before);
  ASSERT_EQ(Batch("calc v.pyd --brute").code, 0);
  // The new rows have no header, so the file of names from the first import must go as well, along
  // with the results.
  EXPECT_EQ(Batch("import --kind polynomial --base v --force", "1 1\n2 2\n3 4\n").code, 0);
  EXPECT_NE(FileBytes("v.pyd"), before);
  // The results and coefficients of the earlier values are gone with them.
  EXPECT_EQ(Files(), (std::vector<std::string>{"v.pya", "v.pyd"}));
  // Without the results of a new calc, graph has nothing to draw from and fails.
  EXPECT_EQ(Batch("graph v.pyd -o v.svg").code, 1);
}

// A family needs its lock, journal and temporary files beside it: a base name too long for
// them is refused before anything is read or written.
TEST_F(BatchTest, ImportRefusesABaseNameTooLongForTheFilesOfItsFamily) {
  // With its extension the data file's name has 236 characters, within the usual limit of 255. The
  // refusal therefore comes from the longer names that the family needs beside it.
  const std::string base(232, 'b');
  const Result r = Batch("import --kind multiple --base " + base, "1 2\n2 3\n3 5\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Impossible de créer le fichier \"" + base +
                       ".mud\". Le nom du fichier est trop long.\n");
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

// The header's names follow the variables into the statistics, the JSON and the export.
TEST_F(BatchTest, TheNamesOfTheImportedColumnsNameTheVariables) {
  // The first header cell is empty and its column just numbers the rows, so by default it is not a
  // variable: wt becomes X(1), hp X(2) and mpg Y.
  ASSERT_EQ(Batch("import --kind multiple --base cars --decimal-separator .",
                  ",wt,hp,mpg\n0,2.62,110,21\n1,2.875,110,21\n2,2.32,93,22.8\n3,3.215,110,21.4\n"
                  "4,3.44,175,18.7\n5,3.46,105,18.1\n")
                .code,
            0);
  EXPECT_EQ(Files(), (std::vector<std::string>{"cars.mua", "cars.mud", "cars.mun"}));
  Result r = Batch("stats cars.mud --brute --decimal-separator .");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\n X(2) hp "), std::string::npos) << r.out;
  r = Batch("stats cars.mud --brute --json --decimal-separator .");
  EXPECT_NE(r.out.find("\"variable\": 1,\n      \"name\": \"wt\","), std::string::npos) << r.out;
  ASSERT_EQ(Batch("export cars.mud -o cars.csv --decimal-separator .").code, 0);
  // The 17 bytes are the three quoted names, two commas and the line end: 4 + 1 + 4 + 1 + 5 + 2.
  EXPECT_EQ(FileBytes("cars.csv").substr(0, 17), "\"wt\",\"hp\",\"mpg\"\r\n");
}

// Every layout of the real exports imports to the fit R gives, lm(mpg ~ wt + hp) on the five
// complete cars, by default columns.
TEST_F(BatchTest, EveryRealLayoutFitsAsR) {
  // The order is constant, wt, hp. The tolerance below is relative, 1e-12 of each value, so the
  // small hp coefficient is held as strictly as the constant.
  const double expected[] = {29.848366190147583, -2.8926414000093046, -0.0063732765517913181};
  for (const std::string file :
       {"r_write_csv.csv", "r_write_csv2.csv", "r_write_table.txt", "r_write_table_tab.txt",
        "pandas_index.csv", "named_index.txt", "bom_crlf_trailing.csv"}) {
    ASSERT_EQ(Batch("import --kind multiple --base f --force --skip-incomplete " +
                    std::string(LAYOUTS) + "/" + file)
                  .code,
              0)
        << file;
    const Result r = Batch("stats f.mud --brute --json");
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<double> found;
    // 15 is the length of the key with its quotes, colon and space. Moving at past it gives strtod
    // the start of the number and makes the next search go on from there.
    for (std::size_t at = 0; (at = r.out.find("\"coefficient\": ", at)) != std::string::npos;)
      found.push_back(std::strtod(r.out.c_str() + (at += 15), nullptr));
    // This stops the test before found is read at indexes it does not have.
    ASSERT_GE(found.size(), 3u) << r.out;
    // The constant first, then wt and hp.
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(found[k], expected[k], 1e-12 * std::abs(expected[k])) << file << " " << k;
  }
}

}  // namespace
