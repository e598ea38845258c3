#include "graph/graphe.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <optional>

#include "data/checked.h"
#include "data/number_text.h"
#include "graph/fonction.h"

namespace {

constexpr std::int32_t kMarge = 15;
constexpr std::int32_t kMargeHautNegatifs = 10;
// Smallest distance in pixels between two X ticks; TraceGraduations doubles its step until this is
// reached.
constexpr Extended kEcartGraduations = 10;
// Far beyond any box: positions are held there, so that pixel arithmetic cannot overflow.
constexpr Extended kPixelLimite = 1e9L;
// A cross reaches this far from its point: 4 pixels left and up, 3 right and down.
constexpr int kBras = 4;
// The ink of a pixel of the cloud, by the crosses over it: the lightest grey for one, the
// darkest for the most, on a logarithmic scale between them. The darkest stays light enough
// for the black curve to show over it.
constexpr int kEncreMin = 80;
constexpr int kEncreMax = 170;
// An end of the Y axis is labelled only that far from the origin's label.
constexpr int kEcartEtiquettes = 14;

// Cuts towards zero, so 3.6 gives 3 and -3.6 gives -3.
double PartieEntiere(Extended value) { return Store(std::trunc(value)); }

// Rounded to the nearest integer, halves to even (the default rounding of rint).
long long Arrondi(Extended value) {
  return static_cast<long long>(std::rint(std::clamp(value, -kPixelLimite, kPixelLimite)));
}

std::int32_t Pixel(Extended value) { return static_cast<std::int32_t>(Arrondi(value)); }

// The multiple of the tick step at or below a, where the ticks of axes fitted to the data
// start; a itself for a step of 0.
double MultipleSous(double a, float pas) {
  return pas == 0 ? a : Store(std::floor(a / pas) * static_cast<Extended>(pas));
}

// The range is tested before narrowing, so a value too large for a float ends in OverflowError and
// not in an infinite tick position.
float Simple(Extended value) {
  Checked(value);
  if (std::fabs(value) > FLT_MAX) throw OverflowError();
  return static_cast<float>(value);
}

}  // namespace

std::string TexteTitre(const std::string& titre, const std::string& nomFichier) {
  return "Reg. Polynomiale - " + titre + " ( Fichier : " + nomFichier + ")";
}

int LargeurLaffGr(int largeurClient) {
  return largeurClient - disposition::kEtiquettesX - disposition::kBoiteDroite;
}

// The maximum with 1 keeps the unsigned subtraction from wrapping when there are no lines: 0 or 1
// line gives 39, 2 lines give 55.
int HautBoite(std::size_t lignesLaffGr) {
  using namespace disposition;
  return kBoiteY + static_cast<int>(std::max<std::size_t>(lignesLaffGr, 1) - 1) * kInterligne;
}

ui::Picture ImageGraphe(const std::string& laTitre, const std::string& laffGr, int largeur,
                        int hauteur, std::function<void(ui::Canvas&)> paint) {
  using namespace disposition;
  // One line more than there are separators; the search resumes after both characters of the one
  // just found.
  std::size_t lignes = 1;
  for (std::size_t at = laffGr.find("\r\n"); at != std::string::npos;
       at = laffGr.find("\r\n", at + 2))
    ++lignes;
  ui::Picture image;
  image.boxLeft = kBoiteX;
  image.boxTop = HautBoite(lignes);
  image.boxWidth = largeur;
  image.boxHeight = hauteur;
  // The margins are added around the box: 400 × 300 under a one-line label makes a picture of 420
  // × 349.
  image.width = kBoiteX + largeur + kBoiteDroite;
  image.height = image.boxTop + hauteur + kBoiteBas;
  const ui::Font etiquettes{image.boxFont.name, kHauteurEtiquettes};
  image.labels = {{kEtiquettesX, kTitreY, etiquettes, laTitre},
                  {kEtiquettesX, kFonctionY, etiquettes, laffGr}};
  image.paint = std::move(paint);
  return image;
}

std::string TexteEtiquetteX(double x) {
  if (x == std::nearbyint(x)) return NumberText(x);
  // Only |x| < 2^52 has a fractional part: its integer digits are all written.
  constexpr int kChiffres = 17, kDecimales = 2;
  std::string texte = TexteFixe(x, kChiffres, kDecimales, '.');
  const std::size_t largeur = x < 10 ? 5 : 7;
  if (texte.size() < largeur) texte.insert(0, largeur - texte.size(), ' ');
  return texte;
}

// The ends must differ, since the logarithm of zero is not finite. From 0 to 100 the quarter is
// 25, its logarithm 1.39, and the step 10.
float PasGraduation(double a, double b) {
  double l = static_cast<double>(std::log10(std::fabs(static_cast<Extended>(b) - a) / 4));
  // Truncation goes towards zero, so a negative logarithm is lowered by one first: from 0 to 1 the
  // quarter 0.25 gives -0.60, then -1.60, then the exponent -1 and a step of 0.1.
  if (l < 0) l = l - 1;
  const std::string power = "1e" + std::to_string(static_cast<int>(std::trunc(l)));
  float pas = 0;
  const auto [end, error] = std::from_chars(power.data(), power.data() + power.size(), pas);
  // from_chars reports too large and too small with the same error; the sign of the logarithm
  // tells them apart.
  if (error == std::errc::result_out_of_range) {
    if (l > 0) throw OverflowError();
    return 0;
  }
  return pas;
}

// Clearing first makes a second call replace the points. Both vectors get one entry per series, so
// an index means the same point in each.
void TGraphe::PointsGraphe(const TSeriesData& donnees) {
  DonX.clear();
  DonY.clear();
  DonX.reserve(static_cast<std::size_t>(donnees.SeriesCount));
  DonY.reserve(static_cast<std::size_t>(donnees.SeriesCount));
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
  if (AjusteDonnees) {
    // The data's ranges, and a twentieth of each beyond its ends.
    constexpr Extended kBord = 0.05L;
    const Extended bordX = kBord * (static_cast<Extended>(*xMax) - *xMin);
    const Extended bordY = kBord * (static_cast<Extended>(YMax) - YMin);
    XMin = Store(*xMin - bordX);
    XMax = Store(*xMax + bordX);
    YMin = Store(YMin - bordY);
    YMax = Store(YMax + bordY);
  }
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
  if (AjusteDonnees) {
    YAxe = YMin <= 0 && YMax >= 0 ? 0 : YMin;
  } else {
    if (YMin > 0) YMin = 0;
    if (YMax < 0) {
      YMax = 0;
      MargeHaut = kMargeHautNegatifs;
    }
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

// With a width of 430 and X from -10 to 90, EchelleX is 400 / 100 = 4 pixels per unit and OrigX is
// 40 + 15 = 55. With a height of 230 and Y from 0 to 100, EchelleY is 2 and OrigY is 200 + 15 =
// 215.
void TGraphe::AppliqueEchelles() {
  EchelleX = Store(
      Divide(static_cast<Extended>(Largeur) - 2 * kMarge, static_cast<Extended>(XMax) - XMin));
  EchelleY = Store(Divide(static_cast<Extended>(Hauteur) - 2 * kMarge - MargeHaut,
                          static_cast<Extended>(YMax) - YMin));
  OrigX = Pixel(std::trunc((static_cast<Extended>(XAxe) - XMin) * EchelleX)) + kMarge;
  OrigY = Pixel(static_cast<Extended>(YMax) * EchelleY) + kMarge + MargeHaut;
}

// Y is subtracted because rows grow downwards. With scales 4 and 2, origin (55, 215) and XAxe 0,
// the point (20, 30) lands on (135, 155).
void TGraphe::PointEcran(double x, double y) {
  PixX = Pixel((static_cast<Extended>(x) - XAxe) * EchelleX + OrigX);
  PixY = Pixel(static_cast<Extended>(OrigY) - static_cast<Extended>(y) * EchelleY);
}

// A box whose plotted area has no width or no height: its scales are zero or negative and
// nothing can be drawn in it.
bool TGraphe::BoiteTropPetite() const {
  return Largeur <= 2 * kMarge || Hauteur <= 2 * kMarge + MargeHaut;
}

// Adds the X to the error of an undefined value. Only the curve goes through here; EtiquetteX
// calls f directly and lets its errors out unchanged.
double TGraphe::ValeurGardee(const Fonction& f, double x) const {
  try {
    return f(x);
  } catch (const InvalidOperationError& error) {
    throw EValeurNonDefinie(x, error);
  }
}

std::string TGraphe::TexteLaffGr(const std::string& texte) const {
  return "Fonction f(x) = " + texte + " - Intervalle (" + NumberText(XMin) + " .. " +
         NumberText(XMax) + ")";
}

void TGraphe::TraceCourbe(ui::Canvas& canvas, const std::string& texte, std::int32_t n,
                          const Fonction& f, const Etiquettes& etiquettes) {
  const std::string laffGr = TexteLaffGr(texte);
  if (BoiteTropPetite()) {
    etiquettes(laffGr);
    return;
  }
  const bool nuage = n > kSeuilNuage;
  if (nuage) TraceNuage(canvas, n);
  if (BandesTracees) TraceBandes(canvas);
  bool plumeBaissee = false;
  const double dx = Store((static_cast<Extended>(XFin) - XDebut) / 2 / Largeur);
  XCourant = XDebut;
  while (XCourant <= XFin) {
    YCourant = ValeurGardee(f, XCourant);
    PointEcran(XCourant, YCourant);
    Plume(canvas, plumeBaissee, true, Hauteur);
    XCourant = Store(static_cast<Extended>(XCourant) + dx);
  }
  etiquettes(laffGr);
  if (n > 0 && !nuage) TracePoints(canvas, n);
  PointEcran(XAxe, YAxe);
  TraceAxes(canvas, PixX, PixY);
  TraceGraduations(canvas, f);
  TraceTitres(canvas);
}

void TGraphe::TraceBandes(ui::Canvas& canvas) {
  constexpr int kTiret = 5, kPasTiret = 8, kPoint = 2, kPasPoint = 4;
  TraceBorne(canvas, &TBornesBandes::IcInferieur, kTiret, kPasTiret);
  TraceBorne(canvas, &TBornesBandes::IcSuperieur, kTiret, kPasTiret);
  TraceBorne(canvas, &TBornesBandes::IpInferieur, kPoint, kPasPoint);
  TraceBorne(canvas, &TBornesBandes::IpSuperieur, kPoint, kPasPoint);
}

// The bands keep to the plotted range: below its bottom lie the X tick labels.
void TGraphe::TraceBorne(ui::Canvas& canvas, double TBornesBandes::*borne, int plein, int periode) {
  PointEcran(XAxe, YMin);
  const std::int32_t bas = PixY;
  bool plumeBaissee = false;
  for (int colonne = 0; colonne < Largeur; ++colonne) {
    const double x = Store(XAxe + (static_cast<Extended>(colonne) - OrigX) / EchelleX);
    std::optional<double> y;
    if (x >= XDebut && x <= XFin) {
      try {
        y = BandesTracees(x).*borne;
      } catch (const RegressionsError&) {
      }
    }
    if (!y) {
      plumeBaissee = false;
      continue;
    }
    PointEcran(x, *y);
    Plume(canvas, plumeBaissee, colonne % periode < plein, bas);
  }
}

void TGraphe::Plume(ui::Canvas& canvas, bool& plumeBaissee, bool encre, std::int32_t bas) {
  if (!encre || PixY < 0 || PixY > bas) {
    plumeBaissee = false;
  } else if (plumeBaissee) {
    canvas.LineTo(PixX, PixY);
  } else {
    canvas.MoveTo(PixX, PixY);
    plumeBaissee = true;
  }
}

// The X title at the right end of the X axis, above it; the Y title at the top, right of the
// Y axis beyond its labels.
void TGraphe::TraceTitres(ui::Canvas& canvas) {
  constexpr int kHauteurTexte = 14, kRetrait = 2, kApresEtiquettes = 90, kAuDessus = 36;
  if (!TitreX.empty())
    canvas.TextOut(Largeur - canvas.TextWidth(TitreX) - kRetrait,
                   std::clamp(OrigY - kAuDessus, 0, Hauteur - kHauteurTexte), TitreX);
  if (!TitreY.empty())
    canvas.TextOut(std::min(OrigX + kApresEtiquettes, Largeur - canvas.TextWidth(TitreY)), 0,
                   TitreY);
}

void TGraphe::TracePoints(ui::Canvas& canvas, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    // n comes from the caller and may exceed the points held. The crosses before the bad index are
    // already drawn when this throws, whereas TraceNuage checks n before it starts.
    if (static_cast<std::size_t>(i) >= DonX.size() || static_cast<std::size_t>(i) >= DonY.size())
      throw ListIndexError(i);
    PointEcran(DonX[i], DonY[i]);
    canvas.MoveTo(PixX, PixY);
    canvas.MoveTo(PixX - 4, PixY);
    // The end pixel of a line is not painted, hence 3 pixels to the right and below against 4 to
    // the left and above. TraceNuage counts on this exact shape, so the two must change together.
    canvas.LineTo(PixX + 4, PixY);
    canvas.MoveTo(PixX, PixY - 4);
    canvas.LineTo(PixX, PixY + 4);
  }
}

void TGraphe::TraceNuage(ui::Canvas& canvas, std::int32_t n) {
  if (static_cast<std::size_t>(n) > std::min(DonX.size(), DonY.size()))
    throw ListIndexError(static_cast<std::int32_t>(std::min(DonX.size(), DonY.size())));
  // The points of each pixel of the box and of the band around it from which a cross
  // reaches into the box.
  const int large = Largeur + 2 * kBras;
  const int haut = Hauteur + 2 * kBras;
  std::vector<std::uint32_t> points(static_cast<std::size_t>(large) * haut);
  // Shifts both coordinates by the width of the band, so that positions from -4 on are valid
  // indexes.
  const auto at = [&](int colonne, int ligne) -> std::uint32_t& {
    return points[static_cast<std::size_t>(ligne + kBras) * large + colonne + kBras];
  };
  for (std::int32_t i = 0; i < n; ++i) {
    PointEcran(DonX[i], DonY[i]);
    if (PixX >= -kBras && PixX < Largeur + kBras && PixY >= -kBras && PixY < Hauteur + kBras)
      ++at(PixX, PixY);
  }
  // A cross covers the pixels from 4 left of its point to 3 right of it on its row, and as
  // much of its column: the pixel (x, y) lies on the crosses of the points from x - 3 to
  // x + 4 on its row and from y - 3 to y + 4 on its column, its own counted once.
  std::vector<std::uint32_t> croix(static_cast<std::size_t>(Largeur) * Hauteur);
  // A sliding sum over 8 columns costs one addition and one removal per pixel, however many points
  // there are. The unsigned difference may wrap, but the sum comes out right.
  for (int y = 0; y < Hauteur; ++y) {
    std::uint32_t somme = 0;
    for (int c = -3; c <= 4; ++c) somme += at(c, y);
    for (int x = 0; x < Largeur; ++x) {
      // The pixel's own points are left out here because the column pass below adds them.
      croix[static_cast<std::size_t>(y) * Largeur + x] = somme - at(x, y);
      // The guard keeps x + 5 within the band on the right, which ends at Largeur + 3.
      if (x + 1 < Largeur) somme += at(x + 5, y) - at(x - 3, y);
    }
  }
  for (int x = 0; x < Largeur; ++x) {
    std::uint32_t somme = 0;
    for (int l = -3; l <= 4; ++l) somme += at(x, l);
    for (int y = 0; y < Hauteur; ++y) {
      croix[static_cast<std::size_t>(y) * Largeur + x] += somme;
      if (y + 1 < Hauteur) somme += at(x, y + 5) - at(x, y - 3);
    }
  }
  const std::uint32_t plus = croix.empty() ? 0 : *std::max_element(croix.begin(), croix.end());
  // With at most one cross per pixel the logarithm would be 0, so the scale is 0 and every covered
  // pixel gets the lightest grey. With a maximum of 100, a pixel under 10 crosses gets about 125,
  // halfway from 80 to 170.
  const double echelle = plus > 1 ? (kEncreMax - kEncreMin) / std::log(plus) : 0;
  ui::GreyImage image{Largeur, Hauteur, std::vector<std::uint8_t>(croix.size())};
  for (std::size_t p = 0; p < croix.size(); ++p) {
    if (croix[p] != 0)
      image.levels[p] = static_cast<std::uint8_t>(kEncreMin + echelle * std::log(croix[p]));
  }
  canvas.DrawGreyImage(0, 0, image);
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
  if (XAxe != 0 && std::fabs(XAxe) > 4 && !AjusteDonnees) EtiquetteX(canvas, 0, 0, f);
  GraduationsY(canvas, YMin, YMax, PasGraduation(YMin, YMax));
}

void TGraphe::GraduationsX(ui::Canvas& canvas, double a, double b, float pas, const Fonction& f) {
  NumGrad = 1;
  const double depart = AjusteDonnees && XAxe != 0 ? MultipleSous(a, pas) : XAxe;
  if (a < depart) {
    double x = depart;
    do {
      x = Store(static_cast<Extended>(x) - pas);
      if (x <= b) GraduationX(canvas, Simple(x), pas, f);
    } while (!(x < a));
  }
  if (b > depart) {
    double x = depart;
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
  PointEcran(x, YAxe);
  canvas.MoveTo(PixX, PixY - d);
  canvas.LineTo(PixX, PixY + d);
  if (NumGrad % 2 == 0) EtiquetteX(canvas, x, YAxe, f);
  ++NumGrad;
}

void TGraphe::EtiquetteX(ui::Canvas& canvas, double x, double y, const Fonction& f) {
  PointEcran(x, y);
  const std::string s = TexteEtiquetteX(x);
  std::int32_t h = -20;
  if (YMin != 0) {
    // With negative Y in the range, the label goes to the side of the axis away from the curve:
    // below where f is positive or zero, above where it is negative.
    h = x == 0 || static_cast<Extended>(f(x)) * EchelleY >= 0 ? 5 : -20;
  }
  canvas.MoveTo(PixX, PixY + 3);
  canvas.LineTo(PixX, PixY - 6);
  // The label of the right end is moved left by its own width when it would run into the margin.
  if (x == XFin) {
    const std::int32_t largeurTexte = canvas.TextWidth(s);
    if (largeurTexte > Largeur - PixX - 2 * kMarge) PixX -= largeurTexte;
  }
  // Zero gets no text here; the origin's label comes from EtiquetteY.
  if (x != 0) canvas.TextOut(PixX, PixY + h, s);
}

// A step too small for single precision would never leave the range: no tick then. A side
// of 0 with fewer than 5 ticks has no labelled tick: its end is labelled instead.
void TGraphe::GraduationsY(ui::Canvas& canvas, double a, double b, float pas) {
  int dessous = 0;
  int dessus = 0;
  // Axes fitted to a range beside zero count their ticks from below its bottom.
  const double depart =
      YAxe == 0 || pas == 0 ? 0 : Store(std::floor(a / pas) * static_cast<Extended>(pas));
  if (a < depart && pas > 0) {
    double y = depart;
    do {
      y = Store(static_cast<Extended>(y) - pas);
      if (y <= b) GraduationY(canvas, y, pas);
      if (y >= a) ++dessous;
    } while (!(y < a));
  }
  if (b > depart && pas > 0) {
    double y = depart;
    do {
      y = Store(static_cast<Extended>(y) + pas);
      if (y >= a) GraduationY(canvas, y, pas);
      if (y <= b) ++dessus;
    } while (!(y > b));
  }
  if (a < depart) EtiquetteBout(canvas, a, dessous);
  if (b > depart) EtiquetteBout(canvas, b, dessus);
  EtiquetteY(canvas, XAxe, YAxe);
}

// Not over the origin's label: the end's label starts where EtiquetteY puts it.
void TGraphe::EtiquetteBout(ui::Canvas& canvas, double y, int graduations) {
  if (graduations >= 5) return;
  PointEcran(XAxe, y);
  // Repeats the vertical offset chosen in EtiquetteY and must follow any change there. With OrigY
  // 215 and YMax on row 205, the label is 11 rows from the origin's and is left out.
  const int haut = PixY + (y == YMax ? 0 : PixY < Hauteur - 17 ? -2 : -10);
  if (std::abs(haut - (OrigY + 1)) < kEcartEtiquettes) return;
  EtiquetteY(canvas, XAxe, y);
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
  // Needed here because the position has not been converted yet when the tick has no label.
  PointEcran(XAxe, y);
  canvas.MoveTo(PixX - e, PixY);
  canvas.LineTo(PixX + e, PixY);
}

void TGraphe::EtiquetteY(ui::Canvas& canvas, double x, double y) {
  PointEcran(x, y);
  canvas.MoveTo(PixX + 3, PixY);
  canvas.LineTo(PixX - 6, PixY);
  std::int32_t h = PixY < Hauteur - 17 ? -2 : -10;
  // Steps added in floating point may miss zero by a trace, which would defeat the exact
  // comparison below.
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

std::vector<std::string> LignesLaffGr(const std::string& laffGr, int largeur,
                                      const std::function<int(const std::string&)>& mesure) {
  const auto tient = [&](const std::string& ligne) { return mesure(ligne) <= largeur; };
  // Drops characters from the end until the text and its "…" fit; if even "…" alone is too wide,
  // it is returned all the same.
  const auto coupee = [&](std::string ligne) {
    static const std::string points = "…";
    while (!ligne.empty() && !tient(ligne + points)) {
      // One whole character: its continuation bytes, then its first one.
      while (!ligne.empty()) {
        const unsigned char octet = static_cast<unsigned char>(ligne.back());
        ligne.pop_back();
        // In UTF-8 continuation bytes have the form 10xxxxxx. For "é", stored as C3 A9, A9 is
        // removed and the loop goes on, then C3 is removed and it stops.
        if ((octet & 0xC0) != 0x80) break;
      }
    }
    return ligne + points;
  };
  if (tient(laffGr)) return {laffGr};
  // The last place to cut that leaves a first line that fits.
  std::size_t coupe = std::string::npos;
  for (const std::string marque : {" + (", " - Intervalle ("}) {
    for (std::size_t at = laffGr.find(marque); at != std::string::npos;
         at = laffGr.find(marque, at + 1)) {
      if (tient(laffGr.substr(0, at)) && (coupe == std::string::npos || at > coupe)) coupe = at;
    }
  }
  if (coupe == std::string::npos) return {coupee(laffGr)};
  // Both marks start with a space, which is skipped so that the second line starts at the sign.
  const std::string suite = laffGr.substr(coupe + 1);
  return {laffGr.substr(0, coupe), tient(suite) ? suite : coupee(suite)};
}
