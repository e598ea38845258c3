#pragma once

#include <functional>
#include <string>

#include "calc/regres_poly.h"
#include "graph/graphe.h"
#include "ui/ui.h"

// The graph display window: the fitted polynomial and the data points of a source window,
// the calculation window (DepuisCalcul) or the graph data window.
class TFAffGraph : public ui::Form, public TAffichageGraphe {
 public:
  explicit TFAffGraph(TFCalculPoly& calculPoly);
  ~TFAffGraph() override;

  ui::Label LaTitre{*this, "LaTitre"};
  ui::Label LaffGr{*this, "LaffGr"};
  ui::PaintBox PBGraph{*this, "PBGraph"};

  TFCalculPoly& FCalculPoly;
  // Set while the graph data window exists.
  TFCalculPoly* FGraphPoly = nullptr;
  bool DepuisCalcul = false;
  TGraphe Graphe;

  void AfficheGraphe(bool depuisCalcul) override;
  // Computes the interval, the ranges and the scales, then shows the window modally at its
  // designed size.
  void PrepareGraphe();
  void PBGraphPaint(ui::Canvas& canvas);
  void FormResize();
  // The picture of the client area, as regressions-batch graph draws it.
  ui::Picture Image();
  void CopieImage();
  void EnregistreImage();
  // What the context menu adds to the described graph, each off until asked.
  void BasculeBandes();
  void ChoisitNiveau(std::int32_t niveau);
  void BasculeAjustement();
  void BasculeRapport();

 private:
  TFCalculPoly& Source() const;
  // The function label in the lines that fit the window.
  std::string LaffGrEnLignes(const std::string& laffGr) const;
  // The paint box below the labels, to the window's edges, and the scales on it.
  void PlaceBoite();
  // The box of a failed picture, shown once per opening once the painting has ended.
  void Signale(std::function<void()> box);

  // The band's statistics, made once the bands are first asked for.
  void PrepareBandes();
  // The function's text, its coefficients rounded for a report when asked.
  std::string TexteCourbe() const;

  bool signale_ = false;
  bool bandes_ = false;
  std::int32_t niveau_ = 95;
  bool rapport_ = false;
};
