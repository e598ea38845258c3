/*
 * Shows a comparison of fits as a table in a modal window and copies that table with tabs between
 * its columns. Montre fills the memo before the window opens.
 */
#include "calc/comparison_window.h"

#include "calc/stats_window.h"
#include "stats/texte_diagnostics.h"

TFComparaison::TFComparaison() {
  SetCaption("Comparaison des ajustements");
  SetClientSize(860, 420);
  SetFont(ui::Font::Points("Tahoma", 8));
  ui::LayOut({
      {MemComp, "", {8, 8, 844, 370}},
      {BtCopier,
       "COPIER",
       {8, 387, 75, 25},
       "Copier le tableau, colonnes séparées par des tabulations"},
  });
  PrepareTableau(MemComp, "Tableau de la comparaison");
  BtCopier.SetAnchors({.left = true, .top = false, .right = false, .bottom = true});
  BtCopier.OnClick = [this] { BtCopierClick(); };
  SetShortcut(ui::Ctrl('C'), [this] { BtCopierClick(); });
  SetShortcut(ui::kEscapeKey, [this] { Close(); });
}

void TFComparaison::Montre(const TComparaison& comparaison) {
  MemComp.SetLines(TextList(TexteComparaison(comparaison)));
  SetFocus(BtCopier);
  ShowModal();
}

// Copies from the memo's lines rather than from the comparison, which Montre does not keep.
void TFComparaison::BtCopierClick() { ui::CopyToClipboard(TexteTabule(MemComp.Lines())); }
