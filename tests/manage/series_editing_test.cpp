#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manage_test.h"

namespace {

// Choosing a file prepares the first addition at once: with three series in essai the edit line
// proposes number 4 and takes the focus, ready for the values.
TEST_F(ManageTest, ChoosingAFileToAddToShowsItsLinesAndTheNextNumber) {
  Choose(menu->AjoutlignePOL);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.Caption(), "FRegAff  -  GESTION des DONNEES - AJOUTER");
    EXPECT_EQ(w.FlbAff.Items(), Lines{"essai.pya"});
    EXPECT_FALSE(w.MemAff.Showing());
    EXPECT_FALSE(w.BtTrait.Showing());
    user.ClickItem(w.FlbAff, "essai.pya");
    EXPECT_EQ(w.Label2.Caption(), "essai.pya");
    EXPECT_EQ(w.LiBAff.Items(), kEssaiPya);
    EXPECT_EQ(w.StbAff.SimpleText(),
              "  Rentrer le N° de Séries puis X et Y  (espacés par des blancs)");
    EXPECT_EQ(w.EdTrait.Text(), " 4");
    EXPECT_TRUE(w.BtTrait.Showing());
    EXPECT_EQ(w.ActiveControl(), &w.EdTrait);
  });
  CloseAndQuit();
}

// Typed blanks and the trailing zero of 1,50 are normalised before the question is asked, so the
// box shows 1,5 in its field of 18.
TEST_F(ManageTest, AnAddedSeriesIsShownAndTheNextOneOffered) {
  ChooseFile(menu->AjoutlignePOL, "essai.pya");
  Add("  4   1,50  4 ", Line("4", {"1,5", "4"}, 18));
  More(true);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.StbAff.SimpleText(),
              "  Pour AJOUTER une nouvelle série donner les 3 valeurs et OK");
    EXPECT_EQ(w.EdTrait.Text(), " 5");
    // One title, five header lines, the three series of the file and the added one make ten.
    // ENREG.MODIF stays hidden while further additions are under way.
    EXPECT_EQ(w.LiBAff.Items().size(), 10u);
    EXPECT_FALSE(w.BtEnregModif.Showing());
    EXPECT_EQ(w.Caption(), "FRegAff  -  GESTION des DONNEES - AJOUTER") << "one suffix";
  });
  GiveUpAndQuit();
}

// Answering no to further data moves the focus to ENREG.MODIF. Both series are held in memory
// only, which the unchanged essai.pyd shows.
TEST_F(ManageTest, EndingTheAdditionsOffersTheSaveAndWritesNothing) {
  AddFourAndFiveToEssai();
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.StbAff.SimpleText(), " Enregistrer les modifications");
    EXPECT_TRUE(w.BtEnregModif.Showing());
    EXPECT_EQ(w.ActiveControl(), &w.BtEnregModif);
    EXPECT_EQ(FileBytes("essai.pyd"), Cp1252Crlf(kEssaiPyd))
        << "nothing is written before the save";
  });
  GiveUpAndQuit();
}

// The two files treat the typed line differently: essai.pya keeps it character for character,
// while essai.pyd gets the parsed numbers.
TEST_F(ManageTest, PolynomialModificationKeepsTheLineAsTyped) {
  const std::string typed = "  2    1,50   3";
  Choose(menu->ModificationlignePOL);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.Caption(), "FRegAff  -  GESTION des DONNEES - MODIFIER");
    user.ClickItem(w.FlbAff, "essai.pya");
    EXPECT_EQ(w.StbAff.SimpleText(),
              "Sélectionner une ligne de DONNEES puis modifier X et/ou Y, puis ENRG.MODIF ");
    EXPECT_EQ(w.EdTrait.Text(), "");
    EXPECT_FALSE(w.BtTrait.Showing()) << "until a line is chosen";
    user.ClickItem(w.LiBAff, 7);
    EXPECT_EQ(w.EdTrait.Text(), kEssaiPya[7]);
    EXPECT_EQ(w.ActiveControl(), &w.EdTrait) << "the line chosen is worked on below";
    EXPECT_EQ(w.SelectedLine, 7);
    EXPECT_TRUE(w.BtTrait.Showing());
    Ok(typed);
  });
  backend.ExpectConfirm("Enregistrer la serie : \r\n" + typed, true);
  Then([&] {
    EXPECT_TRUE(W().BtEnregModif.Showing());
    user.Click(W().BtEnregModif);
  });
  backend.ExpectConfirm("Modifier le NOM du FICHIER ?\r\n : essai", false);
  // Looks for the results files now, while the steps are being queued, and not when the save runs.
  // SetUp has written essai.pyr and essai.coef, so the box is expected to name these two.
  ExpectResultsDeleted("essai", true);
  // Queued behind the answers, so the files are read after the save. The 1,50 typed is stored as
  // 1,5, followed by its powers up to 57,6650390625 and then Y.
  Then([&] {
    Lines display = kEssaiPya;
    display[7] = typed;
    EXPECT_EQ(FileBytes("essai.pya"), Cp1252Crlf(display));
    EXPECT_EQ(FileBytes("essai.pyd"), Cp1252Crlf(Join({PolySeries("1", "2"),
                                                       PolySeries("1,5", "3"),
                                                       PolySeries("3", "5"),
                                                       {"3", "11", "ESSAI"}})));
  });
  CloseAndQuit();
}

// Each refused line is told and changes nothing: neither the lists nor ENREG.MODIF.
TEST_F(ManageTest, RefusedModificationsChangeNothing) {
  struct Case {
    std::string typed;
    ui::BoxIcon icon;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"", ui::BoxIcon::Warning, "La ligne selectionnée n'est pas une DONNEES"},
      {"  2  1.5  3", ui::BoxIcon::Warning,
       "La ligne selectionnée n'est pas une DONNEES :\r\n'1.5' n'est pas une valeur en virgule "
       "flottante correcte (le séparateur décimal est « , »)"},
      {"  2  3  x", ui::BoxIcon::Warning,
       "La ligne selectionnée n'est pas une DONNEES :\r\n'x' n'est pas une valeur en virgule "
       "flottante correcte"},
      {"  2  1,5", ui::BoxIcon::None, "Il manque une/des valeurs"},
      {"  2  1,5  3  4", ui::BoxIcon::None, "Trop de valeurs dans la ligne"},
      {"  9  1  1", ui::BoxIcon::None, "Le N° de série doit être compris entre 1 et 3"},
      {"  0  1  1", ui::BoxIcon::None, "Le N° de série doit être compris entre 1 et 3"},
      {"  1  1  1", ui::BoxIcon::None, "Le N° de série doit rester celui de la ligne choisie : 2"},
      {"2 1 1", ui::BoxIcon::None,
       "Le N° de série doit occuper les 3 premiers caractères de la ligne"},
      {"  2  1E400  1", ui::BoxIcon::Error, "Débordement en virgule flottante."},
      {"  2  1E40  1", ui::BoxIcon::Error, "Débordement en virgule flottante."},
  };
  Choose(menu->ModificationlignePOL);
  Then([&] {
    // The line is chosen once for all the cases, so a refusal must also leave the choice in place,
    // or the next OK would be told that no line is chosen.
    user.ClickItem(W().FlbAff, "essai.pya");
    user.ClickItem(W().LiBAff, 7);
  });
  for (const Case& c : cases) {
    Then([&] { Ok(c.typed); });
    // The icon tells which kind of box to expect: a warning, a plain message or an error.
    if (c.icon == ui::BoxIcon::Warning) backend.ExpectWarning(c.message);
    if (c.icon == ui::BoxIcon::None) backend.ExpectMessage(c.message);
    if (c.icon == ui::BoxIcon::Error) backend.ExpectError(c.message);
  }
  // A valid line, turned down at the confirmation, must leave as little behind as a refused one.
  Then([&] { Ok("  2  2,9  3"); });
  backend.ExpectConfirm("Enregistrer la serie : \r\n  2  2,9  3", false);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.ActiveControl(), &w.EdTrait);
    EXPECT_EQ(w.DisplayLines, kEssaiPya);
    EXPECT_EQ(w.DataLines, kEssaiPyd);
    EXPECT_FALSE(w.BtEnregModif.Showing());
  });
  // Closing without a question also shows that no edit is pending.
  CloseAndQuit();
}

TEST_F(ManageTest, ADeletedSeriesRenumbersTheFollowingLines) {
  WriteQuatre();
  Choose(menu->SuppressionLignePOL);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.Caption(), "FRegAff  -  GESTION des DONNEES - SUPPRIMER");
    user.ClickItem(w.FlbAff, "quatre.pya");
    EXPECT_EQ(w.StbAff.SimpleText(), " Sélectionner une ligne de DONNEES à supprimer puis OK");
  });
  Delete(7, Line("2", {"2", "3"}, 18), true);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.StbAff.SimpleText(), "  Supprimer une nouvelle série ");
    EXPECT_EQ(w.LiBAff.Items()[7], Line("2", {"3", "5"}, 18));
    EXPECT_EQ(w.LiBAff.Items()[8], Line("3", {"-2", "1"}, 18));
    EXPECT_FALSE(w.BtEnregModif.Showing());
  });
  GiveUpAndQuit();
}

// A deletion clears the choice of line. Otherwise a second OK would remove the series that has
// moved up to the same index. Nine lines remain of the ten in quatre.pya.
TEST_F(ManageTest, ASecondDeletionWithoutANewClickChangesNothing) {
  DeleteTheSecondOfQuatre();
  Then([&] { user.Click(W().BtTrait); });
  backend.ExpectMessage("Aucune ligne choisie : cliquer une ligne de DONNEES dans la liste");
  Then([&] {
    EXPECT_EQ(W().DisplayLines.size(), 9u) << "a second OK without a new click changes nothing";
  });
  GiveUpAndQuit();
}

TEST_F(ManageTest, EndingTheDeletionsOffersTheSave) {
  DeleteTheSecondOfQuatre();
  Delete(8, Line("3", {"-2", "1"}, 18), false);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.StbAff.SimpleText(), " Enregistrer les modifications");
    EXPECT_EQ(w.EdTrait.Text(), "");
    EXPECT_TRUE(w.BtEnregModif.Showing());
  });
  GiveUpAndQuit();
}

TEST_F(ManageTest, TheLastSeriesCannotBeDeletedAndWhatIsLeftIsSaved) {
  DeleteTheSecondOfQuatre();
  Delete(8, Line("3", {"-2", "1"}, 18), false);
  // Having answered no to further deletions does not end them: another line can still be clicked
  // and deleted before the save.
  Delete(7, Line("2", {"3", "5"}, 18), false);
  Then([&] {
    user.ClickItem(W().LiBAff, 6);
    user.Click(W().BtTrait);
  });
  backend.ExpectMessage("La dernière série ne peut pas être supprimée");
  // No results or coefficients were written for quatre, so the save asks only about the name.
  Save("quatre");
  Then([&] {
    EXPECT_EQ(FileBytes("quatre.pya"),
              Cp1252Crlf(Join({{"       QUATRE"}, kPolyHeader, {Line("1", {"1", "2"}, 18)}})));
    // The count goes down from 4 to 1 with the deletions, while the 11 values per series and the
    // title stay.
    EXPECT_EQ(FileBytes("quatre.pyd"),
              Cp1252Crlf(Join({PolySeries("1", "2"), {"1", "11", "QUATRE"}})));
  });
  CloseAndQuit();
}

// Unlike a polynomial line, the typed line is laid out again here, in fields of 18 even though the
// file's own lines use 10.
TEST_F(ManageTest, AMultipleModificationPatchesTheDataLines) {
  AddToMAndSave();
  ModifySecondOfM();
  Then([&] {
    EXPECT_EQ(W().LiBAff.Items()[7], Line("2", {"-2", "5", "6"}, 18));
    // Each series of m takes three data lines, X1, X2 and Y, so series 2 starts at index 3.
    EXPECT_EQ(W().DataLines[3], "-2");
  });
  GiveUpAndQuit();
}

// Giving up the modification must drop it from the data lines as well as from the display, since
// the deletion that follows saves both.
TEST_F(ManageTest, AMultipleDeletionAfterAnUnsavedModificationPatchesTheDataFile) {
  AddToMAndSave();
  ModifySecondOfM();
  Then([&] { user.Close(W()); });
  backend.ExpectConfirm(ui::kAbandonnerModifications, true);
  Choose(menu->SuppressionLigneMUL);
  Then([&] {
    TFRegAff& w = W();
    user.ClickItem(w.FlbAff, "m.mua");
    EXPECT_EQ(w.DisplayLines[7], Line("2", {"4", "5", "6"}, 10)) << "the modification was dropped";
    user.ClickItem(w.LiBAff, 7);
    user.Click(w.BtTrait);
  });
  // Queued by hand and not through Delete, because a multiple family asks no question about
  // deleting others.
  backend.ExpectConfirm("Supprimer les données : \r\n" + Line("2", {"4", "5", "6"}, 10), true);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.EdTrait.Text(), "");
    // Renumbering changes only the number: the line from the file keeps its fields of 10 and the
    // added one its fields of 18.
    EXPECT_EQ(w.LiBAff.Items()[7], Line("2", {"7", "8", "10"}, 10));
    EXPECT_EQ(w.LiBAff.Items()[8], Line("3", {"1,5", "2", "7"}, 18));
  });
  Save("m");
  Then([&] {
    EXPECT_EQ(FileBytes("m.mua"),
              Cp1252Crlf(Join({{"       TEST"},
                               kMultHeader,
                               {Line("1", {"1", "2", "3"}, 10), Line("2", {"7", "8", "10"}, 10),
                                Line("3", {"1,5", "2", "7"}, 18)}})));
    // The values 4, 5 and 6 are gone and the count is back from 4 to 3. The second 3 is the number
    // of values per series.
    EXPECT_EQ(FileBytes("m.mud"),
              Cp1252Crlf({"1", "2", "3", "7", "8", "10", "1,5", "2", "7", "3", "3", "TEST"}));
  });
  CloseAndQuit();
}

}  // namespace
