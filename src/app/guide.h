#pragma once

#include <string>
#include <vector>

#include "ui/ui.h"

// The user guide: what each window does, the files, importing, the statistics and the keys.
// F1 opens it from any window.
class TFGuide : public ui::Form {
 public:
  TFGuide();

  // Shows the part under this heading at the top of the guide once it is shown; the guide's
  // top when there is no such part.
  void MontrePartie(const std::string& titre);

  ui::Memo MemGuide{*this, "MemGuide"};
  ui::Button BtFermer{*this, "BtFermer"};

 private:
  std::size_t premiereLigne_ = 0;
};

// The paragraphs of the guide, a heading in capitals before each part.
const std::vector<std::string>& TexteGuide();

// The text of the "À propos" box: the version and the licence.
std::string TexteAPropos();
