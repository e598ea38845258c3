/*
 * Plays a user's actions on the import window against a scripted backend. Each test queues steps
 * with backend.Then, mixed with the answers to the boxes those steps open, and ShowModal then
 * plays the queue. The order of queueing matters: a click that opens a box is followed by that
 * box's answer, and what the answer changes is checked in a later step. The tests share a small
 * French CSV written by the fixture, and an import hands its family to the multiple regression
 * window built beside the import window.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "calc/regres_multip.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "importing/reg_import.h"
#include "support/bytes.h"
#include "support/window_test.h"

namespace {

// A French spreadsheet export: Y first, a column of text, a row missing its Y.
const std::string kTable =
    "\"rendement\";\"dose\";\"pluie\";\"parcelle\"\r\n29,35;2,87;10;A\r\n23,32;8,79;12;B\r\n"
    "NA;9,1;3;C\r\n13,17;8,21;14;D\r\n21,5;5,5;9;E\r\n18,2;6,1;11;F\r\n25,9;4,2;8;G\r\n";

class ImportWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    // Fixes the regional separator, which decides when a table holds no decimals, as the pasted
    // cells further down do.
    SetDecimalSeparator('.');
    WriteBytes("table.csv", kTable);
  }

  // Chooses the table, Y in its first column, X in the second and third.
  void ChooseColumns() {
    // The click opens the file box answered by the next queued item, so the table can be checked
    // from the following step on.
    backend.Then([this] { user.Click(w.BtChoisir); });
    backend.ExpectOpenFile("table.csv");
    backend.Then([this] {
      EXPECT_EQ(w.CbSeparateur.Text(), "Point-virgule");
      EXPECT_EQ(w.CbDecimal.Text(), "Virgule « , »");
      EXPECT_TRUE(w.CkEntete.Checked());
      EXPECT_EQ(w.TbApercu.Headings(), (std::vector<std::string>{"Ligne", "1 rendement", "2 dose",
                                                                 "3 pluie", "4 parcelle"}));
      ASSERT_EQ(w.TbApercu.Rows().size(), 7u);
      EXPECT_EQ(w.TbApercu.Rows()[2], (std::vector<std::string>{"4", "NA", "9,1", "3", "C"}));
      // The column of text is no default X nor Y; the status line tells what is taken.
      EXPECT_EQ(w.LaColonnesX.Caption(),
                " X : 1 rendement, 2 dose   Y : 3 pluie   (colonne 4 (parcelle) : texte, ignorée)");
      EXPECT_EQ(w.StbImport.SimpleText(),
                " 6 séries à importer (X : 1 rendement, 2 dose   Y : 3 pluie) : donner le NOM puis "
                "IMPORTER");
      user.Choose(w.CbY, "1 rendement");
      // A column is given by its header or by its number: "dose, 3" takes columns 2 and 3.
      user.Type(w.EdX, "dose, 3");
      user.Focus(w.EdTitre);
      EXPECT_EQ(w.LaColonnesX.Caption(), " X : 2 dose, 3 pluie   Y : 1 rendement");
      EXPECT_EQ(w.LaIncompletes.Caption(), "(1 ligne incomplète)");
      // rfind from position 0 can match at the very start alone, so this compares a prefix.
      EXPECT_EQ(w.StbImport.SimpleText().rfind(" 6 séries à importer (X : 2 dose, 3 pluie", 0), 0u);
    });
  }

  // Must stay declared before w, which is constructed from it.
  TFCalculMultiple calcul;
  TFRegImport w{calcul, rkMultiple};
};

TEST_F(ImportWindowTest, ImportsAFrenchExportAndItsBruteAnalysisGivesTheLeastSquaresFit) {
  ChooseColumns();
  backend.Then([this] {
    // Lets the row without Y be skipped; with the box left as it is, the import is refused, as a
    // later test shows.
    user.Click(w.CkIncompletes);
    user.Type(w.EdTitre, "essai import");
    user.Type(w.EdNom, "recolte");
    user.Click(w.BtImporter);
  });
  backend.Then([this] {
    // The import has closed its window and filled in the calculation window, where this step goes
    // on.
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(calcul.EdNbS.Text(), "6");
    EXPECT_EQ(calcul.EdNomFic.Text(), "recolte");
    user.Click(calcul.BtCalBrut);
    // R: lm(rendement ~ dose + pluie) on the six complete rows.
    const TextList coefficients = ReadLines("recolte.coef");
    // Stops here if the file is too short, as the loop reads three lines: the constant, then the
    // coefficients of dose and pluie.
    ASSERT_GE(coefficients.size(), 3u);
    const double expected[] = {39.02374167425975, -1.02189301559373, -1.03518009655203};
    // The tolerance is relative: about 3.9e-8 for the constant 39.02.
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(ReadNumber(coefficients[k]), expected[k], 1e-9 * std::abs(expected[k])) << k;
  });
  Close(calcul);
  w.ShowModal();
  // The title typed in small letters is stored in capitals, on the last line of the data file.
  EXPECT_EQ(ReadLines("recolte.mud").back(), "ESSAI IMPORT");
  // X values come before Y, and the 2,87 of the source is written with a point.
  EXPECT_EQ(ReadLines("recolte.mud")[0], "2.87");
}

TEST_F(ImportWindowTest, TheSeparatorsAndTheHeaderTheUserImposesReadTheFileAgain) {
  backend.Then([this] { user.Click(w.BtChoisir); });
  backend.ExpectOpenFile("table.csv");
  backend.Then([this] {
    // The header alone changes with its box.
    user.Click(w.CkEntete);
    EXPECT_EQ(w.LaLecture.Caption(),
              " Champs séparés par des points-virgules, séparateur décimal "
              "« , », sans ligne d'en-tête");
    // The second click restores the header before the decimal separator is changed alone.
    user.Click(w.CkEntete);
    EXPECT_TRUE(w.CkEntete.Checked());
    user.Choose(w.CbDecimal, "Point « . »");
    EXPECT_EQ(w.LaLecture.Caption(),
              " Champs séparés par des points-virgules, séparateur décimal « . », ligne d'en-tête");
    EXPECT_EQ(w.CbSeparateur.Text(), "Point-virgule");
    user.Click(w.CkEntete);
    EXPECT_EQ(w.TbApercu.Headings(), (std::vector<std::string>{"Ligne", "1", "2", "3", "4"}));
    EXPECT_EQ(w.TbApercu.Rows()[0],
              (std::vector<std::string>{"1", "rendement", "dose", "pluie", "parcelle"}));
    user.Choose(w.CbSeparateur, "Virgule");
    EXPECT_EQ(w.TbApercu.Rows()[1], (std::vector<std::string>{"2", "29", "35;2", "87;10;A"}));
    // The comma parts the fields or the decimals: the last choice decides.
    user.Choose(w.CbDecimal, "Virgule « , »");
    // The box the user did not touch gives way: here the separator returns to the semicolon, below
    // the decimal returns to the point.
    EXPECT_EQ(w.CbSeparateur.Text(), "Point-virgule");
    user.Choose(w.CbSeparateur, "Virgule");
    EXPECT_EQ(w.CbDecimal.Text(), "Point « . »");
  });
  CloseGivingUp(w);
  w.ShowModal();
}

// Escape closes the window at once before a table is chosen, and asks once one is; a new
// choice leaves nothing of what the status line said of the earlier one.
TEST_F(ImportWindowTest, EscapeAsksOnceATableIsChosenAndANewChoiceClearsTheStatusLine) {
  backend.Then([this] { user.PressKey(w, ui::kEscapeKey); });
  w.ShowModal();
  EXPECT_FALSE(w.Visible());

  backend.Then([this] { user.Click(w.BtChoisir); });
  backend.ExpectOpenFile("table.csv");
  backend.Then([this] {
    EXPECT_EQ(w.StbImport.SimpleText().rfind(" 6 séries à importer", 0), 0u);
    user.Click(w.BtChoisir);
  });
  backend.ExpectOpenFile("absent.csv");
  // The expected text is built from the same exception type, so the wording of the system error is
  // not copied here.
  backend.ExpectError(ErrorBoxText(FileOpenError("absent.csv", ENOENT).what()));
  backend.Then([this] {
    EXPECT_EQ(w.StbImport.SimpleText(), " Choisir le fichier à importer");
    // No confirmation is queued for this Escape: after a failed choice the window closes as if no
    // table had been chosen.
    user.PressKey(w, ui::kEscapeKey);
  });
  w.ShowModal();
  EXPECT_FALSE(w.Visible()) << "a choice that failed leaves nothing to give up";

  backend.Then([this] { user.Click(w.BtChoisir); });
  backend.ExpectOpenFile("table.csv");
  backend.Then([this] { user.PressKey(w, ui::kEscapeKey); });
  // Answering no keeps the window open, which the next step checks before giving up for good.
  backend.ExpectConfirm(ui::kAbandonnerModifications, false);
  backend.Then([this] { EXPECT_TRUE(w.Visible()); });
  CloseGivingUp(w);
  w.ShowModal();
}

TEST_F(ImportWindowTest, AnExistingFamilyIsReplacedOnlyWhenTheUserSaysSo) {
  // These bytes are no data set, so a rewrite of the file would show.
  WriteBytes("recolte.mud", "avant");
  ChooseColumns();
  backend.Then([this] {
    user.Type(w.EdNom, "recolte");
    user.Click(w.BtImporter);
  });
  backend.ExpectConfirm("Le fichier recolte.mud existe déjà.\r\nVoulez vous l'ECRASER ? (O/N)",
                        false);
  backend.Then([this] {
    // After a refusal to overwrite, the focus is back on the name, ready for another one.
    EXPECT_EQ(w.ActiveControl(), &w.EdNom);
    user.Click(w.BtImporter);
  });
  backend.ExpectConfirm("Le fichier recolte.mud existe déjà.\r\nVoulez vous l'ECRASER ? (O/N)",
                        true);
  // The row missing its Y is refused while incomplete rows are not skipped.
  backend.ExpectError("Ligne 4, colonne 1 (rendement) : valeur manquante.");
  // The user has agreed to the overwriting, yet the old file must survive: a table that is refused
  // replaces nothing.
  backend.Then([this] { EXPECT_EQ(FileBytes("recolte.mud"), "avant"); });
  CloseGivingUp(w);
  w.ShowModal();
}

// Cells copied from a spreadsheet are pasted as the table to import; a file dropped on the
// window is read as if chosen.
TEST_F(ImportWindowTest, PastedCellsAndADroppedFileAreImported) {
  // Whole numbers only, so nothing in the text tells the decimal separator and the caption says
  // the regional setting was used.
  backend.SetClipboardText("vitesse\tdistance\n4\t2\n7\t4\n8\t16\n");
  backend.Then([this] {
    user.PressKey(w, ui::Ctrl('V'));
    EXPECT_EQ(w.LaLecture.Caption(),
              " Cellules collées : Champs séparés par des tabulations, "
              "séparateur décimal « . » (réglages régionaux : le fichier ne "
              "le dit pas), ligne d'en-tête");
    EXPECT_EQ(w.TbApercu.Rows().size(), 3u);
    // Left to itself, the window takes the last column of numbers as Y and the ones before it as
    // X.
    EXPECT_EQ(w.CbY.Text(), "2 distance");
    user.DropFile(w, "table.csv");
    EXPECT_EQ(w.EdFichier.Text(), "table.csv");
    EXPECT_EQ(w.TbApercu.Rows().size(), 7u);
    user.Close(w);
  });
  backend.ExpectConfirm(ui::kAbandonnerModifications, true);
  w.ShowModal();
}

// A workbook shows its sheets in place of the separators; each sheet chosen is read.
TEST_F(ImportWindowTest, AWorkbookIsReadSheetBySheet) {
  // Writes cars.ods and cars.xlsx into the current folder; without them the steps below have
  // nothing to drop.
  ASSERT_EQ(std::system((std::string("/usr/bin/python3 ") + SPREADSHEET_MAKER + " .").c_str()), 0);
  backend.Then([this] {
    user.DropFile(w, "cars.ods");
    EXPECT_TRUE(w.CbFeuille.Showing());
    EXPECT_FALSE(w.CbSeparateur.Showing());
    EXPECT_EQ(w.CbFeuille.Items(), (std::vector<std::string>{"Notes", "Voitures", "Calcul"}));
    user.Choose(w.CbFeuille, "Voitures");
    EXPECT_EQ(w.LaLecture.Caption(), " Feuille « Voitures », ligne d'en-tête");
    EXPECT_EQ(w.TbApercu.Headings(),
              (std::vector<std::string>{"Ligne", "1 jour", "2 wt", "3 hp", "4 mpg"}));
    EXPECT_EQ(w.LaColonnesX.Caption(),
              " X : 2 wt, 3 hp   Y : 4 mpg   (colonne 1 (jour) : texte, ignorée)");
    user.DropFile(w, "cars.xlsx");
    // This sheet has a formula stored without a value, so choosing it raises the error queued
    // next.
    user.Choose(w.CbFeuille, "Calcul");
  });
  backend.ExpectError(
      "Le fichier \"cars.xlsx\", feuille « Calcul », cellule B2 : formule sans valeur calculée "
      "(ouvrir le classeur dans le tableur, l'enregistrer, puis l'importer)");
  backend.Then([this] {
    // A refused sheet does not lock the workbook: another one can still be read, with its six
    // rows, the incomplete one included.
    user.Choose(w.CbFeuille, "Voitures");
    EXPECT_EQ(w.TbApercu.Rows().size(), 6u);
    user.DropFile(w, "table.csv");
    EXPECT_FALSE(w.CbFeuille.Showing());
    EXPECT_TRUE(w.CbSeparateur.Showing());
    user.Close(w);
  });
  backend.ExpectConfirm(ui::kAbandonnerModifications, true);
  w.ShowModal();
}

}  // namespace
