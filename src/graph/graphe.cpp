#include "graph/graphe.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "data/checked.h"
#include "data/number_text.h"
#include "graph/fonction.h"

namespace {

constexpr std::int32_t kMarge = 15;
constexpr std::int32_t kMargeHautNegatifs = 10;
constexpr Extended kEcartGraduations = 10;
// Far beyond any box: positions are held there, so that pixel arithmetic cannot overflow.
constexpr Extended kPixelLimite = 1e9L;

double PartieEntiere(Extended value) { return Store(std::trunc(value)); }

// Rounded to the nearest integer, halves to even (the default rounding of rint).
long long Arrondi(Extended value) {
  return static_cast<long long>(std::rint(std::clamp(value, -kPixelLimite, kPixelLimite)));
}

std::int32_t Pixel(Extended value) { return static_cast<std::int32_t>(Arrondi(value)); }

float Simple(Extended value) {
  Checked(value);
  if (std::fabs(value) > FLT_MAX) throw OverflowError();
  return static_cast<float>(value);
}

}  // namespace

std::string TexteTitre(const std::string& titre, const std::string& nomFichier) {
  return "Reg. Polynomiale - " + titre + " ( Fichier : " + nomFichier + ")";
}

std::string TexteEtiquetteX(double x) {
  if (x == std::nearbyint(x)) return NumberText(x);
  // Only |x| < 2^52 has a fractional part.
  char buffer[32];
  const int written = std::snprintf(buffer, sizeof buffer, "%*.2f", x < 10 ? 5 : 7, x);
  return std::string(buffer, static_cast<std::size_t>(written));
}

float PasGraduation(double a, double b) {
  double l = static_cast<double>(std::log10(std::fabs(static_cast<Extended>(b) - a) / 4));
  if (l < 0) l = l - 1;
  const std::string power = "1e" + std::to_string(static_cast<int>(std::trunc(l)));
  float pas = 0;
  const auto [end, error] = std::from_chars(power.data(), power.data() + power.size(), pas);
  if (error == std::errc::result_out_of_range) {
    if (l > 0) throw OverflowError();
    return 0;
  }
  return pas;
}

void TGraphe::PointsGraphe(const TSeriesData& donnees) {
  DonX.clear();
  DonY.clear();
  for (std::int32_t s = 0; s < donnees.SeriesCount; ++s) {
    DonX.push_back(donnees.Number(s, 0));
    DonY.push_back(donnees.Number(s, donnees.VariableCount - 1));
  }
}

void TGraphe::PrepareGraphe(std::int32_t largeur, std::int32_t hauteur) {
  if (DonX.empty() || DonY.empty()) throw EGrapheImpossible(kMessageAucunPoint);
  const auto [xMin, xMax] = std::minmax_element(DonX.begin(), DonX.end());
  XMin = PartieEntiere(0.9L * *xMin);
  XMax = PartieEntiere(1.1L * *xMax + 1);
  if (XMin > 800) {
    XMin = Store(10 * static_cast<Extended>(PartieEntiere(static_cast<Extended>(XMin) / 10)));
    XMax = Store(10 * static_cast<Extended>(PartieEntiere(static_cast<Extended>(XMax) / 10 + 1)));
  }
  const auto [yMin, yMax] = std::minmax_element(DonY.begin(), DonY.end());
  YMin = *yMin;
  YMax = *yMax;
  XDebut = XMin;
  XFin = XMax;
  Largeur = largeur;
  Hauteur = hauteur;
  CalculEchelles(XMin, XMax);
}

void TGraphe::CalculEchelles(double a, double b) {
  if (a >= b) std::swap(a, b);
  XMin = a;
  XMax = b;
  XAxe = XMin < 0 && XMax > 0 ? 0 : XMin;
  MargeHaut = 0;
  if (YMin > 0) YMin = 0;
  if (YMax < 0) {
    YMax = 0;
    MargeHaut = kMargeHautNegatifs;
  }
  if (XMax == XMin) throw EGrapheImpossible(kMessageIntervalleNul);
  if (YMax == YMin) throw EGrapheImpossible(kMessageYNuls);
  AppliqueEchelles();
}

void TGraphe::Redimensionne(std::int32_t largeur, std::int32_t hauteur) {
  Largeur = largeur;
  Hauteur = hauteur;
  AppliqueEchelles();
}

void TGraphe::AppliqueEchelles() {
  EchelleX = Store(
      Divide(static_cast<Extended>(Largeur) - 2 * kMarge, static_cast<Extended>(XMax) - XMin));
  EchelleY = Store(Divide(static_cast<Extended>(Hauteur) - 2 * kMarge - MargeHaut,
                          static_cast<Extended>(YMax) - YMin));
  OrigX = Pixel(std::trunc((static_cast<Extended>(XAxe) - XMin) * EchelleX)) + kMarge;
  OrigY = Pixel(static_cast<Extended>(YMax) * EchelleY) + kMarge + MargeHaut;
}

void TGraphe::PointEcran(double x, double y) {
  PixX = Pixel((static_cast<Extended>(x) - XAxe) * EchelleX + OrigX);
  PixY = Pixel(static_cast<Extended>(OrigY) - static_cast<Extended>(y) * EchelleY);
}

// A box whose plotted area has no width or no height: its scales are zero or negative and
// nothing can be drawn in it.
bool TGraphe::BoiteTropPetite() const {
  return Largeur <= 2 * kMarge || Hauteur <= 2 * kMarge + MargeHaut;
}

double TGraphe::ValeurGardee(const Fonction& f, double x) const {
  try {
    return f(x);
  } catch (const InvalidOperationError& error) {
    throw EValeurNonDefinie(x, error);
  }
}

void TGraphe::TraceCourbe(ui::Canvas& canvas, const std::string& texte, std::int32_t n,
                          const Fonction& f, const Etiquettes& etiquettes) {
  const std::string laffGr = "Fonction f(x) = " + texte + " - Intervalle (" + NumberText(XMin) +
                             " .. " + NumberText(XMax) + ")";
  if (BoiteTropPetite()) {
    etiquettes(laffGr);
    return;
  }
  bool plumeBaissee = false;
  const double dx = Store((static_cast<Extended>(XFin) - XDebut) / 2 / Largeur);
  XCourant = XDebut;
  while (XCourant <= XFin) {
    YCourant = ValeurGardee(f, XCourant);
    PointEcran(XCourant, YCourant);
    if (PixY < 0 || PixY > Hauteur) {
      plumeBaissee = false;
    } else if (plumeBaissee) {
      canvas.LineTo(PixX, PixY);
    } else {
      canvas.MoveTo(PixX, PixY);
      plumeBaissee = true;
    }
    XCourant = Store(static_cast<Extended>(XCourant) + dx);
  }
  etiquettes(laffGr);
  if (n > 0) TracePoints(canvas, n);
  TraceAxes(canvas, OrigX, OrigY);
  TraceGraduations(canvas, f);
}

void TGraphe::TracePoints(ui::Canvas& canvas, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    if (static_cast<std::size_t>(i) >= DonX.size() || static_cast<std::size_t>(i) >= DonY.size())
      throw ListIndexError(i);
    PointEcran(DonX[i], DonY[i]);
    canvas.MoveTo(PixX, PixY);
    canvas.MoveTo(PixX - 4, PixY);
    canvas.LineTo(PixX + 4, PixY);
    canvas.MoveTo(PixX, PixY - 4);
    canvas.LineTo(PixX, PixY + 4);
  }
}

void TGraphe::TraceAxes(ui::Canvas& canvas, std::int32_t colonne, std::int32_t ligne) {
  canvas.MoveTo(0, ligne);
  canvas.LineTo(canvas.Width(), ligne);
  canvas.MoveTo(colonne, 0);
  canvas.LineTo(colonne, canvas.Height() - 2);
}

void TGraphe::TraceGraduations(ui::Canvas& canvas, const Fonction& f) {
  float pasX = PasGraduation(XDebut, XFin);
  while (static_cast<Extended>(pasX) * EchelleX < kEcartGraduations) pasX = Simple(2.0L * pasX);
  GraduationsX(canvas, XDebut, XFin, pasX, f);
  if (XAxe != 0 && std::fabs(XAxe) > 4) EtiquetteX(canvas, 0, 0, f);
  GraduationsY(canvas, YMin, YMax, PasGraduation(YMin, YMax));
}

void TGraphe::GraduationsX(ui::Canvas& canvas, double a, double b, float pas, const Fonction& f) {
  NumGrad = 1;
  if (a < XAxe) {
    double x = XAxe;
    do {
      x = Store(static_cast<Extended>(x) - pas);
      if (x <= b) GraduationX(canvas, Simple(x), pas, f);
    } while (!(x < a));
  }
  if (b > XAxe) {
    double x = XAxe;
    do {
      x = Store(static_cast<Extended>(x) + pas);
      if (x >= a) GraduationX(canvas, Simple(x), pas, f);
    } while (!(x > b));
  }
}

void TGraphe::GraduationX(ui::Canvas& canvas, float x, float pas, const Fonction& f) {
  const long long n = Arrondi(static_cast<Extended>(x) / pas);
  std::int32_t d = 2;
  if (n != 0) {
    if (n % 10 == 0) {
      d = 6;
    } else if (n % 5 == 0) {
      d = 4;
    }
  }
  PointEcran(x, 0);
  canvas.MoveTo(PixX, PixY - d);
  canvas.LineTo(PixX, PixY + d);
  if (NumGrad % 2 == 0) EtiquetteX(canvas, x, 0, f);
  ++NumGrad;
}

void TGraphe::EtiquetteX(ui::Canvas& canvas, double x, double y, const Fonction& f) {
  PointEcran(x, y);
  const std::string s = TexteEtiquetteX(x);
  std::int32_t h = -20;
  if (YMin != 0) {
    h = x == 0 || static_cast<Extended>(f(x)) * EchelleY >= 0 ? 5 : -20;
  }
  canvas.MoveTo(PixX, PixY + 3);
  canvas.LineTo(PixX, PixY - 6);
  if (x == XFin) {
    const std::int32_t largeurTexte = canvas.TextWidth(s);
    if (largeurTexte > Largeur - PixX - 2 * kMarge) PixX -= largeurTexte;
  }
  if (x != 0) canvas.TextOut(PixX, PixY + h, s);
}

// A step too small for single precision would never leave the range: no tick then.
void TGraphe::GraduationsY(ui::Canvas& canvas, double a, double b, float pas) {
  if (a < 0 && pas > 0) {
    double y = 0;
    do {
      y = Store(static_cast<Extended>(y) - pas);
      if (y <= b) GraduationY(canvas, y, pas);
    } while (!(y < a));
  }
  if (b > 0 && pas > 0) {
    double y = 0;
    do {
      y = Store(static_cast<Extended>(y) + pas);
      if (y >= a) GraduationY(canvas, y, pas);
    } while (!(y > b));
  }
  EtiquetteY(canvas, XAxe, 0);
}

void TGraphe::GraduationY(ui::Canvas& canvas, double y, float pas) {
  const long long n = Arrondi(static_cast<Extended>(y) / pas);
  std::int32_t e = 2;
  if (n != 0) {
    if (n % 10 == 0) {
      e = 5;
      EtiquetteY(canvas, XAxe, y);
    } else if (n % 5 == 0) {
      e = 3;
      EtiquetteY(canvas, XAxe, y);
    }
  }
  PointEcran(XAxe, y);
  canvas.MoveTo(PixX - e, PixY);
  canvas.LineTo(PixX + e, PixY);
}

void TGraphe::EtiquetteY(ui::Canvas& canvas, double x, double y) {
  PointEcran(x, y);
  canvas.MoveTo(PixX + 3, PixY);
  canvas.LineTo(PixX - 6, PixY);
  std::int32_t h = PixY < Hauteur - 17 ? -2 : -10;
  if (std::fabs(y) < 1e-6) y = 0;
  if (y == YMax) h = 0;
  if (y == 0 && x == XAxe) {
    std::string origine = "(";
    origine += NumberText(x);
    origine += ", 0.0)";
    canvas.TextOut(PixX + 3, PixY + 1, origine);
  } else {
    canvas.TextOut(PixX + 8, PixY + h, TexteEtiquetteY(y));
  }
}
