#pragma once

#include <string>
#include <utility>
#include <vector>

#include "stats/diagnostics.h"
#include "ui/canvas.h"
#include "ui/picture.h"

// A scatter of points on two scaled axes, with reference curves: the plots of the residual
// diagnostics.
struct TDiagramme {
  using Courbe = std::vector<std::pair<double, double>>;

  std::string Titre, TitreX, TitreY;
  std::vector<double> X, Y;
  // Drawn dashed under the points, and cut to the box.
  std::vector<Courbe> Courbes;

  // The title, the axes with their ticks and labels, the curves and the points as small
  // crosses (pixels above kSeuilNuage points), on a canvas of any size.
  void Trace(ui::Canvas& canvas) const;
};

// Residuals against fitted values, with the line of zero.
TDiagramme ResidusAjustes(const TDiagnostics& d);
// The standardized residuals sorted against the normal quantiles of their ranks, with the
// line through the quartiles.
TDiagramme DroiteHenry(const TDiagnostics& d);
// Standardized residuals against leverage, with the lines of Cook's distance 0.5 and 1.
TDiagramme ResidusLevier(const TDiagnostics& d);

// The plot as a picture of that size, for copying and saving.
ui::Picture ImageDiagramme(const TDiagramme& diagramme, int largeur, int hauteur);
