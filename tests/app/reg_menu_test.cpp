#include "app/reg_menu.h"

#include <gtest/gtest.h>

#include "support/window_test.h"

namespace {

class MenuTest : public WindowTest {
 protected:
  ui::FormPtr<TFRegMenu> menu = ui::MakeForm<TFRegMenu>();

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
                                      "Gestion des Données", "    Quitter"}));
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
  EXPECT_TRUE(menu->CreationSeriePOL.Enabled());
  EXPECT_TRUE(menu->CreationSeriesMUL.Enabled());
  EXPECT_TRUE(menu->GrapheFonctionPoly.Enabled());
  ASSERT_TRUE(menu->FRegAff);
  ASSERT_TRUE(menu->FCalculPoly);
  EXPECT_FALSE(menu->FCalculMultiple);
  EXPECT_EQ(menu->FCalculPoly->BaseName, "WEssai");
}

TEST_F(MenuTest, PolynomialCalculationAlwaysStartsWithBothFLevelsAtTwo) {
  menu->FCalculPoly->Etat.F1 = 5;
  menu->FCalculPoly->DepuisFichier = false;
  backend.Then([this] { user.Choose(menu->ExecutionCalculPOL); });
  backend.Then([this] {
    TFCalculPoly& w = *menu->FCalculPoly;
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.Etat.F1, 2.0f);
    EXPECT_EQ(w.Etat.F2, 2.0f);
    EXPECT_TRUE(w.BtChargeDon.Showing());
    user.Close(w);
  });
  Quit();
  EXPECT_TRUE(menu->FCalculPoly) << "the polynomial window lives until the end";
}

TEST_F(MenuTest, MultipleWindowIsCreatedWhenItsMenuOpensAndFreedAfterItsShowing) {
  for (int time = 0; time < 2; ++time) {
    backend.Then([this] { user.Choose(menu->ExecCalculMul); });
    backend.Then([this] {
      ASSERT_TRUE(menu->FCalculMultiple);
      EXPECT_TRUE(menu->FCalculMultiple->Visible());
      EXPECT_EQ(menu->FCalculMultiple->StBFDon.SimpleText(), "  Sélectionner un fichier données");
      user.Close(*menu->FCalculMultiple);
    });
    backend.Then([this] { EXPECT_FALSE(menu->FCalculMultiple); });
  }
  Quit();
}

TEST_F(MenuTest, EachCreationOpensAFreshEntryWindow) {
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
    ASSERT_TRUE(menu->FCalculMultiple);
    user.Close(*menu->FRegCreatMul);
  });
  backend.Then([this] { EXPECT_FALSE(menu->FRegCreatMul); });
  Quit();
}

// What each data management command sets on FRegAff before showing it.
TEST_F(MenuTest, DataManagementCommandsPrepareTheWindowForTheirMode) {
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
    backend.Then([&] {
      ASSERT_TRUE(c.item->Enabled()) << c.item->Name();
      user.Choose(*c.item);
    });
    backend.Then([&] {
      TFRegAff& w = *menu->FRegAff;
      EXPECT_TRUE(w.Visible()) << c.item->Name();
      EXPECT_EQ(w.Mode, c.mode) << c.item->Name();
      EXPECT_EQ(w.FlbAff.Mask(), c.mask) << c.item->Name();
      EXPECT_EQ(w.EdTrait.Showing(), c.mode != amDisplay) << c.item->Name();
      EXPECT_FALSE(w.BtTrait.Showing()) << c.item->Name();
      EXPECT_EQ(w.BtImp.Showing(), c.mode == amDisplay) << c.item->Name();
      // The deletion commands leave the legend as the previous showing left it.
      if (c.mode != amDelete && c.mode != amDeleteFiles) {
        EXPECT_EQ(w.MemAff.Showing(), c.memo) << c.item->Name();
      }
      user.Close(w);
    });
    backend.Then([&] {
      const TFRegAff& w = *menu->FRegAff;
      EXPECT_FALSE(w.BtImp.Visible()) << c.item->Name();
      EXPECT_EQ(w.BtTrait.Visible(), c.mode == amDisplay) << c.item->Name();
    });
  }
  Quit();
  EXPECT_EQ(menu->FRegAff->StbAff.SimpleText(), "");
}

}  // namespace
