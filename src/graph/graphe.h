#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/errors.h"
#include "data/series_data.h"
#include "ui/canvas.h"
#include "ui/picture.h"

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
// A function label on two lines lowers the paint box by one line.
inline constexpr int kInterligne = 16;
}  // namespace disposition

// Above this many points the crosses would hide one another and the curve: the points are
// shown as a cloud, grey by how many crosses cover each pixel.
inline constexpr std::int32_t kSeuilNuage = 5000;

// "Reg. Polynomiale - TITRE ( Fichier : NOM)", the title over a graph.
std::string TexteTitre(const std::string& titre, const std::string& nomFichier);

// How wide the function label may be in a client area of this width.
int LargeurLaffGr(int largeurClient);
// The top of the paint box under a function label of this many lines.
int HautBoite(std::size_t lignesLaffGr);
// The client area of the graph display window around a paint box of largeur × hauteur: the
// title and the function label (lines joined by "\r\n") over the box, which paint draws.
ui::Picture ImageGraphe(const std::string& laTitre, const std::string& laffGr, int largeur,
                        int hauteur, std::function<void(ui::Canvas&)> paint);

// The bounds of the bands around the curve at one X: the confidence interval of the mean and
// the prediction interval of a new observation.
struct TBornesBandes {
  double IcInferieur = 0, IcSuperieur = 0;
  double IpInferieur = 0, IpSuperieur = 0;
};

// The graph of a polynomial over its data points: the interval and the ranges taken from the
// points, their scales on a paint box, and the drawing of one whole picture on its canvas.
// Pixel positions are those of the paint box, rows growing downwards.
class TGraphe {
 public:
  using Fonction = std::function<double(double)>;
  // Called with the text of the function label once the curve is drawn.
  using Etiquettes = std::function<void(const std::string& laffGr)>;
  // The bands at X; throws where they have no value.
  using Bandes = std::function<TBornesBandes(double)>;

  std::vector<double> DonX;
  std::vector<double> DonY;
  double XDebut = 0;
  double XFin = 0;
  double XMin = 0;
  double XMax = 0;
  double YMin = 0;
  double YMax = 0;
  double XAxe = 0;
  // The Y of the X axis: 0, or the bottom of the range when the axes fit the data above zero.
  double YAxe = 0;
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
  // What a graph for a report adds, none by default: the bands under the points and the curve
  // (the confidence band dashed, the prediction band dotted), the axes' titles, and the axes
  // fitted to the data's ranges instead of starting at zero.
  Bandes BandesTracees;
  std::string TitreX, TitreY;
  bool AjusteDonnees = false;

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
  // Above kSeuilNuage points, the cloud comes first, then the curve, then the rest.
  void TraceCourbe(ui::Canvas& canvas, const std::string& texte, std::int32_t n, const Fonction& f,
                   const Etiquettes& etiquettes);
  // "Fonction f(x) = TEXTE - Intervalle (XMin .. XMax)".
  std::string TexteLaffGr(const std::string& texte) const;
  void TracePoints(ui::Canvas& canvas, std::int32_t n);
  // The first n points as grey levels over the box: at each pixel, the number of the
  // crosses that TracePoints would draw through it.
  void TraceNuage(ui::Canvas& canvas, std::int32_t n);
  void TraceAxes(ui::Canvas& canvas, std::int32_t colonne, std::int32_t ligne);
  void TraceGraduations(ui::Canvas& canvas, const Fonction& f);
  void TraceBandes(ui::Canvas& canvas);
  void TraceTitres(ui::Canvas& canvas);

 private:
  void AppliqueEchelles();
  bool BoiteTropPetite() const;
  double ValeurGardee(const Fonction& f, double x) const;
  void GraduationsX(ui::Canvas& canvas, double a, double b, float pas, const Fonction& f);
  void GraduationX(ui::Canvas& canvas, float x, float pas, const Fonction& f);
  void EtiquetteX(ui::Canvas& canvas, double x, double y, const Fonction& f);
  void GraduationsY(ui::Canvas& canvas, double a, double b, float pas);
  void GraduationY(ui::Canvas& canvas, double y, float pas);
  void EtiquetteBout(ui::Canvas& canvas, double y, int graduations);
  void EtiquetteY(ui::Canvas& canvas, double x, double y);
  // The pen to (PixX, PixY) inside the box down to row bas: a line from the last point while
  // it is down and encre holds; lifted outside or without encre.
  void Plume(ui::Canvas& canvas, bool& plumeBaissee, bool encre, std::int32_t bas);
  // One bound of the bands, drawn a pixel column at a time, inked plein of every periode.
  void TraceBorne(ui::Canvas& canvas, double TBornesBandes::*borne, int plein, int periode);
};

// The function label cut into lines of at most `largeur` pixels as `mesure` measures them:
// one line when it fits, else two, cut before a term of the function or before the interval;
// a line that still does not fit ends in "…".
std::vector<std::string> LignesLaffGr(const std::string& laffGr, int largeur,
                                      const std::function<int(const std::string&)>& mesure);

// The text of an X tick label: NumberText for a whole X, else X to two decimals with a point,
// right-aligned in 5 characters below 10 and in 7 from 10 on.
std::string TexteEtiquetteX(double x);

// The tick step of a range: the largest power of ten not above a quarter of it (one tenth of
// that when the quarter is a negative power of ten), in single precision. Throws
// OverflowError when single precision cannot hold it; 0 when it is too small for it.
float PasGraduation(double a, double b);
