#pragma once

#include <array>
#include <optional>
#include <string>

#include "graph/diagramme.h"
#include "stats/diagnostics.h"
#include "ui/ui.h"

// The residuals of the requested fit: the table of the diagnostics, its three plots, each
// copied or saved from its context menu, and the residuals file.
class TFDiagnostic : public ui::Form {
 public:
  TFDiagnostic();

  ui::Memo MemDiag{*this, "MemDiag"};
  ui::PaintBox PBResidus{*this, "PBResidus"};
  ui::PaintBox PBHenry{*this, "PBHenry"};
  ui::PaintBox PBLevier{*this, "PBLevier"};
  ui::Button BtResidus{*this, "BtResidus"};
  ui::Button BtCopier{*this, "BtCopier"};

  // Shows the diagnostics modally, those of the report's equation after them when it is
  // another; nom names the files the window offers to write.
  void Montre(const std::string& nom, const TDiagnostics& diagnostics, RegressionKind kind,
              const std::optional<TDiagnostics>& rapport = std::nullopt);
  // Asks for a file and writes the residuals there, one line per series.
  void BtResidusClick();
  void BtCopierClick();
  void CopieImage(std::size_t diagramme);
  void EnregistreImage(std::size_t diagramme);

 private:
  ui::PaintBox& Boite(std::size_t diagramme);

  std::string nom_;
  TDiagnostics diagnostics_;
  std::array<TDiagramme, 3> diagrammes_;
};
