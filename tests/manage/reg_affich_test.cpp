#include "manage/reg_affich.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/reg_menu.h"
#include "data/cp1252.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "data/temp_folder.h"
#include "ui/test_backend.h"
#include "ui/user.h"

namespace {

using Lines = std::vector<std::string>;

// The bytes of a file of these lines, Windows-1252, each line ended by CR LF.
std::string Crlf(const Lines& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    AppendUtf8AsCp1252(line, bytes);
    bytes += "\r\n";
  }
  return bytes;
}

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

class ManageTest : public ::testing::Test {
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

  TempFolder folder;
  ui::test::Backend backend;
  ui::Application app{backend};
  ui::test::User user;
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

TEST_F(ManageTest, PolynomialAdditionLoopThenSaveUnderTheSameName) {
  const std::string three = Line("3", {"1,5", "4"}, 18);
  const std::string four = Line("4", {"-2", "0,25"}, 18);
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
    Ok("  4   1,50  4 ");
  });
  backend.ExpectConfirm("Enregistrer les données : \r\n" + Line("4", {"1,5", "4"}, 18), true);
  backend.ExpectConfirm("Ajouter d'autres données  ?", true);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.StbAff.SimpleText(),
              "  Pour AJOUTER une nouvelle série donner les 3 valeurs et OK");
    EXPECT_EQ(w.EdTrait.Text(), " 5");
    EXPECT_EQ(w.LiBAff.Items().size(), 10u);
    EXPECT_FALSE(w.BtEnregModif.Showing());
    EXPECT_EQ(w.Caption(), "FRegAff  -  GESTION des DONNEES - AJOUTER") << "one suffix";
    Ok("5 -2 0,25");
  });
  backend.ExpectConfirm("Enregistrer les données : \r\n" + Line("5", {"-2", "0,25"}, 18), true);
  backend.ExpectConfirm("Ajouter d'autres données  ?", false);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.StbAff.SimpleText(), " Enregistrer les modifications");
    EXPECT_TRUE(w.BtEnregModif.Showing());
    EXPECT_EQ(w.ActiveControl(), &w.BtEnregModif);
    EXPECT_EQ(FileBytes("essai.pyd"), Crlf(kEssaiPyd)) << "nothing is written before the save";
    user.Click(w.BtEnregModif);
  });
  backend.ExpectConfirm("Modifier le NOM du FICHIER ?\r\n : essai", false);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.StbAff.SimpleText(),
              " Mise à jour faite, faire une nouvelle Mise à Jour ou FERMER");
    EXPECT_FALSE(w.BtEnregModif.Showing());
    EXPECT_EQ(
        FileBytes("essai.pya"),
        Crlf(Join({kEssaiPya, {Line("4", {"1,5", "4"}, 18), Line("5", {"-2", "0,25"}, 18)}})));
    EXPECT_EQ(FileBytes("essai.pyd"), Crlf(Join({PolySeries("1", "2"),
                                                 PolySeries("2", "3"),
                                                 PolySeries("3", "5"),
                                                 PolySeries("1,5", "4"),
                                                 PolySeries("-2", "0,25"),
                                                 {"5", "11", "ESSAI"}})));
    EXPECT_FALSE(FileExists("essai.pyr"));
    EXPECT_FALSE(FileExists("essai.coef"));
  });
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
  Then([&] {
    Lines display = kEssaiPya;
    display[7] = typed;
    EXPECT_EQ(FileBytes("essai.pya"), Crlf(display));
    EXPECT_EQ(FileBytes("essai.pyd"), Crlf(Join({PolySeries("1", "2"),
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
      {"  2  1.5  3", ui::BoxIcon::Warning, "La ligne selectionnée n'est pas une DONNEES"},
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

TEST_F(ManageTest, PolynomialDeletionLoopRenumbersTheFollowingLines) {
  WriteLines("quatre.pya", Join({{"       QUATRE"},
                                 kPolyHeader,
                                 {Line("1", {"1", "2"}, 18), Line("2", {"2", "3"}, 18),
                                  Line("3", {"3", "5"}, 18), Line("4", {"-2", "1"}, 18)}}));
  WriteLines("quatre.pyd", Join({PolySeries("1", "2"),
                                 PolySeries("2", "3"),
                                 PolySeries("3", "5"),
                                 PolySeries("-2", "1"),
                                 {"4", "11", "QUATRE"}}));
  Choose(menu->SuppressionLignePOL);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.Caption(), "FRegAff  -  GESTION des DONNEES - SUPPRIMER");
    user.ClickItem(w.FlbAff, "quatre.pya");
    EXPECT_EQ(w.StbAff.SimpleText(), " Sélectionner une ligne de DONNEES à supprimer puis OK");
    user.ClickItem(w.LiBAff, 7);
    user.Click(w.BtTrait);
  });
  backend.ExpectConfirm("Supprimer les données : \r\n" + Line("2", {"2", "3"}, 18), true);
  backend.ExpectConfirm("Supprimer d'autres données ?", true);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.StbAff.SimpleText(), "  Supprimer une nouvelle série ");
    EXPECT_EQ(w.LiBAff.Items()[7], Line("2", {"3", "5"}, 18));
    EXPECT_EQ(w.LiBAff.Items()[8], Line("3", {"-2", "1"}, 18));
    EXPECT_FALSE(w.BtEnregModif.Showing());
    user.Click(w.BtTrait);
  });
  backend.ExpectMessage("Aucune ligne choisie : cliquer une ligne de DONNEES dans la liste");
  Then([&] {
    EXPECT_EQ(W().DisplayLines.size(), 9u) << "a second OK without a new click changes nothing";
    user.ClickItem(W().LiBAff, 8);
    user.Click(W().BtTrait);
  });
  backend.ExpectConfirm("Supprimer les données : \r\n" + Line("3", {"-2", "1"}, 18), true);
  backend.ExpectConfirm("Supprimer d'autres données ?", false);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.StbAff.SimpleText(), " Enregistrer les modifications");
    EXPECT_EQ(w.EdTrait.Text(), "");
    EXPECT_TRUE(w.BtEnregModif.Showing());
    user.ClickItem(w.LiBAff, 7);
    user.Click(w.BtTrait);
  });
  backend.ExpectConfirm("Supprimer les données : \r\n" + Line("2", {"3", "5"}, 18), true);
  backend.ExpectConfirm("Supprimer d'autres données ?", false);
  Then([&] {
    user.ClickItem(W().LiBAff, 6);
    user.Click(W().BtTrait);
  });
  backend.ExpectMessage("La dernière série ne peut pas être supprimée");
  Then([&] { user.Click(W().BtEnregModif); });
  backend.ExpectConfirm("Modifier le NOM du FICHIER ?\r\n : quatre", false);
  Then([&] {
    EXPECT_EQ(FileBytes("quatre.pya"),
              Crlf(Join({{"       QUATRE"}, kPolyHeader, {Line("1", {"1", "2"}, 18)}})));
    EXPECT_EQ(FileBytes("quatre.pyd"), Crlf(Join({PolySeries("1", "2"), {"1", "11", "QUATRE"}})));
  });
  CloseAndQuit();
}

TEST_F(ManageTest, MultipleAdditionModificationAndDeletionPatchTheDataFile) {
  const std::string added = Line("4", {"1,5", "2", "7"}, 18);
  const std::string modified = Line("2", {"-2", "5", "6"}, 18);
  Choose(menu->AjoutLigneMUL);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.FlbAff.Items(), Lines{"m.mua"});
    user.ClickItem(w.FlbAff, "m.mua");
    EXPECT_EQ(w.Kind, rkMultiple);
    EXPECT_EQ(w.EdTrait.Text(), " 4");
    Ok(" 4 1,50 2 7");
  });
  backend.ExpectConfirm("Enregistrer les données : \r\n" + added, true);
  Then([&] {
    EXPECT_TRUE(W().BtEnregModif.Showing());
    user.Close(W());
  });
  // ENREG.MODIF outlives the closing: the next showing saves what the lists still hold.
  Choose(menu->ModificationligneMUL);
  Then([&] {
    EXPECT_TRUE(W().BtEnregModif.Showing());
    user.Click(W().BtEnregModif);
  });
  backend.ExpectConfirm("Modifier le NOM du FICHIER ?\r\n : m", false);
  Then([&] {
    EXPECT_EQ(FileBytes("m.mua"), Crlf(Join({kMua, {added}})));
    EXPECT_EQ(FileBytes("m.mud"), Crlf({"1", "2", "3", "4", "5", "6", "7", "8", "10", "1,5", "2",
                                        "7", "4", "3", "TEST"}));
    user.ClickItem(W().FlbAff, "m.mua");
    user.ClickItem(W().LiBAff, 7);
    Ok("  2 -2 5 6");
  });
  backend.ExpectConfirm("Enregistrer la serie : \r\n  2 -2 5 6", true);
  Then([&] {
    EXPECT_EQ(W().LiBAff.Items()[7], modified);
    EXPECT_EQ(W().DataLines[3], "-2");
    user.Close(W());
  });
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
    user.Click(w.BtEnregModif);
  });
  backend.ExpectConfirm("Modifier le NOM du FICHIER ?\r\n : m", false);
  Then([&] {
    EXPECT_EQ(FileBytes("m.mua"),
              Crlf(Join({{"       TEST"},
                         kMultHeader,
                         {Line("1", {"1", "2", "3"}, 10), Line("2", {"7", "8", "10"}, 10),
                          Line("3", {"1,5", "2", "7"}, 18)}})));
    EXPECT_EQ(FileBytes("m.mud"),
              Crlf({"1", "2", "3", "7", "8", "10", "1,5", "2", "7", "3", "3", "TEST"}));
  });
  CloseAndQuit();
}

}  // namespace
