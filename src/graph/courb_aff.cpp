#include "graph/courb_aff.h"

#include <algorithm>
#include <stdexcept>

#include "graph/fonction.h"

TFAffGraph::TFAffGraph(TFCalculPoly& calculPoly) : FCalculPoly(calculPoly) {
  SetCaption("Affichage du Graphique");
  SetPosition(566, 450);
  SetClientSize(528, 375);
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
  OnResize = [this] { FormResize(); };
  SetShortcut(ui::kEscapeKey, [this] { Close(); });
  FCalculPoly.AffGraph = this;
}

TFAffGraph::~TFAffGraph() {
  if (FCalculPoly.AffGraph == this) FCalculPoly.AffGraph = nullptr;
}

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
  signale_ = false;
  try {
    Graphe.PrepareGraphe(PBGraph.Width(), PBGraph.Height());
  } catch (const EGrapheImpossible& impossible) {
    ui::Information(impossible.what());
    return;
  }
  ShowModal();
}

void TFAffGraph::PBGraphPaint(ui::Canvas& canvas) {
  const TFCalculPoly& source = Source();
  try {
    const std::string texte = TexteFonction(source.Coefficients());
    const TFonction f(source.Coefficients());
    Graphe.TraceCourbe(
        canvas, texte, source.Donnees().SeriesCount, f, [&](const std::string& laffGr) {
          LaTitre.SetCaption(TexteTitre(source.EdTitre.Text(), source.EdNomFic.Text()));
          LaffGr.SetCaption(laffGr);
        });
  } catch (const EValeurNonDefinie& undefined) {
    Signale([text = std::string(undefined.what())] { ui::Warning(text); });
  } catch (const std::exception& error) {
    Signale([text = ErrorBoxText(error)] { ui::ErrorBox(text); });
  }
}

void TFAffGraph::Signale(std::function<void()> box) {
  if (signale_) return;
  signale_ = true;
  App().AfterPaint(std::move(box));
}

void TFAffGraph::FormResize() {
  using namespace disposition;
  PBGraph.SetWidth(std::max(0, ClientWidth() - PBGraph.Left() - kBoiteDroite));
  PBGraph.SetHeight(std::max(0, ClientHeight() - PBGraph.Top() - kBoiteBas));
  Graphe.Redimensionne(PBGraph.Width(), PBGraph.Height());
}
