#include "calc/stats_window.h"

#include "print/print_listing.h"
#include "stats/texte_statistiques.h"

TFStatistiques::TFStatistiques() {
  SetCaption("Statistiques de l'ajustement");
  SetClientSize(676, 620);
  SetFont(ui::Font::Points("Tahoma", 8));
  // The widest line of the table is that of the printed listing.
  ui::LayOut({
      {MemStats, "", {8, 8, 660, 570}},
      {BtImprim, "IMPRIMER", {8, 587, 75, 25}},
  });
  MemStats.SetFont(ui::Font::Points("Courier New", 9));
  MemStats.SetWordWrap(false);
  MemStats.SetAnchors({.left = true, .top = true, .right = true, .bottom = true});
  BtImprim.SetAnchors({.left = true, .top = false, .right = false, .bottom = true});
  BtImprim.OnClick = [this] { BtImprimClick(); };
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
