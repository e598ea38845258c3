#pragma once

#include <string>
#include <vector>

#include "ui/ui.h"

// The statistics of the last calculation, beside its report: a read-only table that the user
// reads, prints and copies.
class TFStatistiques : public ui::Form {
 public:
  TFStatistiques();

  ui::Memo MemStats{*this, "MemStats"};
  ui::Button BtImprim{*this, "BtImprim"};
  ui::Button BtCopier{*this, "BtCopier"};

  // Shows the lines modally; titre heads every printed page.
  void Montre(const std::string& titre, std::vector<std::string> lignes);
  void BtImprimClick();
  // Puts the table on the clipboard, its columns separated by tabs, numbers as shown.
  void BtCopierClick();

 private:
  std::string titre_;
};
