/*
 * Shows the diagnostics of a fit as a text table above three plots, and writes the residuals or a
 * plot to a file on request. Montre stores the name, the diagnostics and the plots before it opens
 * the window, since the paint and click handlers set by the constructor read them only later. One
 * index, 0 to 2, ties together a paint box, its plot and its file name suffix.
 */
#include "calc/diagnostic_window.h"

#include <optional>

#include "calc/stats_window.h"
#include "data/line_file.h"
#include "stats/texte_diagnostics.h"

namespace {

// Serves both the boxes on screen and the exported images. The boxes' left edges follow from the
// width with gaps of 8: 8, then 8 + 300 + 8 = 316, then 624; the window's width is 624 + 300 + 8 =
// 932. A new width means changing these too.
constexpr int kLargeurDiagramme = 300, kHauteurDiagramme = 260;

}  // namespace

TFDiagnostic::TFDiagnostic() {
  SetCaption("Diagnostic des résidus");
  SetClientSize(932, 700);
  SetFont(ui::Font::Points("Tahoma", 8));
  ui::LayOut({
      {MemDiag, "", {8, 8, 916, 384}},
      {PBResidus, "", {8, 400, kLargeurDiagramme, kHauteurDiagramme}},
      {PBHenry, "", {316, 400, kLargeurDiagramme, kHauteurDiagramme}},
      {PBLevier, "", {624, 400, kLargeurDiagramme, kHauteurDiagramme}},
      {BtResidus,
       "Enregistrer les résidus…",
       {8, 668, 150, 25},
       "Un fichier CSV : une ligne par série, ses résidus et son diagnostic"},
      {BtCopier,
       "COPIER",
       {166, 668, 75, 25},
       "Copier le tableau, colonnes séparées par des tabulations"},
  });
  PrepareTableau(MemDiag, "Tableau du diagnostic");
  for (std::size_t i = 0; i < diagrammes_.size(); ++i) {
    ui::PaintBox& boite = Boite(i);
    boite.SetAnchors({.left = true, .top = false, .right = false, .bottom = true});
    // Looks the plot up at each painting, so the box draws what Montre last stored; i is captured
    // by value because the loop ends long before.
    boite.OnPaint = [this, i](ui::Canvas& canvas) { diagrammes_[i].Trace(canvas); };
    boite.PopupMenu = {{"Copier l'image", "", [this, i] { CopieImage(i); }},
                       {"Enregistrer l'image…", "", [this, i] { EnregistreImage(i); }}};
  }
  for (ui::Control* bouton :
       {static_cast<ui::Control*>(&BtResidus), static_cast<ui::Control*>(&BtCopier)})
    bouton->SetAnchors({.left = true, .top = false, .right = false, .bottom = true});
  BtResidus.OnClick = [this] { BtResidusClick(); };
  BtCopier.OnClick = [this] { BtCopierClick(); };
  SetShortcut(ui::kEscapeKey, [this] { Close(); });
}

ui::PaintBox& TFDiagnostic::Boite(std::size_t diagramme) {
  ui::PaintBox* boites[] = {&PBResidus, &PBHenry, &PBLevier};
  return *boites[diagramme];
}

void TFDiagnostic::Montre(const std::string& nom, const TDiagnostics& diagnostics,
                          RegressionKind kind, const std::optional<TDiagnostics>& rapport) {
  nom_ = nom;
  diagnostics_ = diagnostics;
  // Same order as the boxes in Boite and the suffixes in EnregistreImage: residuals, Henry,
  // leverage. Changing one order alone would put a plot under another's name.
  diagrammes_ = {ResidusAjustes(diagnostics), DroiteHenry(diagnostics), ResidusLevier(diagnostics)};
  std::vector<std::string> lignes = TexteDiagnostics(diagnostics, kind);
  if (rapport) {
    lignes.push_back("   ");
    lignes.push_back(" Equation du rapport");
    for (const std::string& ligne : TexteDiagnostics(*rapport, kind)) lignes.push_back(ligne);
  }
  MemDiag.SetLines(TextList(lignes));
  SetFocus(BtResidus);
  ShowModal();
}

void TFDiagnostic::BtResidusClick() {
  // No name comes back when nothing is chosen, and then nothing is written. Only the diagnostics
  // of the requested fit go to the file, not those of the report's equation.
  const std::optional<std::string> chemin = ui::AskSaveFileName(
      {"Enregistrer les résidus", nom_ + "-residus.csv", {"Fichier CSV (*.csv)"}});
  if (chemin) WriteLines(*chemin, LignesResidus(diagnostics_));
}

void TFDiagnostic::BtCopierClick() { ui::CopyToClipboard(TexteTabule(MemDiag.Lines())); }

void TFDiagnostic::CopieImage(std::size_t diagramme) {
  ui::CopyPicture(ImageDiagramme(diagrammes_[diagramme], kLargeurDiagramme, kHauteurDiagramme));
}

void TFDiagnostic::EnregistreImage(std::size_t diagramme) {
  const char* noms[] = {"-residus", "-henry", "-leviers"};
  const std::optional<std::string> chemin =
      ui::AskSaveFileName({"Enregistrer l'image",
                           nom_ + noms[diagramme] + ".png",
                           {"Image PNG (*.png)", "Image SVG (*.svg)", "Document PDF (*.pdf)"}});
  if (chemin)
    ui::SavePicture(ImageDiagramme(diagrammes_[diagramme], kLargeurDiagramme, kHauteurDiagramme),
                    *chemin);
}
