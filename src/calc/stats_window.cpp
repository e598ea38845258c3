#include "calc/stats_window.h"

#include <string_view>

#include "print/print_listing.h"
#include "stats/texte_statistiques.h"

namespace {

// The cells of a line of the table: its texts apart from the blanks that align them. Columns
// are at least two blanks apart, and a label is followed by blanks and ": ".
std::string CellulesTabulees(std::string_view ligne) {
  constexpr auto npos = std::string_view::npos;
  std::string cellules;
  std::size_t mot = ligne.find_first_not_of(' ');
  while (mot != npos) {
    const std::size_t blancs = ligne.find(' ', mot);
    cellules += ligne.substr(mot, blancs - mot);
    const std::size_t suite = ligne.find_first_not_of(' ', blancs);
    if (suite == npos) break;
    if (ligne.substr(suite, 2) == ": ") {
      cellules += '\t';
      mot = ligne.find_first_not_of(' ', suite + 1);
    } else {
      cellules += suite - blancs >= 2 ? '\t' : ' ';
      mot = suite;
    }
  }
  return cellules;
}

}  // namespace

TFStatistiques::TFStatistiques() {
  SetCaption("Statistiques de l'ajustement");
  SetClientSize(676, 620);
  SetFont(ui::Font::Points("Tahoma", 8));
  // The widest line of the table is that of the printed listing.
  ui::LayOut({
      {MemStats, "", {8, 8, 660, 570}},
      {BtImprim, "IMPRIMER", {8, 587, 75, 25}},
      {BtCopier, "COPIER", {91, 587, 75, 25}},
  });
  MemStats.SetFont(ui::Font::Points("Courier New", 9));
  MemStats.SetWordWrap(false);
  MemStats.SetAnchors({.left = true, .top = true, .right = true, .bottom = true});
  BtImprim.SetAnchors({.left = true, .top = false, .right = false, .bottom = true});
  BtImprim.OnClick = [this] { BtImprimClick(); };
  BtCopier.SetAnchors({.left = true, .top = false, .right = false, .bottom = true});
  BtCopier.SetHint("Copier le tableau, colonnes séparées par des tabulations");
  BtCopier.OnClick = [this] { BtCopierClick(); };
  SetShortcut(ui::Ctrl('C'), [this] { BtCopierClick(); });
  SetShortcut(ui::kEscapeKey, [this] { Close(); });
}

void TFStatistiques::Montre(const std::string& titre, std::vector<std::string> lignes) {
  titre_ = titre;
  MemStats.SetLines(TextList(lignes));
  SetFocus(BtImprim);
  ShowModal();
}

void TFStatistiques::BtImprimClick() {
  PrintListing(App(), titre_, kTitreStatistiques, titre_, MemStats.Lines());
}

void TFStatistiques::BtCopierClick() {
  std::string texte;
  for (const std::string_view ligne : MemStats.Lines()) texte += CellulesTabulees(ligne) + "\n";
  ui::CopyToClipboard(texte);
}
