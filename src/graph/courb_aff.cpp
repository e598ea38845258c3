/*
 * Drives a modal window that plots a polynomial, read from a source window's coefficient lines,
 * with that window's data points. Opening loads the points into Graphe, resets the options,
 * computes the scales, fits the box under the labels and then shows the window. Painting, copying
 * and saving read the coefficients and titles from the source again, while ranges, bands and axis
 * titles come from Graphe. The menu's toggles change this shared state and then invalidate the
 * box, so the next painting shows them.
 */
#include "graph/courb_aff.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "data/number_text.h"
#include "data/variable_names.h"
#include "graph/bandes.h"
#include "graph/fonction.h"

namespace {

constexpr int kLargeurClient = 528;
constexpr int kHauteurClient = 375;

}  // namespace

TFAffGraph::TFAffGraph(TFCalculPoly& calculPoly) : FCalculPoly(calculPoly) {
  SetCaption("Affichage du Graphique");
  SetPosition(566, 450);
  SetBesideOwner(true);
  SetClientSize(kLargeurClient, kHauteurClient);
  using namespace disposition;
  const ui::Font titres{"MS Sans Serif", kHauteurEtiquettes};
  ui::LayOut({
      {LaTitre, "  ", {kEtiquettesX, kTitreY}},
      {LaffGr, "    ", {kEtiquettesX, kFonctionY}},
      {PBGraph, "", {kBoiteX, kBoiteY, 493, 261}},
  });
  LaTitre.SetFont(titres);
  LaffGr.SetFont(titres);

  PBGraph.OnPaint = [this](ui::Canvas& canvas) { PBGraphPaint(canvas); };
  PBGraph.PopupMenu = {{"Copier l'image", "Ctrl+C", [this] { CopieImage(); }},
                       {"Enregistrer l'image…", "", [this] { EnregistreImage(); }},
                       {"Bandes de confiance et de prévision", "", [this] { BasculeBandes(); },
                        [this] { return bandes_; }}};
  // Each entry captures its own level by value, since its closures run after the loop variable is
  // gone; the second one tells whether that level is the current one.
  for (std::int32_t niveau : kNiveauxBandes)
    PBGraph.PopupMenu.push_back({"Niveau des bandes : " + IntegerText(niveau) + " %", "",
                                 [this, niveau] { ChoisitNiveau(niveau); },
                                 [this, niveau] { return niveau_ == niveau; }});
  PBGraph.PopupMenu.push_back({"Ajuster aux données", "", [this] { BasculeAjustement(); },
                               [this] { return Graphe.AjusteDonnees; }});
  PBGraph.PopupMenu.push_back({"Présentation pour un rapport", "", [this] { BasculeRapport(); },
                               [this] { return rapport_; }});
  OnResize = [this] { FormResize(); };
  SetShortcut(ui::kEscapeKey, [this] { Close(); });
  SetShortcut(ui::Ctrl('C'), [this] { CopieImage(); });
  FCalculPoly.AffGraph = this;
}

TFAffGraph::~TFAffGraph() {
  // Another window may have registered itself since, and its pointer must survive this
  // destruction.
  if (FCalculPoly.AffGraph == this) FCalculPoly.AffGraph = nullptr;
}

// DepuisCalcul decides, so it has to be set before the call; when it is false, FGraphPoly must
// already point to a window or a logic_error is thrown.
TFCalculPoly& TFAffGraph::Source() const {
  if (DepuisCalcul) return FCalculPoly;
  if (FGraphPoly == nullptr) throw std::logic_error("graph data window missing");
  return *FGraphPoly;
}

void TFAffGraph::AfficheGraphe(bool depuisCalcul) {
  DepuisCalcul = depuisCalcul;
  Graphe.PointsGraphe(Source().Donnees());
  PrepareGraphe();
}

void TFAffGraph::PrepareGraphe() {
  // Each opening starts with the options off and the error box allowed again; niveau_ is left
  // alone, so the last chosen level comes back with the bands.
  signale_ = false;
  Graphe.BandesTracees = nullptr;
  bandes_ = rapport_ = Graphe.AjusteDonnees = false;
  Graphe.TitreX.clear();
  Graphe.TitreY.clear();
  SetClientSize(kLargeurClient, kHauteurClient);
  try {
    Graphe.PrepareGraphe(PBGraph.Width(), PBGraph.Height());
  } catch (const EGrapheImpossible& impossible) {
    ui::Information(impossible.what());
    return;
  }
  PlaceBoite();
  ShowModal();
}

void TFAffGraph::PBGraphPaint(ui::Canvas& canvas) {
  const TFCalculPoly& source = Source();
  try {
    const std::string texte = TexteCourbe();
    const TFonction f(source.Coefficients());
    Graphe.TraceCourbe(
        canvas, texte, source.Donnees().SeriesCount, f, [&](const std::string& laffGr) {
          LaTitre.SetCaption(TexteTitre(source.EdTitre.Text(), source.EdNomFic.Text()));
          const std::string lignes = LaffGrEnLignes(laffGr);
          LaffGr.SetCaption(lignes);
          LaffGr.SetHint(lignes == laffGr ? std::string() : laffGr);
        });
  } catch (const EValeurNonDefinie& undefined) {
    // The message is copied into the closure because the exception no longer exists when the box
    // opens.
    Signale([text = std::string(undefined.what())] { ui::Warning(text); });
  } catch (const std::exception& error) {
    Signale([text = ErrorBoxText(error)] { ui::ErrorBox(text); });
  }
}

void TFAffGraph::Signale(std::function<void()> box) {
  // Later failures are dropped until the next opening clears the flag, or each failed repaint
  // would queue another box.
  if (signale_) return;
  signale_ = true;
  App().AfterPaint(std::move(box));
}

std::string TFAffGraph::LaffGrEnLignes(const std::string& laffGr) const {
  std::string texte;
  for (const std::string& ligne : LignesLaffGr(
           laffGr, LargeurLaffGr(ClientWidth()),
           [this](const std::string& text) { return ui::TextWidth(LaffGr.Font(), text); })) {
    if (!texte.empty()) texte += "\r\n";
    texte += ligne;
  }
  return texte;
}

void TFAffGraph::FormResize() { PlaceBoite(); }

// A function label that does not fit on one line takes two, and the box starts lower. A
// function that has no text yet is drawn on one line; its painting says why.
void TFAffGraph::PlaceBoite() {
  using namespace disposition;
  std::size_t lignes = 1;
  try {
    const std::string laffGr = LaffGrEnLignes(Graphe.TexteLaffGr(TexteCourbe()));
    // Lines are joined by CR LF, so a label of two lines holds one line feed and gives 1 + 1 = 2.
    lignes += std::count(laffGr.begin(), laffGr.end(), '\n');
  } catch (const std::exception&) {
  }
  const int haut = HautBoite(lignes);
  PBGraph.SetBounds(PBGraph.Left(), haut,
                    std::max(0, ClientWidth() - PBGraph.Left() - kBoiteDroite),
                    std::max(0, ClientHeight() - haut - kBoiteBas));
  // Comes after SetBounds so that the scales match the new box.
  Graphe.Redimensionne(PBGraph.Width(), PBGraph.Height());
}

ui::Picture TFAffGraph::Image() {
  const TFCalculPoly& source = Source();
  const std::string texte = TexteCourbe();
  // Text, function and series count are captured by value but Graphe by reference, so the picture
  // must be painted while this window exists, and it shows Graphe's options as they are at that
  // moment.
  return ImageGraphe(TexteTitre(source.EdTitre.Text(), source.EdNomFic.Text()),
                     LaffGrEnLignes(Graphe.TexteLaffGr(texte)), PBGraph.Width(), PBGraph.Height(),
                     [&graphe = Graphe, texte, f = TFonction(source.Coefficients()),
                      n = source.Donnees().SeriesCount](ui::Canvas& canvas) {
                       graphe.TraceCourbe(canvas, texte, n, f, [](const std::string&) {});
                     });
}

void TFAffGraph::CopieImage() { ui::CopyPicture(Image()); }

void TFAffGraph::EnregistreImage() {
  // Built before the dialog, so a coefficient that is not a number throws before a file name is
  // asked for.
  const ui::Picture image = Image();
  const std::optional<std::string> chemin =
      ui::AskSaveFileName({"Enregistrer l'image",
                           Source().EdNomFic.Text() + ".png",
                           {"Image PNG (*.png)", "Image SVG (*.svg)", "Document PDF (*.pdf)"}});
  if (chemin) ui::SavePicture(image, *chemin);
}

std::string TFAffGraph::TexteCourbe() const {
  return TexteFonction(Source().Coefficients(), rapport_);
}

// Fits again on each call, even when only the level changed, from the source's current data and
// coefficients.
void TFAffGraph::PrepareBandes() {
  const TFCalculPoly& source = Source();
  Graphe.BandesTracees =
      BandesAjustement(StatistiquesCourbe(source.Donnees(), source.Coefficients()), niveau_);
}

void TFAffGraph::BasculeBandes() {
  bandes_ = !bandes_;
  if (bandes_) {
    PrepareBandes();
  } else {
    Graphe.BandesTracees = nullptr;
  }
  PBGraph.Invalidate();
}

void TFAffGraph::ChoisitNiveau(std::int32_t niveau) {
  niveau_ = niveau;
  bandes_ = true;
  PrepareBandes();
  PBGraph.Invalidate();
}

// The ranges and scales again, from the same points.
void TFAffGraph::BasculeAjustement() {
  Graphe.AjusteDonnees = !Graphe.AjusteDonnees;
  Graphe.PrepareGraphe(PBGraph.Width(), PBGraph.Height());
  PlaceBoite();
  PBGraph.Invalidate();
}

// Report mode changes the coefficient format, which can alter how the label wraps, hence
// PlaceBoite before the repaint. Leaving it takes the titles from a default TVariableNames, not
// from saved ones.
void TFAffGraph::BasculeRapport() {
  rapport_ = !rapport_;
  const TVariableNames noms =
      rapport_ ? LoadVariableNames({Source().BaseName(), rkPolynomial}, 1) : TVariableNames{};
  Graphe.TitreX = noms.XName(0);
  Graphe.TitreY = noms.Y;
  PlaceBoite();
  PBGraph.Invalidate();
}
