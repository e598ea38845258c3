/*
 * Checks the layer's menus without a real display: how items share out their underlined letters,
 * and how a shortcut reaches its item through the menus above it. Items attach themselves to the
 * parent they are built with, and their handlers write to the journal that the tests compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/sample_windows.h"
#include "ui/test_backend.h"
#include "ui/user.h"

namespace {

using Journal = std::vector<std::string>;

// Unlike a test that silences the window's events, this fixture leaves them as they are, so
// showing the window puts "A: activate" first in the journal.
class MenuTest : public ::testing::Test {
 protected:
  ui::test::Backend backend;
  ui::Application app{backend};
  ui::test::User user;
  Journal journal;
  ui::test::SampleWindow window{"A", journal};
  ui::MainMenu menu{window, "Mm"};
};

// The letter of each item and the caption with it marked by "&".
std::vector<std::string> Marked(const std::vector<ui::MenuItem*>& items) {
  std::vector<std::string> marked;
  for (const ui::MenuItem* item : items) {
    std::string caption = item->Caption();
    // An item without a letter has npos as its position and 0 as its letter; its caption stays as
    // it is and '-' stands for the letter.
    if (item->MnemonicPosition() != std::string::npos)
      caption.insert(item->MnemonicPosition(), "&");
    marked.push_back(std::string(1, item->Mnemonic() == 0 ? '-' : item->Mnemonic()) + " " +
                     caption);
  }
  return marked;
}

TEST_F(MenuTest, EachItemTakesALetterThatNoOtherItemOfItsMenuHolds) {
  ui::MenuItem top(menu, "Top", "Gestion");
  ui::MenuItem affichage(top, "Affichage", " Affichage ");
  ui::MenuItem ajout(top, "Ajout", " Ajout d'une ligne");
  ui::MenuItem resultats(top, "Resultats", " Affichage Résultats");
  ui::MenuItem execution(top, "Execution", " Éxécution Calcul");
  ui::MenuItem calcul(top, "Calcul", "Calcul");
  ui::MenuItem rien(top, "Rien", "…");
  ui::MenuItem retour(top, "Retour", "AJOUT");
  // The letter set by hand is reserved although its item comes last, and is given here in lower
  // case but reported as 'J'. "Calcul" shows the fallback: C is taken by the item before it and
  // 'a' by the first, so it gets 'l'.
  retour.SetMnemonic('j');

  EXPECT_EQ(Marked(top.Items()),
            (std::vector<std::string>{"A  &Affichage ", "D  Ajout &d'une ligne",
                                      "R  Affichage &Résultats", "C  Éxécution &Calcul",
                                      "L Ca&lcul", "- …", "J A&JOUT"}))
      << "word starts first, a letter after an accented one is inside a word; one set is "
         "reserved";
  EXPECT_EQ(top.Mnemonic(), 'G') << "the top items are a menu of their own";
}

TEST_F(MenuTest, AShortcutOpensTheMenusAboveTheItemThenChoosesIt) {
  ui::MenuItem top(menu, "Top", "Fichier");
  ui::MenuItem sub(top, "Sub", "Nouveau");
  ui::MenuItem off(top, "Off", "Fermer");
  top.OnOpen = [&] { journal.push_back("open"); };
  sub.OnClick = [&] { journal.push_back("new"); };
  off.OnClick = [&] { journal.push_back("close"); };
  sub.SetShortcut(ui::Ctrl('N'));
  off.SetShortcut(ui::Ctrl('W'));
  off.SetEnabled(false);
  window.Show();
  user.PressKey(window, ui::Ctrl('N'));
  // The disabled item still has its menu opened, which gives the second "open", but is not chosen.
  // Once the top item is disabled too, Ctrl+N gives nothing.
  user.PressKey(window, ui::Ctrl('W'));
  top.SetEnabled(false);
  user.PressKey(window, ui::Ctrl('N'));

  EXPECT_EQ(journal, (Journal{"A: activate", "open", "new", "open"}));
  EXPECT_EQ(ui::ShortcutText(ui::Ctrl('N')), "Ctrl+N");
  EXPECT_EQ(ui::ShortcutText(ui::kF1Key), "F1");
}

}  // namespace
