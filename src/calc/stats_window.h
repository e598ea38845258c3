#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stats/statistiques.h"
#include "ui/ui.h"

// The statistics of the last calculation, beside its report: a read-only table that the user
// reads, prints and copies, and the requested fit's prediction at the values typed below it.
class TFStatistiques : public ui::Form {
 public:
  TFStatistiques();

  ui::Memo MemStats{*this, "MemStats"};
  ui::Button BtImprim{*this, "BtImprim"};
  ui::Button BtCopier{*this, "BtCopier"};
  ui::Button BtPrevoir{*this, "BtPrevoir"};
  // The requested fit through the origin, or with its constant; hidden without a way to
  // recalculate it.
  ui::CheckBox CbSansConstante{*this, "CbSansConstante"};
  ui::StatusBar StbStats{*this, "StbStats"};
  // One label and one edit per value a prediction takes: X, or X1 ... Xn; the others hidden.
  std::vector<std::unique_ptr<ui::Label>> LbX;
  std::vector<std::unique_ptr<ui::Edit>> EdX;

  // The statistics again, the requested fit through the origin or not.
  using Recalcul = std::function<TStatistiques(bool sansConstante)>;
  // Shows the table of the statistics modally; titre heads every printed page.
  void Montre(const std::string& titre, const TStatistiques& statistiques, Recalcul recalcul = {});
  void CbSansConstanteClick();
  void BtImprimClick();
  // Puts the table on the clipboard, its columns separated by tabs, numbers as shown.
  void BtCopierClick();
  // Appends the prediction at the values typed to the table, and shows it.
  void BtPrevoirClick();

 private:
  std::string titre_;
  TStatistiques statistiques_;
  Recalcul recalcul_;
};
