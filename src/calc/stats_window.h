#pragma once

#include <string>
#include <vector>

#include "ui/ui.h"

// The statistics of the last calculation, beside its report: a read-only table that the user
// reads and prints.
class TFStatistiques : public ui::Form {
 public:
  TFStatistiques();

  ui::Memo MemStats{*this, "MemStats"};
  ui::Button BtImprim{*this, "BtImprim"};

  // Shows the lines modally; titre heads every printed page.
  void Montre(const std::string& titre, std::vector<std::string> lignes);
  void BtImprimClick();

 private:
  std::string titre_;
};
