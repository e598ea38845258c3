/*
 * Drives the main menu as a user would and checks its captions, letters and keys, the windows its
 * commands open and the examples offered at the first start. A test queues its steps with
 * backend.Then, and the boxes it expects with ExpectConfirm or ExpectInformation, in the order
 * they are to happen. They run once app.Run starts, which Quit does after queuing the command that
 * ends the program. What a step captures must therefore outlive the code that queued it. Checks
 * written after Quit see the state left at the end.
 */
#include "app/reg_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

#include "app/exemples.h"
#include "stats/verification.h"
#include "support/bytes.h"
#include "support/window_test.h"

namespace {

class MenuTest : public WindowTest {
 protected:
  ui::FormPtr<TFRegMenu> menu = ui::MakeForm<TFRegMenu>();

  // Comes after the test's own steps: it queues the choice of Quitter behind them, then runs the
  // application until that choice ends it.
  void Quit() {
    backend.Then([this] { user.Choose(menu->Quitter); });
    app.Run(*menu);
  }
};

std::vector<std::string> Captions(const std::vector<ui::MenuItem*>& items) {
  std::vector<std::string> captions;
  for (const ui::MenuItem* item : items) captions.push_back(item->Caption());
  return captions;
}

TEST_F(MenuTest, MenuTreeHasTheDesignedCaptionsInOrder) {
  EXPECT_EQ(menu->Caption(), "FRegMenu -  R E G R E S S I O N S      2011    ORVANDE");
  EXPECT_EQ(Captions(menu->MmRegmenu.Items()),
            (std::vector<std::string>{"Regression POLYNOMIALE", "Régression MULTIPLE",
                                      "Gestion des Données", "    Quitter", "Aide"}));
  EXPECT_EQ(Captions(menu->RegressionPoly.Items()),
            (std::vector<std::string>{" Création d'une nouvelle Série", " Importer un fichier…",
                                      " Exécution Calcul Regression", "Graphe de la Fonction Poly",
                                      " Affichage ", " Modification d'une ligne",
                                      " Ajout d'une ligne", " Suppression d'une ligne"}));
  EXPECT_EQ(
      Captions(menu->RegressionMULTIPLE.Items()),
      (std::vector<std::string>{" Création Séries", " Importer un fichier…", " Exécution Calcul",
                                " Affichage Résultats", " Modification d'une ligne",
                                " Ajout d'une ligne", " Suppression d'une ligne"}));
  EXPECT_EQ(
      Captions(menu->GestionDonnees.Items()),
      (std::vector<std::string>{"Affichage", "Suppression Fichier(s)", "Modfification du Titre"}));
  EXPECT_EQ(Captions(menu->Aide.Items()),
            (std::vector<std::string>{"Guide", "Vérifier la précision", "À propos"}));
  EXPECT_TRUE(menu->CreationSeriePOL.Enabled());
  EXPECT_TRUE(menu->CreationSeriesMUL.Enabled());
  EXPECT_TRUE(menu->GrapheFonctionPoly.Enabled());
  ASSERT_TRUE(menu->FRegAff);
  ASSERT_TRUE(menu->FCalculPoly);
  // Unlike the polynomial window, the multiple one is not made with the menu; it stays null until
  // a command needs it.
  EXPECT_FALSE(menu->FCalculMultiple);
  EXPECT_EQ(menu->FCalculPoly->BaseName(), "WEssai");
}

// Each menu's items by their letters, failing for a letter that two items share or that is
// not in its caption.
void CheckMnemonics(const std::vector<ui::MenuItem*>& items) {
  // Each recursive call starts a list of its own, so a letter may serve again in another menu.
  std::string letters;
  for (const ui::MenuItem* item : items) {
    const char letter = item->Mnemonic();
    const std::size_t at = item->MnemonicPosition();
    // A failed ASSERT leaves this call only: the rest of this menu goes unchecked, while the
    // caller carries on with its next item.
    ASSERT_NE(letter, 0) << item->Caption();
    // Has to hold before the caption is indexed below.
    ASSERT_LT(at, item->Caption().size()) << item->Caption();
    // Captions hold UTF-8 bytes, which are negative where char is signed; without the cast toupper
    // would be undefined for them.
    EXPECT_EQ(std::toupper(static_cast<unsigned char>(item->Caption()[at])), letter)
        << item->Caption();
    EXPECT_EQ(letters.find(letter), std::string::npos)
        << item->Caption() << " shares " << letter << " with another item of its menu";
    letters += letter;
    CheckMnemonics(item->Items());
  }
}

TEST_F(MenuTest, EveryItemHasALetterOfItsOwnInItsMenu) {
  CheckMnemonics(menu->MmRegmenu.Items());
  EXPECT_EQ(menu->RegressionMULTIPLE.Mnemonic(), 'M');
  EXPECT_EQ(menu->ExecutionCalculPOL.Mnemonic(), menu->ExecCalculMul.Mnemonic());
  EXPECT_EQ(menu->AjoutlignePOL.Mnemonic(), menu->AjoutLigneMUL.Mnemonic());
}

TEST_F(MenuTest, TheCommonCommandsHaveKeysOfTheirOwn) {
  std::vector<int> keys;
  // A std::function, not auto, because the lambda calls itself to go down into the submenus.
  std::function<void(const std::vector<ui::MenuItem*>&)> collect =
      [&](const std::vector<ui::MenuItem*>& items) {
        for (const ui::MenuItem* item : items) {
          // Zero means that the item has no shortcut.
          if (item->Shortcut() != 0) keys.push_back(item->Shortcut());
          collect(item->Items());
        }
      };
  collect(menu->MmRegmenu.Items());
  std::string guide;
  for (const std::string& paragraph : TexteGuide()) guide += paragraph + "\n";
  // The guide must mention each key found in the menus. The space after the key's text keeps F1
  // from being satisfied by a longer name such as F10.
  for (const int key : keys)
    EXPECT_NE(guide.find(ui::ShortcutText(key) + " "), std::string::npos) << ui::ShortcutText(key);
  for (const ui::MenuItem* top : menu->MmRegmenu.Items())
    EXPECT_NE(guide.find(std::string(1, top->Mnemonic()) + " : "), std::string::npos)
        << top->Caption();
  // Sorting puts equal keys side by side, where adjacent_find sees them.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "a key for two items";
  EXPECT_EQ(menu->CreationSeriePOL.Shortcut(), ui::Ctrl('N'));
  EXPECT_EQ(menu->ImportationPOL.Shortcut(), ui::Ctrl('O'));
  EXPECT_EQ(ui::ShortcutText(menu->Quitter.Shortcut()), "Ctrl+Q");
  EXPECT_EQ(ui::ShortcutText(menu->Guide.Shortcut()), "F1");

  backend.Then([this] { user.PressKey(*menu, ui::Ctrl('N')); });
  backend.Then([this] {
    ASSERT_TRUE(menu->FRegCreatPol);
    EXPECT_TRUE(menu->FRegCreatPol->Visible());
    user.Close(*menu->FRegCreatPol);
  });
  // No menu is opened by hand before this key, yet the graph needs the display window that opening
  // the menu makes.
  backend.Then([this] { user.PressKey(*menu, ui::Ctrl('G')); });
  backend.Then([this] {
    ASSERT_TRUE(menu->FGraphPoly) << "the menu opened first, making the graph display";
    user.Close(*menu->FGraphPoly);
  });
  // The key itself must end the run, so the test calls app.Run instead of Quit, which would queue
  // the menu command as well.
  backend.Then([this] { user.PressKey(*menu, ui::Ctrl('Q')); });
  app.Run(*menu);
  EXPECT_TRUE(app.Terminated());
}

TEST_F(MenuTest, PolynomialCalculationAlwaysStartsWithBothFLevelsAtTwo) {
  // A level other than 2, so that the values checked below can only come from the command
  // resetting them.
  menu->FCalculPoly->Etat().F1 = 5;
  menu->FCalculPoly->DepuisFichier = false;
  backend.Then([this] { user.Choose(menu->ExecutionCalculPOL); });
  backend.Then([this] {
    TFCalculPoly& w = *menu->FCalculPoly;
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.Etat().F1, 2.0f);
    EXPECT_EQ(w.Etat().F2, 2.0f);
    EXPECT_TRUE(w.BtChargeDon.Showing());
    user.Close(w);
  });
  Quit();
  EXPECT_TRUE(menu->FCalculPoly) << "the polynomial window lives until the end";
}

TEST_F(MenuTest, MultipleWindowIsCreatedWhenItsMenuOpensAndFreedAfterItsShowing) {
  // The second round shows that the window can be made again after it was freed.
  for (int time = 0; time < 2; ++time) {
    backend.Then([this] { user.Choose(menu->ExecCalculMul); });
    backend.Then([this] {
      ASSERT_TRUE(menu->FCalculMultiple);
      EXPECT_TRUE(menu->FCalculMultiple->Visible());
      EXPECT_EQ(menu->FCalculMultiple->StBFDon.SimpleText(), "  Sélectionner un fichier données");
      user.Close(*menu->FCalculMultiple);
    });
    // A step of its own: the window is freed after its showing ends, not within the step that
    // closes it.
    backend.Then([this] { EXPECT_FALSE(menu->FCalculMultiple); });
  }
  Quit();
}

// A file dropped on the main window opens the import window of the kind the user says, on it.
TEST_F(MenuTest, AFileDroppedOnTheMainWindowOpensTheImportWindowOnIt) {
  WriteBytes("mesures.csv", "x;y\n1;2\n2;3\n3;5\n");
  // The loop variable is also the answer given to the question: yes asks for a multiple
  // regression, no for a polynomial one.
  for (const bool multiple : {true, false}) {
    backend.Then([this] { user.DropFile(*menu, "mesures.csv"); });
    backend.ExpectConfirm(
        "Importer \"mesures.csv\" pour une REGRESSION MULTIPLE ?\r\n(Non : pour une REGRESSION "
        "POLYNOMIALE)",
        multiple);
    // multiple is captured by value, since the step runs in Quit, when the loop is over.
    backend.Then([this, multiple] {
      ASSERT_TRUE(menu->FRegImport);
      EXPECT_EQ(menu->FRegImport->Caption(), multiple
                                                 ? "Importer un fichier - REGRESSION MULTIPLE"
                                                 : "Importer un fichier - REGRESSION POLYNOMIALE");
      EXPECT_EQ(menu->FRegImport->EdFichier.Text(), "mesures.csv");
      // The file has four lines; the header is not counted among the rows.
      EXPECT_EQ(menu->FRegImport->TbApercu.Rows().size(), 3u);
      user.Close(*menu->FRegImport);
    });
    // Closing the import window with a file in it asks whether to abandon the changes; the answer
    // is yes.
    backend.ExpectConfirm(ui::kAbandonnerModifications, true);
  }
  Quit();
}

TEST_F(MenuTest, EachCreationOpensAFreshEntryWindow) {
  // The title typed in the first round must not be found in the second, where EdTitReg is expected
  // empty again.
  for (int time = 0; time < 2; ++time) {
    backend.Then([this] { user.Choose(menu->CreationSeriePOL); });
    backend.Then([this] {
      ASSERT_TRUE(menu->FRegCreatPol);
      EXPECT_EQ(menu->FRegCreatPol->EdNomFcr.Text(), "WEssai");
      EXPECT_EQ(menu->FRegCreatPol->EdTitReg.Text(), "");
      user.Type(menu->FRegCreatPol->EdTitReg, "essai");
      user.Close(*menu->FRegCreatPol);
    });
    backend.Then([this] { EXPECT_FALSE(menu->FRegCreatPol); });
  }
  backend.Then([this] { user.Choose(menu->CreationSeriesMUL); });
  backend.Then([this] {
    ASSERT_TRUE(menu->FRegCreatMul);
    // Creating a multiple data set also makes the multiple calculation window, as the polynomial
    // one already exists.
    ASSERT_TRUE(menu->FCalculMultiple);
    user.Close(*menu->FRegCreatMul);
  });
  backend.Then([this] { EXPECT_FALSE(menu->FRegCreatMul); });
  Quit();
}

// What each data management command sets on FRegAff before showing it.
TEST_F(MenuTest, DataManagementCommandsPrepareTheWindowForTheirMode) {
  // One command with what the window must show for it: its mode, the mask of its file list and
  // whether MemAff is showing.
  struct Case {
    ui::MenuItem* item;
    AffMode mode;
    std::string mask;
    bool memo;
  };
  const std::vector<Case> cases = {
      {&menu->AffichageResulPOL, amDisplay, "*.pya;*.pyd;*.pyr;*.coef", true},
      {&menu->ModificationlignePOL, amModify, "*.pya", false},
      {&menu->AjoutlignePOL, amAdd, "*.pya", false},
      {&menu->SuppressionLignePOL, amDelete, "*.pya", false},
      {&menu->AffichResultMUL, amDisplay, "*.mua;*.mud;*.mur", true},
      {&menu->ModificationligneMUL, amModify, "*.mua", false},
      {&menu->AjoutLigneMUL, amAdd, "*.mua", false},
      {&menu->SuppressionLigneMUL, amDelete, "*.mua", false},
      {&menu->Affichage, amDisplay, "*.pya;*.pyd;*.pyr;*.coef;*.mua;*.mud;*.mur", true},
      {&menu->SupFichier, amDeleteFiles, "*.pyr;*.mur;*.pya;*.mua", false},
      {&menu->ModifTitre, amModifyTitle, "*.pya;*.mua", false},
  };
  for (const Case& c : cases) {
    // Capturing by reference works here because c refers to an element of cases, which lives until
    // the test ends, after Quit has run the steps.
    backend.Then([&] {
      ASSERT_TRUE(c.item->Enabled()) << c.item->Name();
      user.Choose(*c.item);
    });
    backend.Then([&] {
      TFRegAff& w = *menu->FRegAff;
      EXPECT_TRUE(w.Visible()) << c.item->Name();
      EXPECT_EQ(w.Mode, c.mode) << c.item->Name();
      EXPECT_EQ(w.FlbAff.Mask(), c.mask) << c.item->Name();
      // The edit field goes with the modes that change something, BtImp with the display alone.
      EXPECT_EQ(w.EdTrait.Showing(), c.mode != amDisplay) << c.item->Name();
      EXPECT_FALSE(w.BtTrait.Showing()) << c.item->Name();
      EXPECT_EQ(w.BtImp.Showing(), c.mode == amDisplay) << c.item->Name();
      // The deletion commands leave the legend as the previous showing left it.
      if (c.mode != amDelete && c.mode != amDeleteFiles) {
        EXPECT_EQ(w.MemAff.Showing(), c.memo) << c.item->Name();
      }
      user.Close(w);
    });
    // Looks at what closing leaves behind: BtImp hidden whatever the mode, BtTrait visible after a
    // display only. The next command starts from this state.
    backend.Then([&] {
      const TFRegAff& w = *menu->FRegAff;
      EXPECT_FALSE(w.BtImp.Visible()) << c.item->Name();
      EXPECT_EQ(w.BtTrait.Visible(), c.mode == amDisplay) << c.item->Name();
    });
  }
  Quit();
  EXPECT_EQ(menu->FRegAff->StbAff.SimpleText(), "");
}

TEST_F(MenuTest, TheGuideOpensFromTheMenuOrByF1OverAnyWindowAndClosesByEscape) {
  backend.Then([this] { user.Choose(menu->Guide); });
  backend.Then([this] {
    ASSERT_TRUE(menu->FGuide);
    const TFGuide& guide = *menu->FGuide;
    EXPECT_TRUE(guide.Visible());
    EXPECT_EQ(guide.Caption(), "Guide de Régressions");
    for (const char* part : {"LES FICHIERS", "IMPORTER UN TABLEAU", "CALCULER", "LES STATISTIQUES",
                             "LE GRAPHE", "GÉRER LES DONNÉES", "LE CLAVIER"}) {
      // Each heading must be a whole line of the guide; a heading's words inside a sentence do not
      // count.
      const auto& lines = guide.MemGuide.Lines();
      EXPECT_NE(std::find(lines.begin(), lines.end(), part), lines.end()) << part;
    }
    user.PressKey(menu->FGuide->MemGuide, ui::kEscapeKey);
  });
  backend.Then([this] {
    EXPECT_FALSE(menu->FGuide);
    user.Choose(menu->ExecutionCalculPOL);
  });
  // The key goes to a button of the calculation window, not to the main window, to show that F1
  // works from there too.
  backend.Then([this] { user.PressKey(menu->FCalculPoly->BtChargeDon, ui::kF1Key); });
  backend.Then([this] {
    ASSERT_TRUE(menu->FGuide);
    EXPECT_EQ(app.ActiveForm(), menu->FGuide.get()) << "over the calculation window";
    const LineSource& lines = menu->FGuide->MemGuide.Lines();
    // The guide's first visible line tells which part it opened at.
    EXPECT_EQ(lines[menu->FGuide->MemGuide.TopLine()], "CALCULER") << "at the window's part";
    // F1 pressed in the guide itself must not open another over it.
    user.PressKey(*menu->FGuide, ui::kF1Key);
    EXPECT_EQ(app.ActiveForm(), menu->FGuide.get()) << "one guide at a time";
    user.Click(menu->FGuide->BtFermer);
  });
  backend.Then([this] {
    // Closing the guide gives the focus back to the window it was opened from.
    EXPECT_EQ(app.ActiveForm(), menu->FCalculPoly.get());
    user.PressKey(menu->FCalculPoly->BtChargeDon, ui::kEscapeKey);
  });
  backend.Then([this] { user.Choose(menu->APropos); });
  backend.ExpectInformation(TexteAPropos());
  Quit();
  // The last box shown is the one of À propos, since nothing after it opens another.
  const std::string about = backend.Boxes().back().text;
  EXPECT_TRUE(about.starts_with("Régressions 1.")) << about;
  EXPECT_NE(about.find("licence MIT"), std::string::npos) << about;
}

TEST_F(MenuTest, VerifierLaPrecisionTellsTheDigitsOfEveryCertifiedProblem) {
  // The expected text is made with the same functions on the same folder, so the box must agree
  // with it to the letter; the checks after Quit then look at the figures themselves.
  const std::vector<TVerification> verifications = VerifieDossier(DossierProblemesCertifies());
  const std::string texte = TexteBoiteVerification(verifications);
  backend.Then([this] { user.Choose(menu->VerifierPrecision); });
  backend.ExpectInformation(texte);
  Quit();
  EXPECT_EQ(verifications.size(), 11u);
  // The box's font is proportional: a name is followed by its figures, not by padding.
  EXPECT_NE(texte.find("\r\n Filip : coef. "), std::string::npos) << texte;
  // This word would mark a problem whose digits do not suffice; none may have it.
  EXPECT_EQ(texte.find("INSUFFISANT"), std::string::npos);
}

// The first start in a folder: the examples offered only where no data file is, and copied
// over no file.
class FirstStartTest : public MenuTest {
 protected:
  // Each example's content is its own name, so that a copy can be told from a file the test put
  // there before. The README must not be copied.
  FirstStartTest() {
    std::filesystem::create_directory("exemples");
    for (const char* name : {"cars.pyd", "cars.pya", "stackloss.mud", "stackloss.mua"})
      WriteBytes(std::string("exemples/") + name, std::string("exemple ") + name);
    WriteBytes("exemples/README.md", "notes");
    // Set before the application runs, as the question is asked at its start.
    menu->DossierExemples = "exemples";
  }
  static constexpr const char* kQuestion =
      "Le dossier de travail ne contient aucun fichier de données.\r\n"
      "Y copier les exemples, pour les essayer ?";
};

TEST_F(FirstStartTest, OuiCopiesTheExamplesAndLeavesAFileOfTheSameNameAsItWas) {
  // A display file alone does not count as a data file: the question is still asked, although
  // cars.pya is there.
  WriteBytes("cars.pya", "mes données");
  WriteBytes("notes.txt", "");
  backend.ExpectConfirm(kQuestion, true);
  backend.ExpectInformation(
      "Exemples copiés : cars.pyd, stackloss.mua, stackloss.mud\r\n"
      "Déjà présents, laissés tels quels : cars.pya");
  Quit();
  EXPECT_EQ(FileBytes("cars.pya"), "mes données");
  EXPECT_EQ(FileBytes("cars.pyd"), "exemple cars.pyd");
  EXPECT_EQ(FileBytes("stackloss.mud"), "exemple stackloss.mud");
  EXPECT_FALSE(std::filesystem::exists("README.md"));
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    files += entry.is_regular_file();
  // The two files written above and three copies; the exemples directory is not a regular file and
  // adds nothing.
  EXPECT_EQ(files, 5u) << "no temporary copy is left";
}

// Links planted in the folder, at a copy's name (dangling) or at a name a copy could be made
// under: none is followed, the file elsewhere stays as it was.
TEST_F(FirstStartTest, NoCopyIsWrittenThroughALinkPlantedInTheFolder) {
  std::filesystem::create_directory("ailleurs");
  WriteBytes("ailleurs/profil", "à garder");
  // The target does not exist, so a test of existence that follows links would take the name as
  // free. The copy must count it as present instead.
  std::filesystem::create_symlink("ailleurs/absent", "stackloss.mua");
  // The menu runs in the test's own process, so getpid gives the number its temporary name would
  // carry.
  std::filesystem::create_symlink("ailleurs/profil", ".cars.pyd." + std::to_string(getpid()));
  backend.ExpectConfirm(kQuestion, true);
  backend.ExpectInformation(
      "Exemples copiés : cars.pya, cars.pyd, stackloss.mud\r\n"
      "Déjà présents, laissés tels quels : stackloss.mua");
  Quit();
  EXPECT_EQ(FileBytes("ailleurs/profil"), "à garder");
  EXPECT_FALSE(std::filesystem::exists("ailleurs/absent"));
  EXPECT_EQ(FileBytes("cars.pyd"), "exemple cars.pyd");
}

TEST_F(FirstStartTest, NonCopiesNothing) {
  backend.ExpectConfirm(kQuestion, false);
  Quit();
  EXPECT_FALSE(std::filesystem::exists("cars.pyd"));
}

TEST_F(FirstStartTest, AFolderWithADataFileIsAskedNothing) {
  // The extension is in capitals and still counts as a data file's. No question is expected, and
  // the missing copy shows that none was answered with yes.
  WriteBytes("MESURES.MUD", "1\r\n");
  Quit();
  EXPECT_FALSE(std::filesystem::exists("cars.pyd"));
}

}  // namespace
