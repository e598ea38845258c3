#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/errors.h"
#include "data/series_data.h"
#include "ui/canvas.h"

// A graph that cannot be drawn from its data: the text of the information box.
class EGrapheImpossible : public RegressionsError {
 public:
  using RegressionsError::RegressionsError;
};

inline const std::string kMessageAucunPoint =
    "Aucune donnée à représenter.\r\nChoisir d'abord un fichier données.";
inline const std::string kMessageIntervalleNul =
    "Impossible de tracer le graphe :\r\nl'intervalle des X est de largeur nulle.";
inline const std::string kMessageYNuls =
    "Impossible de tracer le graphe :\r\ntous les Y sont nuls.";

// The client area of the graph display window: two labels over the paint box, which keeps
// these margins to the window's edges.
namespace disposition {
inline constexpr int kEtiquettesX = 18;
inline constexpr int kTitreY = 0;
inline constexpr int kFonctionY = 17;
inline constexpr int kHauteurEtiquettes = 13;  // pixels of the labels' font
inline constexpr int kBoiteX = 15;
inline constexpr int kBoiteY = 39;
inline constexpr int kBoiteDroite = 5;
inline constexpr int kBoiteBas = 10;
}  // namespace disposition

// "Reg. Polynomiale - TITRE ( Fichier : NOM)", the title over a graph.
std::string TexteTitre(const std::string& titre, const std::string& nomFichier);

// The graph of a polynomial over its data points: the interval and the ranges taken from the
// points, their scales on a paint box, and the drawing of one whole picture on its canvas.
// Pixel positions are those of the paint box, rows growing downwards.
class TGraphe {
 public:
  using Fonction = std::function<double(double)>;
  // Called with the text of the function label once the curve is drawn.
  using Etiquettes = std::function<void(const std::string& laffGr)>;

  std::vector<double> DonX;
  std::vector<double> DonY;
  double XDebut = 0;
  double XFin = 0;
  double XMin = 0;
  double XMax = 0;
  double YMin = 0;
  double YMax = 0;
  double XAxe = 0;
  std::int32_t MargeHaut = 0;
  std::int32_t Largeur = 0;
  std::int32_t Hauteur = 0;
  double EchelleX = 0;
  double EchelleY = 0;
  std::int32_t OrigX = 0;
  std::int32_t OrigY = 0;
  std::int32_t PixX = 0;
  std::int32_t PixY = 0;
  double XCourant = 0;
  double YCourant = 0;
  std::int32_t NumGrad = 0;

  // X and Y of each series of a polynomial data set: its first and its last value.
  void PointsGraphe(const TSeriesData& donnees);
  // The interval and the ranges from the points, then the scales on a box of this size.
  // Throws EGrapheImpossible when there is no point, or nothing to scale.
  void PrepareGraphe(std::int32_t largeur, std::int32_t hauteur);
  void CalculEchelles(double a, double b);
  // The scales and the origin on a box of this size, the interval and ranges unchanged.
  void Redimensionne(std::int32_t largeur, std::int32_t hauteur);
  void PointEcran(double x, double y);

  // One picture: the curve of f over the interval, then the labels, the crosses of the
  // first n points, the axes, the ticks and their labels. The undefined value of f on the
  // curve ends it with EValeurNonDefinie; every other error of f goes through.
  void TraceCourbe(ui::Canvas& canvas, const std::string& texte, std::int32_t n, const Fonction& f,
                   const Etiquettes& etiquettes);
  void TracePoints(ui::Canvas& canvas, std::int32_t n);
  void TraceAxes(ui::Canvas& canvas, std::int32_t colonne, std::int32_t ligne);
  void TraceGraduations(ui::Canvas& canvas, const Fonction& f);

 private:
  void AppliqueEchelles();
  bool BoiteTropPetite() const;
  double ValeurGardee(const Fonction& f, double x) const;
  void GraduationsX(ui::Canvas& canvas, double a, double b, float pas, const Fonction& f);
  void GraduationX(ui::Canvas& canvas, float x, float pas, const Fonction& f);
  void EtiquetteX(ui::Canvas& canvas, double x, double y, const Fonction& f);
  void GraduationsY(ui::Canvas& canvas, double a, double b, float pas);
  void GraduationY(ui::Canvas& canvas, double y, float pas);
  void EtiquetteY(ui::Canvas& canvas, double x, double y);
};

// The text of an X tick label: NumberText for a whole X, else X to two decimals with a point,
// right-aligned in 5 characters below 10 and in 7 from 10 on.
std::string TexteEtiquetteX(double x);

// The tick step of a range: the largest power of ten not above a quarter of it (one tenth of
// that when the quarter is a negative power of ten), in single precision. Throws
// OverflowError when single precision cannot hold it; 0 when it is too small for it.
float PasGraduation(double a, double b);
