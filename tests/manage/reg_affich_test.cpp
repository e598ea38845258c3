#include "manage/reg_affich.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/reg_menu.h"
#include "data/family_lock.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "support/window_test.h"

namespace {

using Lines = std::vector<std::string>;

Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A series line: the number in three characters, then each value right-aligned in its field.
std::string Line(const std::string& number, const Lines& values, std::size_t width) {
  std::string line = std::string(3 - number.size(), ' ') + number;
  for (const std::string& value : values)
    line += std::string(value.size() < width ? width - value.size() : 0, ' ') + value;
  return line;
}

const Lines kPolyHeader = {"    ", "        REGRESSION   POLYNOMIALE  ", "   ",
                           "                DONNEES ", "N°Serie      X                Y  "};
const Lines kMultHeader = {"       ", "        REGRESSION   MULTIPLE ", "    ",
                           "                DONNEES ",
                           "N°Serie     X1..Xn var indépendantes         Y  "};

// X and its powers up to X^10, as the data file holds them.
const std::map<std::string, Lines> kPowers = {
    {"1", {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}},
    {"2", {"2", "4", "8", "16", "32", "64", "128", "256", "512", "1024"}},
    {"3", {"3", "9", "27", "81", "243", "729", "2187", "6561", "19683", "59049"}},
    {"-2", {"-2", "4", "-8", "16", "-32", "64", "-128", "256", "-512", "1024"}},
    {"1,5",
     {"1,5", "2,25", "3,375", "5,0625", "7,59375", "11,390625", "17,0859375", "25,62890625",
      "38,443359375", "57,6650390625"}},
};

Lines PolySeries(const std::string& x, const std::string& y) {
  Lines values = kPowers.at(x);
  values.push_back(y);
  return values;
}

// The polynomial family "essai": (1, 2), (2, 3), (3, 5), as the entry window writes it.
const Lines kEssaiPya =
    Join({{"       ESSAI"},
          kPolyHeader,
          {Line("1", {"1", "2"}, 18), Line("2", {"2", "3"}, 18), Line("3", {"3", "5"}, 18)}});
const Lines kEssaiPyd =
    Join({PolySeries("1", "2"), PolySeries("2", "3"), PolySeries("3", "5"), {"3", "11", "ESSAI"}});
const Lines kEssaiPyr = Join({kEssaiPya, {"   ", "                ANALYSE BRUTE "}});
const Lines kEssaiCoef = {"1", "0,5", "0", "0", "0", "0", "0", "0", "0", "0", "0"};

// The multiple family "m": three series of two variables, fields of 10 characters.
const Lines kMua = Join({{"       TEST"},
                         kMultHeader,
                         {Line("1", {"1", "2", "3"}, 10), Line("2", {"4", "5", "6"}, 10),
                          Line("3", {"7", "8", "10"}, 10)}});
const Lines kMud = {"1", "2", "3", "4", "5", "6", "7", "8", "10", "3", "3", "TEST"};
// The series added to "m", in a field of 18 as the addition writes it.
const std::string kAjouteM = Line("4", {"1,5", "2", "7"}, 18);

class ManageTest : public WindowTest {
 protected:
  void SetUp() override {
    SetDecimalSeparator(',');
    WriteLines("essai.pya", kEssaiPya);
    WriteLines("essai.pyd", kEssaiPyd);
    WriteLines("essai.pyr", kEssaiPyr);
    WriteLines("essai.coef", kEssaiCoef);
    WriteLines("m.mua", kMua);
    WriteLines("m.mud", kMud);
  }
  void TearDown() override { SetDecimalSeparator('.'); }

  TFRegAff& W() { return *menu->FRegAff; }
  std::string Path(const std::string& name) const { return (folder.Path() / name).string(); }
  void Then(std::function<void()> action) { backend.Then(std::move(action)); }
  void Choose(ui::MenuItem& item) {
    Then([this, &item] { user.Choose(item); });
  }
  // Types the line into the edit line and presses OK.
  void Ok(const std::string& line) {
    user.Type(W().EdTrait, line);
    user.Click(W().BtTrait);
  }
  void CloseAndQuit() {
    Then([this] { user.Close(W()); });
    Then([this] { user.Choose(menu->Quitter); });
    app.Run(*menu);
  }
  // The same when the window holds edits not saved: the user gives them up.
  void GiveUpAndQuit() {
    Then([this] { user.Close(W()); });
    backend.ExpectConfirm(ui::kAbandonnerModifications, true);
    Then([this] { user.Choose(menu->Quitter); });
    app.Run(*menu);
  }
  // Chooses the command, then the file in the window's list.
  void ChooseFile(ui::MenuItem& item, std::string file) {
    Choose(item);
    Then([this, file] { user.ClickItem(W().FlbAff, file); });
  }
  // Types a series to add and accepts it as the window shows it.
  void Add(std::string typed, const std::string& shown) {
    Then([this, typed] { Ok(typed); });
    backend.ExpectConfirm("Enregistrer les données : \r\n" + shown, true);
  }
  void More(bool more) { backend.ExpectConfirm("Ajouter d'autres données  ?", more); }
  // Deletes the series of the line at this index, then answers whether to delete others.
  void Delete(int line, const std::string& shown, bool more) {
    Then([this, line] {
      user.ClickItem(W().LiBAff, line);
      user.Click(W().BtTrait);
    });
    backend.ExpectConfirm("Supprimer les données : \r\n" + shown, true);
    backend.ExpectConfirm("Supprimer d'autres données ?", more);
  }
  // ENREG.MODIF, keeping the family's name, and agreeing that its results and coefficients go.
  void Save(const std::string& family, bool deleteResults = true) {
    Then([this] { user.Click(W().BtEnregModif); });
    backend.ExpectConfirm("Modifier le NOM du FICHIER ?\r\n : " + family, false);
    ExpectResultsDeleted(family, deleteResults);
  }
  // The box that names the results and coefficients files of the family that a save under the
  // same name deletes, if there are any now.
  void ExpectResultsDeleted(const std::string& family, bool yes) {
    std::string files;
    for (const char* extension : {".pyr", ".mur", ".coef"})
      if (FileExists(family + extension)) files += "\r\n   " + family + extension;
    if (files.empty()) return;
    backend.ExpectConfirm(
        "Les résultats et les coefficients ne correspondent plus aux données "
        "modifiées : ces fichiers seront SUPPRIMES" +
            files + "\r\nEnregistrer les modifications ?",
        yes);
  }

  // Types the title and accepts it, then answers whether to save it.
  void ChangeTitle(const std::string& title, bool save) {
    Then([this, title] { Ok(title); });
    backend.ExpectConfirm("Modifier le Titre : \r\n" + title, true);
    backend.ExpectConfirm("Enregistrer le nouveau TITRE : \r\n" + title, save);
  }
  // ENREG.MODIF under a new name, answering the name's question.
  void SaveUnderANewName(const std::string& family, std::optional<std::string> name) {
    Then([this] { user.Click(W().BtEnregModif); });
    backend.ExpectConfirm("Modifier le NOM du FICHIER ?\r\n : " + family, true);
    backend.ExpectInput("Enregistrer sous un nouveau NOM", "  Donner le nouveau NOM ",
                        std::move(name));
  }
  void ChooseToDeleteFiles() {
    WriteLines("m.mur", kMua);
    Choose(menu->SupFichier);
  }
  // Chooses the file and presses OK.
  void DeleteFiles(std::string file) {
    Then([this, file] {
      user.ClickItem(W().FlbAff, file);
      user.Click(W().BtTrait);
    });
  }

  // Series 4 (1,5, 4) and 5 (-2, 0,25) added to "essai", not saved yet.
  void AddFourAndFiveToEssai() {
    ChooseFile(menu->AjoutlignePOL, "essai.pya");
    Add("  4   1,50  4 ", Line("4", {"1,5", "4"}, 18));
    More(true);
    Add("5 -2 0,25", Line("5", {"-2", "0,25"}, 18));
    More(false);
  }
  // The polynomial family "quatre": (1, 2), (2, 3), (3, 5), (-2, 1).
  void WriteQuatre() {
    WriteLines("quatre.pya", Join({{"       QUATRE"},
                                   kPolyHeader,
                                   {Line("1", {"1", "2"}, 18), Line("2", {"2", "3"}, 18),
                                    Line("3", {"3", "5"}, 18), Line("4", {"-2", "1"}, 18)}}));
    WriteLines("quatre.pyd", Join({PolySeries("1", "2"),
                                   PolySeries("2", "3"),
                                   PolySeries("3", "5"),
                                   PolySeries("-2", "1"),
                                   {"4", "11", "QUATRE"}}));
  }
  // Series 2 of "quatre" deleted, others to be deleted.
  void DeleteTheSecondOfQuatre() {
    WriteQuatre();
    ChooseFile(menu->SuppressionLignePOL, "quatre.pya");
    Delete(7, Line("2", {"2", "3"}, 18), true);
  }
  // Series 4 added to "essai", then saving under a new name cancelled.
  void AddFourAndCancelANewName() {
    ChooseFile(menu->AjoutlignePOL, "essai.pya");
    Add(" 4 1,5 4", Line("4", {"1,5", "4"}, 18));
    More(false);
    SaveUnderANewName("essai", std::nullopt);
  }
  // A series added to "m" and saved, then the window opened again to modify.
  void AddToMAndSave() {
    ChooseFile(menu->AjoutLigneMUL, "m.mua");
    Add(" 4 1,50 2 7", kAjouteM);
    Save("m");
    Then([this] { user.Close(W()); });
    Choose(menu->ModificationligneMUL);
  }
  // Series 2 of "m" modified to (-2, 5, 6), not saved.
  void ModifySecondOfM() {
    Then([this] {
      user.ClickItem(W().FlbAff, "m.mua");
      user.ClickItem(W().LiBAff, 7);
      Ok("  2 -2 5 6");
    });
    backend.ExpectConfirm("Enregistrer la serie : \r\n  2 -2 5 6", true);
  }

  ui::FormPtr<TFRegMenu> menu = ui::MakeForm<TFRegMenu>();
};

TEST_F(ManageTest, WindowHasItsDesignedLayout) {
  TFRegAff& w = W();
  EXPECT_EQ(w.Caption(), "FRegAff  -  GESTION des DONNEES");
  EXPECT_EQ(w.ClientWidth(), 488);
  EXPECT_EQ(w.ClientHeight(), 456);
  struct Bounds {
    ui::Control* control;
    int left, top, width, height;
  };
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
  EXPECT_EQ(w.StbAff.Top() + w.StbAff.Height(), 456);
}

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

TEST_F(ManageTest, AnAddedSeriesIsShownAndTheNextOneOffered) {
  ChooseFile(menu->AjoutlignePOL, "essai.pya");
  Add("  4   1,50  4 ", Line("4", {"1,5", "4"}, 18));
  More(true);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.StbAff.SimpleText(),
              "  Pour AJOUTER une nouvelle série donner les 3 valeurs et OK");
    EXPECT_EQ(w.EdTrait.Text(), " 5");
    EXPECT_EQ(w.LiBAff.Items().size(), 10u);
    EXPECT_FALSE(w.BtEnregModif.Showing());
    EXPECT_EQ(w.Caption(), "FRegAff  -  GESTION des DONNEES - AJOUTER") << "one suffix";
  });
  GiveUpAndQuit();
}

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

TEST_F(ManageTest, SavingTheAdditionsUnderTheSameNameRewritesTheFamilyWithoutItsResults) {
  AddFourAndFiveToEssai();
  Save("essai", false);
  Then([&] {
    EXPECT_TRUE(W().BtEnregModif.Showing()) << "Non leaves the edits to save";
    EXPECT_EQ(FileBytes("essai.pya"), Cp1252Crlf(kEssaiPya));
    EXPECT_TRUE(FileExists("essai.pyr"));
    EXPECT_TRUE(FileExists("essai.coef"));
  });
  Save("essai");
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.StbAff.SimpleText(),
              " Mise à jour faite, faire une nouvelle Mise à Jour ou FERMER");
    EXPECT_FALSE(w.BtEnregModif.Showing());
    EXPECT_EQ(FileBytes("essai.pya"),
              Cp1252Crlf(
                  Join({kEssaiPya, {Line("4", {"1,5", "4"}, 18), Line("5", {"-2", "0,25"}, 18)}})));
    EXPECT_EQ(FileBytes("essai.pyd"), Cp1252Crlf(Join({PolySeries("1", "2"),
                                                       PolySeries("2", "3"),
                                                       PolySeries("3", "5"),
                                                       PolySeries("1,5", "4"),
                                                       PolySeries("-2", "0,25"),
                                                       {"5", "11", "ESSAI"}})));
    EXPECT_FALSE(FileExists("essai.pyr"));
    EXPECT_FALSE(FileExists("essai.coef"));
  });
  CloseAndQuit();
}

TEST_F(ManageTest, ClosingAfterASaveEmptiesTheWindowButKeepsTheFileName) {
  AddFourAndFiveToEssai();
  Save("essai");
  CloseAndQuit();
  TFRegAff& w = W();
  EXPECT_EQ(w.Caption(), "FRegAff  -  GESTION des DONNEES");
  EXPECT_TRUE(w.LiBAff.Items().empty());
  EXPECT_EQ(w.EdTrait.Text(), "");
  EXPECT_EQ(w.StbAff.SimpleText(), "");
  EXPECT_EQ(w.Label2.Caption(), "essai.pya");
}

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
  ExpectResultsDeleted("essai", true);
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
    user.ClickItem(W().FlbAff, "essai.pya");
    user.ClickItem(W().LiBAff, 7);
  });
  for (const Case& c : cases) {
    Then([&] { Ok(c.typed); });
    if (c.icon == ui::BoxIcon::Warning) backend.ExpectWarning(c.message);
    if (c.icon == ui::BoxIcon::None) backend.ExpectMessage(c.message);
    if (c.icon == ui::BoxIcon::Error) backend.ExpectError(c.message);
  }
  Then([&] { Ok("  2  2,9  3"); });
  backend.ExpectConfirm("Enregistrer la serie : \r\n  2  2,9  3", false);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.ActiveControl(), &w.EdTrait);
    EXPECT_EQ(w.DisplayLines, kEssaiPya);
    EXPECT_EQ(w.DataLines, kEssaiPyd);
    EXPECT_FALSE(w.BtEnregModif.Showing());
  });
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
  Delete(7, Line("2", {"3", "5"}, 18), false);
  Then([&] {
    user.ClickItem(W().LiBAff, 6);
    user.Click(W().BtTrait);
  });
  backend.ExpectMessage("La dernière série ne peut pas être supprimée");
  Save("quatre");
  Then([&] {
    EXPECT_EQ(FileBytes("quatre.pya"),
              Cp1252Crlf(Join({{"       QUATRE"}, kPolyHeader, {Line("1", {"1", "2"}, 18)}})));
    EXPECT_EQ(FileBytes("quatre.pyd"),
              Cp1252Crlf(Join({PolySeries("1", "2"), {"1", "11", "QUATRE"}})));
  });
  CloseAndQuit();
}

// Edits not saved are never given up silently: Escape and the close box ask, Non keeps the
// window and its edits, Oui closes without them, and no later showing offers ENREG.MODIF.
TEST_F(ManageTest, ClosingWithEditsNotSavedAsksAndGivesThemUpOnlyOnOui) {
  ChooseFile(menu->AjoutLigneMUL, "m.mua");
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
  Choose(menu->ModificationligneMUL);
  Then([&] {
    EXPECT_FALSE(W().BtEnregModif.Showing()) << "no ENREG.MODIF over an empty list";
    user.Close(W());
  });
  Choose(menu->Affichage);
  Then([&] { EXPECT_FALSE(W().BtEnregModif.Showing()); });
  CloseAndQuit();
  EXPECT_EQ(FileBytes("m.mua"), Cp1252Crlf(kMua));
}

// The data shown are written as a table with a header, in the regional separators.
TEST_F(ManageTest, TheDisplayedFamilyIsExportedAsACsvTable) {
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
  std::vector<std::string> lines = {
      "\"pluie\";\"X2\";\"r\xE9"
      "colte\""};
  for (std::size_t s = 0; s + 3 < kMud.size(); s += 3)
    lines.push_back(kMud[s] + ";" + kMud[s + 1] + ";" + kMud[s + 2]);
  EXPECT_EQ(FileBytes("m.csv"), Crlf(lines));
}

// An edit saved leaves nothing to ask about.
TEST_F(ManageTest, EscapeClosesAtOnceWhenNothingIsLeftToSave) {
  AddToMAndSave();
  Then([&] { user.PressKey(W().EdTrait, ui::kEscapeKey); });
  Then([&] {
    EXPECT_FALSE(W().Visible());
    user.Choose(menu->Quitter);
  });
  app.Run(*menu);
}

TEST_F(ManageTest, AMultipleModificationPatchesTheDataLines) {
  AddToMAndSave();
  ModifySecondOfM();
  Then([&] {
    EXPECT_EQ(W().LiBAff.Items()[7], Line("2", {"-2", "5", "6"}, 18));
    EXPECT_EQ(W().DataLines[3], "-2");
  });
  GiveUpAndQuit();
}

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
  backend.ExpectConfirm("Supprimer les données : \r\n" + Line("2", {"4", "5", "6"}, 10), true);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.EdTrait.Text(), "");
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
    EXPECT_EQ(FileBytes("m.mud"),
              Cp1252Crlf({"1", "2", "3", "7", "8", "10", "1,5", "2", "7", "3", "3", "TEST"}));
  });
  CloseAndQuit();
}

TEST_F(ManageTest, ATitleChangeWritesThePolynomialFamilysFilesAtOnce) {
  const std::string titre = "Nouveau titre été";
  Choose(menu->ModifTitre);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.Caption(), "FRegAff  -  GESTION des DONNEES - MODIFIER le TITRE");
    EXPECT_EQ(w.FlbAff.Items(), (Lines{"essai.pya", "m.mua"}));
    user.ClickItem(w.FlbAff, "essai.pya");
    EXPECT_EQ(w.StbAff.SimpleText(), "  Modifier le titre");
    EXPECT_EQ(w.EdTrait.Text(), "ESSAI");
    EXPECT_EQ(w.ActiveControl(), &w.EdTrait);
  });
  ChangeTitle(titre, true);
  Then([&] {
    EXPECT_EQ(W().StbAff.SimpleText(), "   Mise à jour Modif. Titre faite");
    Lines display = kEssaiPya, data = kEssaiPyd, results = kEssaiPyr;
    display[0] = results[0] = data.back() = titre;
    EXPECT_EQ(FileBytes("essai.pya"), Cp1252Crlf(display));
    EXPECT_EQ(FileBytes("essai.pyd"), Cp1252Crlf(data));
    EXPECT_EQ(FileBytes("essai.pyr"), Cp1252Crlf(results));
  });
  CloseAndQuit();
}

// The multiple family "m" has no results file.
TEST_F(ManageTest, ATitleChangeNotSavedIsOnlyShownAndOkAgainSavesIt) {
  ChooseFile(menu->ModifTitre, "m.mua");
  ChangeTitle("AUTRE", false);
  Then([&] {
    EXPECT_EQ(W().LiBAff.Items()[0], "AUTRE") << "shown until the next loading";
    EXPECT_EQ(FileBytes("m.mua"), Cp1252Crlf(kMua));
    user.Click(W().BtTrait);
  });
  backend.ExpectConfirm("Modifier le Titre : \r\nAUTRE", true);
  backend.ExpectConfirm("Enregistrer le nouveau TITRE : \r\nAUTRE", true);
  Then([&] {
    Lines display = kMua, data = kMud;
    display[0] = data.back() = "AUTRE";
    EXPECT_EQ(FileBytes("m.mua"), Cp1252Crlf(display));
    EXPECT_EQ(FileBytes("m.mud"), Cp1252Crlf(data));
    EXPECT_FALSE(FileExists("m.mur"));
    EXPECT_EQ(W().StbAff.SimpleText(), "   Mise à jour Modif. Titre faite");
  });
  CloseAndQuit();
}

TEST_F(ManageTest, SaveUnderANewNameCancelledWritesNothingAndTheEditsStayToSave) {
  AddFourAndCancelANewName();
  Then([&] {
    TFRegAff& w = W();
    EXPECT_TRUE(w.BtEnregModif.Showing()) << "the edits are still to save after Annuler";
    EXPECT_EQ(w.StbAff.SimpleText(), " Si le NOM est CONSERVE le F.RESULTATS actuel sera SUPPRIME");
    EXPECT_EQ(FileBytes("essai.pya"), Cp1252Crlf(kEssaiPya));
  });
  Save("essai");
  Then([&] {
    EXPECT_EQ(FileBytes("essai.pya"), Cp1252Crlf(Join({kEssaiPya, {Line("4", {"1,5", "4"}, 18)}})));
  });
  CloseAndQuit();
}

TEST_F(ManageTest, SaveUnderANewNameLeavesTheLoadedFamilyAsItWas) {
  std::filesystem::create_directory("sous");
  WriteBytes("essai.pyn", "vitesse\r\ndistance\r\n");
  AddFourAndCancelANewName();
  Add(" 5 2 1", Line("5", {"2", "1"}, 18));
  More(false);
  SaveUnderANewName("essai", "essai");
  backend.ExpectInput("  Ce NOM existe", "  Donner le nouveau NOM ", "   ");
  backend.ExpectInput("  Ce NOM est vide", "  Donner le nouveau NOM ", "sous/copie");
  backend.ExpectInput("  Ce NOM contient un caractère interdit", "  Donner le nouveau NOM ",
                      ".copie");
  backend.ExpectInput("  Ce NOM commence par un point", "  Donner le nouveau NOM ", "copie");
  Then([&] {
    const auto& boxes = backend.Boxes();
    EXPECT_EQ(boxes[boxes.size() - 1].initial, ".copie") << "asked again with the name typed";
    EXPECT_EQ(boxes[boxes.size() - 5].initial, "essai");
    EXPECT_EQ(W().StbAff.SimpleText(),
              " Mise à jour faite, faire une nouvelle Mise à Jour ou FERMER");
    const Lines added = {Line("4", {"1,5", "4"}, 18), Line("5", {"2", "1"}, 18)};
    EXPECT_EQ(FileBytes("copie.pya"), Cp1252Crlf(Join({kEssaiPya, added})));
    EXPECT_EQ(FileBytes("copie.pyd"),
              Cp1252Crlf(Join({Lines(kEssaiPyd.begin(), kEssaiPyd.end() - 3),
                               PolySeries("1,5", "4"),
                               PolySeries("2", "1"),
                               {"5", "11", "ESSAI"}})));
    EXPECT_FALSE(FileExists("copie.pyr"));
    EXPECT_EQ(FileBytes("copie.pyn"), FileBytes("essai.pyn")) << "the names follow the data";
    EXPECT_EQ(FileBytes("essai.pya"), Cp1252Crlf(kEssaiPya));
    EXPECT_EQ(FileBytes("essai.pyd"), Cp1252Crlf(kEssaiPyd));
    EXPECT_EQ(FileBytes("essai.pyr"), Cp1252Crlf(kEssaiPyr));
    EXPECT_EQ(FileBytes("essai.coef"), Cp1252Crlf(kEssaiCoef));
    EXPECT_TRUE(std::filesystem::is_empty("sous"));
    EXPECT_EQ(W().DisplayFileName, Path("essai.pya"))
        << "the window goes on with the loaded family";
  });
  CloseAndQuit();
}

TEST_F(ManageTest, DeletingTheResultsFileKeepsTheData) {
  ChooseToDeleteFiles();
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.Caption(), "FRegAff  -  GESTION des DONNEES - SUPPRIMER DES FICHIERS");
    EXPECT_EQ(w.StbAff.SimpleText(), " Suppression du fichier Résultats OU tous les fichiers");
    EXPECT_EQ(w.FlbAff.Items(), (Lines{"essai.pya", "essai.pyr", "m.mua", "m.mur"}));
    user.ClickItem(w.FlbAff, "essai.pyr");
    EXPECT_EQ(w.EdTrait.Text(), Path("essai.pyr"));
    EXPECT_TRUE(w.BtTrait.Showing());
    user.Click(w.BtTrait);
  });
  backend.ExpectConfirm("Voulez-vous SUPPRIMER le fichier RESULTATS\r\n" + Path("essai.pyr"), true);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_FALSE(FileExists("essai.pyr"));
    EXPECT_FALSE(FileExists("essai.coef"));
    EXPECT_TRUE(FileExists("essai.pya"));
    EXPECT_TRUE(FileExists("essai.pyd"));
    EXPECT_EQ(w.StbAff.SimpleText(), " Suppression du fichier résultats OU tous les fichiers");
    EXPECT_TRUE(w.LiBAff.Items().empty());
    EXPECT_EQ(w.EdTrait.Text(), "  ");
    EXPECT_FALSE(w.BtTrait.Showing());
    EXPECT_EQ(w.FlbAff.Items(), (Lines{"essai.pya", "m.mua", "m.mur"}));
  });
  CloseAndQuit();
}

// Without its results file, a family is deleted whole at once.
TEST_F(ManageTest, DeletingAFamilyDeletesAllItsFiles) {
  WriteBytes("essai.pyn", "vitesse\r\ndistance\r\n");
  ChooseToDeleteFiles();
  DeleteFiles("essai.pyr");
  backend.ExpectConfirm("Voulez-vous SUPPRIMER le fichier RESULTATS\r\n" + Path("essai.pyr"), true);
  DeleteFiles("essai.pya");
  backend.ExpectConfirm("Voulez-vous SUPPRIMER TOUS les fichiers relatif à\r\n \"essai\"", true);
  Then([&] {
    EXPECT_FALSE(FileExists("essai.pya"));
    EXPECT_FALSE(FileExists("essai.pyd"));
    EXPECT_FALSE(FileExists("essai.pyn"));
    EXPECT_EQ(W().StbAff.SimpleText(), "");
    EXPECT_EQ(W().FlbAff.Items(), (Lines{"m.mua", "m.mur"}));
  });
  CloseAndQuit();
}

TEST_F(ManageTest, AnsweringNoToBothDeletionsDeletesNothing) {
  ChooseToDeleteFiles();
  DeleteFiles("m.mua");
  backend.ExpectConfirm("Voulez-vous SUPPRIMER le fichier RESULTATS\r\n" + Path("m.mur"), false);
  backend.ExpectConfirm("Voulez-vous SUPPRIMER TOUS les fichiers relatif à\r\n \"m\"", false);
  Then([&] {
    EXPECT_EQ(W().StbAff.SimpleText(), "");
    EXPECT_EQ(W().FlbAff.Items(), (Lines{"essai.pya", "essai.pyr", "m.mua", "m.mur"}))
        << "No twice deletes nothing";
  });
  CloseAndQuit();
}

// A coefficient "file" that is a folder cannot be deleted: it is named, and the results file
// deleted with it stays.
TEST_F(ManageTest, AFileThatCannotBeDeletedIsNamed) {
  ChooseToDeleteFiles();
  Then([] { std::filesystem::create_directory("m.coef"); });
  DeleteFiles("m.mur");
  backend.ExpectConfirm("Voulez-vous SUPPRIMER le fichier RESULTATS\r\n" + Path("m.mur"), true);
  backend.ExpectError("Impossible de supprimer le fichier \"" + Path("m.coef") +
                      "\". Le nom désigne un dossier.");
  Then([&] { EXPECT_TRUE(FileExists("m.mur")); });
  CloseAndQuit();
}

TEST_F(ManageTest, DisplayShowsAndPrintsAnyFile) {
  WriteLines("X.PYA", kEssaiPya);
  struct Case {
    std::string file;
    std::string heading;
  };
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
    EXPECT_EQ(w.FlbAff.Items(), (Lines{"essai.coef", "essai.pya", "essai.pyd", "essai.pyr", "m.mua",
                                       "m.mud", "X.PYA"}));
  });
  for (const Case& c : cases) {
    Then([&] {
      TFRegAff& w = W();
      user.ClickItem(w.FlbAff, c.file);
      EXPECT_EQ(w.Label2.Caption(), c.file);
      EXPECT_EQ(w.LiBAff.Items(), ReadLines(c.file).ToVector());
      EXPECT_FALSE(w.BtTrait.Showing());
      user.ClickItem(w.LiBAff, 1);
      EXPECT_EQ(w.SelectedLine, -1) << "a click in the list changes nothing";
      user.Click(w.BtImp);
      ASSERT_FALSE(backend.Printed().empty());
      Lines texts;
      for (const ui::PageText& text : backend.Printed().back().pages[0].texts)
        texts.push_back(text.text);
      EXPECT_EQ(texts[0], c.file) << "header";
      EXPECT_NE(std::find(texts.begin(), texts.end(), c.heading), texts.end()) << c.file;
      EXPECT_NE(std::find(texts.begin(), texts.end(), Path(c.file)), texts.end()) << c.file;
      EXPECT_NE(std::find(texts.begin(), texts.end(), ReadLines(c.file)[1]), texts.end());
    });
  }
  Then([&] { user.Close(W()); });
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

// A family copied with its extensions in capitals counts as multiple, and its files are
// found whatever the letter case of their last letter.
TEST_F(ManageTest, CapitalExtensionsCountAsMultipleAndNameTheirFamily) {
  WriteLines("X.PYA", kEssaiPya);
  WriteLines("X.PYD", kEssaiPyd);
  Choose(menu->ModifTitre);
  Then([&] {
    user.ClickItem(W().FlbAff, "X.PYA");
    EXPECT_EQ(W().Kind, rkMultiple);
    EXPECT_EQ(W().DataFileName, Path("X.PYD"));
    Ok("MAJUSCULES");
  });
  backend.ExpectConfirm("Modifier le Titre : \r\nMAJUSCULES", true);
  backend.ExpectConfirm("Enregistrer le nouveau TITRE : \r\nMAJUSCULES", true);
  Then([&] {
    EXPECT_EQ(ReadLines("X.PYD").back(), "MAJUSCULES");
    EXPECT_EQ(ReadLines("X.PYA")[0], "MAJUSCULES");
    user.Close(W());
  });
  Choose(menu->SupFichier);
  Then([&] {
    user.ClickItem(W().FlbAff, "X.PYA");
    user.Click(W().BtTrait);
  });
  backend.ExpectConfirm("Voulez-vous SUPPRIMER TOUS les fichiers relatif à\r\n \"X\"", true);
  Then([&] {
    EXPECT_FALSE(FileExists("X.PYA"));
    EXPECT_FALSE(FileExists("X.PYD"));
  });
  CloseAndQuit();
}

TEST_F(ManageTest, AFailedDataLoadKeepsOkAndSaveHidden) {
  WriteLines("seul.pya", kEssaiPya);
  WriteLines("faux.pya", kEssaiPya);
  WriteLines("faux.pyd", Lines{"1", "2", "abc", "11", "FAUX"});
  Choose(menu->ModificationlignePOL);
  Then([&] {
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

// Writes beyond this size fail, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

std::vector<std::string> FolderNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The family "grand", whose display file fits under a limit that its data file passes, and
// whose data file fits under one that its results file passes.
class GrandFamily {
 public:
  GrandFamily() : display_{"       GRAND"} {
    display_.insert(display_.end(), kPolyHeader.begin(), kPolyHeader.end());
    for (int n = 1; n <= 6; ++n) {
      display_.push_back(Line(std::to_string(n), {"1,5", "1"}, 18));
      const Lines values = PolySeries("1,5", "1");
      data_.insert(data_.end(), values.begin(), values.end());
    }
    data_.insert(data_.end(), {"6", "11", "GRAND"});
    results_ = display_;
    results_.insert(results_.end(), 20, "                ANALYSE BRUTE ");
    WriteLines("grand.pya", display_);
    WriteLines("grand.pyd", data_);
    WriteLines("grand.pyr", results_);
    WriteLines("grand.coef", kEssaiCoef);
    before_ = FolderNames();
  }

  const Lines& Display() const { return display_; }
  rlim_t BeforeData() const { return Cp1252Crlf(display_).size() + 50; }
  rlim_t BeforeResults() const { return Cp1252Crlf(data_).size() + 50; }
  void ExpectLimitsBetweenFiles() const {
    ASSERT_LT(BeforeData() + 100, Cp1252Crlf(data_).size());
    ASSERT_LT(BeforeResults(), Cp1252Crlf(results_).size());
  }
  void ExpectUnchanged() const {
    EXPECT_EQ(FileBytes("grand.pya"), Cp1252Crlf(display_));
    EXPECT_EQ(FileBytes("grand.pyd"), Cp1252Crlf(data_));
    EXPECT_EQ(FileBytes("grand.pyr"), Cp1252Crlf(results_));
    EXPECT_EQ(FileBytes("grand.coef"), Cp1252Crlf(kEssaiCoef));
    EXPECT_EQ(FolderNames(), before_) << "no temporary file is left";
  }

 private:
  Lines display_, data_, results_;
  Lines before_;
};

TEST_F(ManageTest, ASaveThatFailsHalfWayLeavesTheFamilyAsItWas) {
  const GrandFamily grand;
  grand.ExpectLimitsBetweenFiles();
  ChooseFile(menu->ModificationlignePOL, "grand.pya");
  Then([&] {
    user.ClickItem(W().LiBAff, 7);
    Ok("  2 2 2");
  });
  backend.ExpectConfirm("Enregistrer la serie : \r\n  2 2 2", true);
  Then([&] {
    const FileSizeLimit limit(grand.BeforeData());
    user.Click(W().BtEnregModif);
  });
  backend.ExpectConfirm("Modifier le NOM du FICHIER ?\r\n : grand", false);
  ExpectResultsDeleted("grand", true);
  backend.ExpectError("Impossible de créer le fichier \"" + Path("grand.pyd") +
                      "\". Le fichier est trop volumineux.");
  Then([&] {
    EXPECT_TRUE(W().BtEnregModif.Showing());
    EXPECT_EQ(W().StbAff.SimpleText(),
              " Si le NOM est CONSERVE le F.RESULTATS actuel sera SUPPRIME");
    grand.ExpectUnchanged();
  });
  GiveUpAndQuit();
}

TEST_F(ManageTest, ATitleChangeThatFailsHalfWayLeavesTheFamilyAsItWas) {
  const GrandFamily grand;
  ChooseFile(menu->ModifTitre, "grand.pya");
  Then([&] {
    const FileSizeLimit limit(grand.BeforeResults());
    Ok("T");
  });
  backend.ExpectConfirm("Modifier le Titre : \r\nT", true);
  backend.ExpectConfirm("Enregistrer le nouveau TITRE : \r\nT", true);
  backend.ExpectError("Impossible de créer le fichier \"" + Path("grand.pyr") +
                      "\". Le fichier est trop volumineux.");
  Then([&] {
    grand.ExpectUnchanged();
    EXPECT_EQ(W().DisplayLines, grand.Display());
  });
  CloseAndQuit();
}

const std::string kEnUsage =
    "\" sont utilisés par un autre calcul.\r\nRéessayer quand il sera terminé.";

void ExpectEssaiUnchanged() {
  EXPECT_EQ(FileBytes("essai.pya"), Cp1252Crlf(kEssaiPya));
  EXPECT_EQ(FileBytes("essai.pyd"), Cp1252Crlf(kEssaiPyd));
  EXPECT_EQ(FileBytes("essai.pyr"), Cp1252Crlf(kEssaiPyr));
  EXPECT_EQ(FileBytes("essai.coef"), Cp1252Crlf(kEssaiCoef));
}

TEST_F(ManageTest, AFamilyInUseByACalculationIsNotRewritten) {
  const FamilyLock calculation("essai");
  ChooseFile(menu->ModifTitre, "essai.pya");
  ChangeTitle("AUTRE", true);
  backend.ExpectError("Les fichiers \"" + Path("essai") + kEnUsage);
  Then(ExpectEssaiUnchanged);
  CloseAndQuit();
}

TEST_F(ManageTest, AFamilyInUseByACalculationIsNotDeleted) {
  const FamilyLock calculation("essai");
  Choose(menu->SupFichier);
  DeleteFiles("essai.pyr");
  backend.ExpectConfirm("Voulez-vous SUPPRIMER le fichier RESULTATS\r\n" + Path("essai.pyr"), true);
  backend.ExpectError("Les fichiers \"" + Path("essai") + kEnUsage);
  Then(ExpectEssaiUnchanged);
  CloseAndQuit();
}

}  // namespace
