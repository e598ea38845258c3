/*
 * Drives the data management window as a user would and checks its layout, the question asked over
 * unsaved edits, the CSV export, the display and printing of files, and what stays hidden after a
 * failed load. Apart from the layout test, the tests only queue their steps with Then, and nothing
 * happens until app.Run plays the queue, through CloseAndQuit or directly. The answer to a box is
 * queued right after the step that opens it, so the order of these calls is the order of the
 * dialogue. File checks placed after the run see what the window left on disk.
 */
#include "manage/reg_affich.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/line_file.h"
#include "manage_test.h"

namespace {

TEST_F(ManageTest, WindowHasItsDesignedLayout) {
  TFRegAff& w = W();
  EXPECT_EQ(w.Caption(), "FRegAff  -  GESTION des DONNEES");
  EXPECT_EQ(w.ClientWidth(), 488);
  EXPECT_EQ(w.ClientHeight(), 456);
  struct Bounds {
    ui::Control* control;
    int left, top, width, height;
  };
  // The seven controls are compared in one loop, and each failure prints the control's name, since
  // the line number alone would not tell which one moved.
  for (const Bounds& b : std::vector<Bounds>{{&w.MemAff, 8, 22, 160, 100},
                                             {&w.FlbAff, 180, 24, 145, 98},
                                             {&w.BtEnregModif, 340, 30, 89, 25},
                                             {&w.BtImp, 340, 70, 89, 25},
                                             {&w.LiBAff, 9, 128, 470, 265},
                                             {&w.EdTrait, 9, 402, 425, 21},
                                             {&w.BtTrait, 436, 401, 45, 23}}) {
    EXPECT_EQ(b.control->Left(), b.left) << b.control->Name();
    EXPECT_EQ(b.control->Top(), b.top) << b.control->Name();
    EXPECT_EQ(b.control->Width(), b.width) << b.control->Name();
    EXPECT_EQ(b.control->Height(), b.height) << b.control->Name();
  }
  EXPECT_EQ(w.Label2.Caption(), "Fichier");
  EXPECT_EQ(w.Label1.Caption(), "    SELECTIONNER   un  Fichier    :   ");
  EXPECT_EQ(w.BtTrait.Caption(), " OK");
  EXPECT_EQ(w.BtTrait.Hint(), "Enregistrer la modif");
  EXPECT_EQ(w.LiBAff.Font().name, "Courier New");
  EXPECT_EQ(w.MemAff.Lines().size(), 7u);
  EXPECT_EQ(w.MemAff.Lines()[2], "*.coef           Coefficients du polyn.");
  // The status bar's lower edge must meet the client height of 456.
  EXPECT_EQ(w.StbAff.Top() + w.StbAff.Height(), 456);
}

// Edits not saved are never given up silently: Escape and the close box ask, Non keeps the
// window and its edits, Oui closes without them, and no later showing offers ENREG.MODIF.
TEST_F(ManageTest, ClosingWithEditsNotSavedAsksAndGivesThemUpOnlyOnOui) {
  ChooseFile(menu->AjoutLigneMUL, "m.mua");
  // Adding to a multiple family asks no question about further data, so ENREG.MODIF is offered as
  // soon as the series is accepted.
  Add(" 4 1,50 2 7", kAjouteM);
  Then([&] {
    EXPECT_TRUE(W().BtEnregModif.Showing());
    user.PressKey(W().EdTrait, ui::kEscapeKey);
  });
  backend.ExpectConfirm(ui::kAbandonnerModifications, false);
  Then([&] {
    EXPECT_TRUE(W().Visible());
    EXPECT_TRUE(W().BtEnregModif.Showing());
    user.Close(W());
  });
  backend.ExpectConfirm(ui::kAbandonnerModifications, false);
  Then([&] {
    EXPECT_TRUE(W().Visible());
    user.PressKey(W().EdTrait, ui::kEscapeKey);
  });
  backend.ExpectConfirm(ui::kAbandonnerModifications, true);
  // The window is shown again under two other commands, because a leftover edit flag would only be
  // seen at a later showing.
  Choose(menu->ModificationligneMUL);
  Then([&] {
    EXPECT_FALSE(W().BtEnregModif.Showing()) << "no ENREG.MODIF over an empty list";
    user.Close(W());
  });
  Choose(menu->Affichage);
  Then([&] { EXPECT_FALSE(W().BtEnregModif.Showing()); });
  CloseAndQuit();
  // The series was accepted in the window but given up, so the file still holds the three series
  // written at the start.
  EXPECT_EQ(FileBytes("m.mua"), Cp1252Crlf(kMua));
}

// The data shown are written as a table with a header, in the regional separators.
TEST_F(ManageTest, TheDisplayedFamilyIsExportedAsACsvTable) {
  // The names of the variables, one per line: X1 is pluie, the second line is blank and Y ends the
  // list. The literal is split after \xE9 because the c that follows is a hexadecimal digit and
  // would be read as part of the escape.
  WriteBytes("m.mun",
             "pluie\r\n\r\nr\xE9"
             "colte\r\n");
  Choose(menu->Affichage);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_TRUE(w.BtExport.Showing());
    user.ClickItem(w.FlbAff, "m.mua");
    user.Click(w.BtExport);
  });
  backend.ExpectSaveFile(Path("m.csv"));
  Then([&] { EXPECT_EQ(W().StbAff.SimpleText(), " Données exportées dans " + Path("m.csv")); });
  CloseAndQuit();
  // The blank second name is replaced by X2, and the names are quoted while the numbers are not.
  std::vector<std::string> lines = {
      "\"pluie\";\"X2\";\"r\xE9"
      "colte\""};
  // kMud has 12 entries, the last three being two counts and the title. The condition s + 3 < 12
  // lets s be 0, 3 and 6 and stops at 9, which gives three rows of three values.
  for (std::size_t s = 0; s + 3 < kMud.size(); s += 3)
    lines.push_back(kMud[s] + ";" + kMud[s + 1] + ";" + kMud[s + 2]);
  // The expected header already holds the single byte E9, so only the line ends are added here,
  // without the Cp1252 conversion used for other files.
  EXPECT_EQ(FileBytes("m.csv"), Crlf(lines));
}

// An edit saved leaves nothing to ask about.
TEST_F(ManageTest, EscapeClosesAtOnceWhenNothingIsLeftToSave) {
  // Leaves the window open to modify, with the added series saved and no file chosen yet.
  AddToMAndSave();
  Then([&] { user.PressKey(W().EdTrait, ui::kEscapeKey); });
  Then([&] {
    EXPECT_FALSE(W().Visible());
    user.Choose(menu->Quitter);
  });
  // Escape has already closed the window, so the queue is run directly: CloseAndQuit would try to
  // close it once more. No confirmation is queued, as none may appear.
  app.Run(*menu);
}

// Shows four kinds of file in turn and prints each, then checks that the print button does not
// stay for the next command.
TEST_F(ManageTest, DisplayShowsAndPrintsAnyFile) {
  WriteLines("X.PYA", kEssaiPya);
  struct Case {
    std::string file;
    std::string heading;
  };
  // The heading expected on paper for each file. Of these four only essai.pyr gets the polynomial
  // one.
  const std::vector<Case> cases = {{"essai.coef", "    Regression Multiple"},
                                   {"essai.pyr", "    Regression Polynomiale"},
                                   {"X.PYA", "    Regression Multiple"},
                                   {"m.mud", "    Regression Multiple"}};
  Choose(menu->Affichage);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.Caption(), "FRegAff  -  GESTION des DONNEES - AFFICHAGE");
    EXPECT_TRUE(w.MemAff.Showing());
    EXPECT_TRUE(w.BtImp.Showing());
    EXPECT_FALSE(w.EdTrait.Showing());
    // The list is sorted without regard to letter case: in byte order X.PYA would come before
    // essai.coef.
    EXPECT_EQ(w.FlbAff.Items(), (Lines{"essai.coef", "essai.pya", "essai.pyd", "essai.pyr", "m.mua",
                                       "m.mud", "X.PYA"}));
  });
  for (const Case& c : cases) {
    // The step runs after this loop has ended. Capturing c by reference is still valid because it
    // refers to an element of cases, which lives until the end of the test.
    Then([&] {
      TFRegAff& w = W();
      user.ClickItem(w.FlbAff, c.file);
      EXPECT_EQ(w.Label2.Caption(), c.file);
      EXPECT_EQ(w.LiBAff.Items(), ReadLines(c.file).ToVector());
      EXPECT_FALSE(w.BtTrait.Showing());
      user.ClickItem(w.LiBAff, 1);
      EXPECT_EQ(w.SelectedLine, -1) << "a click in the list changes nothing";
      user.Click(w.BtImp);
      // Inside a lambda an ASSERT leaves only this step, and the steps queued after it still run.
      ASSERT_FALSE(backend.Printed().empty());
      Lines texts;
      // Looks at the document printed last, the one this step has just produced, and only at its
      // first page.
      for (const ui::PageText& text : backend.Printed().back().pages[0].texts)
        texts.push_back(text.text);
      EXPECT_EQ(texts[0], c.file) << "header";
      EXPECT_NE(std::find(texts.begin(), texts.end(), c.heading), texts.end()) << c.file;
      EXPECT_NE(std::find(texts.begin(), texts.end(), Path(c.file)), texts.end()) << c.file;
      EXPECT_NE(std::find(texts.begin(), texts.end(), ReadLines(c.file)[1]), texts.end());
    });
  }
  Then([&] { user.Close(W()); });
  // The window is closed by now, so the buttons' own Visible is read instead of Showing.
  Then([&] {
    EXPECT_FALSE(W().BtImp.Visible());
    EXPECT_TRUE(W().BtTrait.Visible());
    user.Choose(menu->AjoutlignePOL);
  });
  Then([&] {
    EXPECT_FALSE(W().BtTrait.Showing()) << "a line command hides OK until a file is chosen";
    EXPECT_FALSE(W().MemAff.Showing());
  });
  CloseAndQuit();
}

// The displayed lines and the data lines come from two files. When the second cannot be loaded,
// the window shows the first but must not let it be edited.
TEST_F(ManageTest, AFailedDataLoadKeepsOkAndSaveHidden) {
  WriteLines("seul.pya", kEssaiPya);
  WriteLines("faux.pya", kEssaiPya);
  // The third line from the end holds the number of series, so abc stands where an integer is
  // needed.
  WriteLines("faux.pyd", Lines{"1", "2", "abc", "11", "FAUX"});
  Choose(menu->ModificationlignePOL);
  Then([&] {
    // A good family is loaded and edited first, so that OK and ENREG.MODIF are showing and the
    // failed load has something to hide.
    user.ClickItem(W().FlbAff, "essai.pya");
    user.ClickItem(W().LiBAff, 7);
    Ok("  2 5 5");
  });
  backend.ExpectConfirm("Enregistrer la serie : \r\n  2 5 5", true);
  Then([&] {
    EXPECT_TRUE(W().BtEnregModif.Showing());
    user.ClickItem(W().FlbAff, "seul.pya");
  });
  backend.ExpectError("Impossible d'ouvrir le fichier \"" + Path("seul.pyd") +
                      "\". Le fichier spécifié est introuvable.");
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.LiBAff.Items(), kEssaiPya) << "the chosen file is shown";
    EXPECT_FALSE(w.BtEnregModif.Showing());
    user.ClickItem(w.LiBAff, 7);
    EXPECT_FALSE(w.BtTrait.Showing()) << "no edit on the lines of two families";
    user.ClickItem(w.FlbAff, "faux.pya");
  });
  backend.ExpectError("'abc' n'est pas une valeur entière correcte.");
  Then([&] {
    user.ClickItem(W().LiBAff, 7);
    EXPECT_FALSE(W().BtTrait.Showing());
  });
  CloseAndQuit();
}

TEST_F(ManageTest, OfTwoLinesEqualButForLetterCaseTheFirstIsChosen) {
  WriteLines("cas.mua", Lines{"       Été", "       éTÉ", Line("1", {"1", "2"}, 10)});
  // One series of two values, 1 and 2, then the counts 1 and 2 and the title.
  WriteLines("cas.mud", Lines{"1", "2", "1", "2", "Été"});
  Choose(menu->SuppressionLigneMUL);
  Then([&] {
    user.ClickItem(W().FlbAff, "cas.mua");
    user.ClickItem(W().LiBAff, 1);
    EXPECT_EQ(W().EdTrait.Text(), "       éTÉ");
    EXPECT_EQ(W().SelectedLine, 0);
  });
  CloseAndQuit();
}

}  // namespace
