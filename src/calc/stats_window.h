#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/series_data.h"
#include "stats/statistiques.h"
#include "ui/ui.h"

// A memo that shows a table: read-only lines of a fixed-width font, not wrapped, growing with
// the window.
void PrepareTableau(ui::Memo& memo, const std::string& description);
// A table's lines as the clipboard takes them: the cells of each line separated by tabs.
std::string TexteTabule(const LineSource& lignes);

// The statistics of the last calculation, beside its report: a read-only table that the user
// reads, prints and copies, and the requested fit's prediction at the values typed below it.
class TFStatistiques : public ui::Form {
 public:
  TFStatistiques();

  ui::Memo MemStats{*this, "MemStats"};
  ui::Button BtImprim{*this, "BtImprim"};
  ui::Button BtCopier{*this, "BtCopier"};
  ui::Button BtPrevoir{*this, "BtPrevoir"};
  ui::Button BtDiagnostic{*this, "BtDiagnostic"};
  ui::Button BtComparer{*this, "BtComparer"};
  // The requested fit through the origin, or with its constant; hidden without the data set.
  ui::CheckBox CbSansConstante{*this, "CbSansConstante"};
  ui::StatusBar StbStats{*this, "StbStats"};
  // One label and one edit per value a prediction takes: X, or X1 ... Xn; the others hidden.
  std::vector<std::unique_ptr<ui::Label>> LbX;
  std::vector<std::unique_ptr<ui::Edit>> EdX;

  // Shows the table of the statistics modally; titre heads every printed page. With the data
  // set they were made of (which outlives the window), DIAGNOSTIC and COMPARER judge the fit,
  // and « Sans constante » refits it; nom names the files they write.
  void Montre(const std::string& titre, const TStatistiques& statistiques,
              const TSeriesData* donnees = nullptr, const std::string& nom = "");
  // The requested fit again, through the origin when the box is ticked.
  void CbSansConstanteClick();
  void BtImprimClick();
  // Puts the table on the clipboard, its columns separated by tabs, numbers as shown.
  void BtCopierClick();
  // Appends the prediction at the values typed to the table, and shows it.
  void BtPrevoirClick();
  // The diagnostics of the requested fit, in their window.
  void BtDiagnosticClick();
  // The fits of each degree, or the best subsets of the variables, in their window.
  void BtComparerClick();

 private:
  std::string titre_;
  TStatistiques statistiques_;
  const TSeriesData* donnees_ = nullptr;
  std::string nom_;
};
