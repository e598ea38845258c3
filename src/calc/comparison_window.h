#pragma once

#include "stats/comparison.h"
#include "ui/ui.h"

// The fits of each degree or of the best subsets side by side, the best ones marked.
class TFComparaison : public ui::Form {
 public:
  TFComparaison();

  ui::Memo MemComp{*this, "MemComp"};
  ui::Button BtCopier{*this, "BtCopier"};

  void Montre(const TComparaison& comparaison);
  // Puts the table on the clipboard, its columns separated by tabs.
  void BtCopierClick();
};
