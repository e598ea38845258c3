/*
 * Builds three plots of residual diagnostics as plain points and curves, and draws such a plot on
 * a canvas. The builders fill X, Y and Courbes without knowing a pixel size; Trace then derives
 * the ranges from the points, maps them through Echelles and draws curves, points, frame and ticks
 * in that order. The curves do not count in the ranges, so parts that leave them are not drawn.
 * ImageDiagramme wraps the same Trace in a picture that can be painted later.
 */
#include "graph/diagramme.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cmath>

#include "graph/graphe.h"
#include "stats/texte_diagnostics.h"

namespace {

constexpr int kGauche = 58, kDroite = 10, kHaut = 34, kBas = 32;
constexpr int kBras = 3;
constexpr int kGraduation = 4;
constexpr int kChiffresEtiquettes = 4;
// Points of a reference curve: dense enough that every other segment reads as a dash.
constexpr int kPointsCourbe = 120;

struct Etendue {
  double Debut = 0, Fin = 1;
};

// The values' range and a twentieth of it beyond each end; a unit around a single value.
Etendue EtendueDe(const std::vector<double>& valeurs) {
  if (valeurs.empty()) return {};
  const auto [bas, haut] = std::minmax_element(valeurs.begin(), valeurs.end());
  // Values from 0 to 10 give -0.5 to 10.5; a lone 3 gives 2 to 4.
  const double marge = *haut > *bas ? (*haut - *bas) / 20 : 1;
  return {*bas - marge, *haut + marge};
}

// 1, 2 or 5 times a power of ten, about a fifth of the range.
double Pas(const Etendue& e) {
  // For -0.5 to 10.5, brut is 2.2 and puissance 1, so 1 and 2 fall short and the step is 5; a brut
  // of 7 exceeds 5 too and gets 10.
  const double brut = (e.Fin - e.Debut) / 5;
  const double puissance = std::pow(10.0, std::floor(std::log10(brut)));
  for (double facteur : {1.0, 2.0, 5.0})
    if (facteur * puissance >= brut) return facteur * puissance;
  return 10 * puissance;
}

class Echelles {
 public:
  Echelles(const Etendue& x, const Etendue& y, int largeur, int hauteur)
      : x_(x), y_(y), largeur_(largeur - kGauche - kDroite), hauteur_(hauteur - kHaut - kBas) {}
  int Colonne(double x) const {
    return kGauche + static_cast<int>(std::lround((x - x_.Debut) / (x_.Fin - x_.Debut) * largeur_));
  }
  // Canvas rows grow downward, so the height is subtracted from the bottom: y_.Debut falls on
  // Bas() and y_.Fin on Haut().
  int Ligne(double y) const {
    return kHaut + hauteur_ -
           static_cast<int>(std::lround((y - y_.Debut) / (y_.Fin - y_.Debut) * hauteur_));
  }
  bool Dedans(double x, double y) const {
    return x >= x_.Debut && x <= x_.Fin && y >= y_.Debut && y <= y_.Fin;
  }
  int Gauche() const { return kGauche; }
  int Droite() const { return kGauche + largeur_; }
  int Haut() const { return kHaut; }
  int Bas() const { return kHaut + hauteur_; }

 private:
  Etendue x_, y_;
  int largeur_, hauteur_;
};

void Cadre(ui::Canvas& canvas, const Echelles& e) {
  canvas.MoveTo(e.Gauche(), e.Haut());
  canvas.LineTo(e.Droite(), e.Haut());
  canvas.LineTo(e.Droite(), e.Bas());
  canvas.LineTo(e.Gauche(), e.Bas());
  canvas.LineTo(e.Gauche(), e.Haut());
}

void Graduations(ui::Canvas& canvas, const Echelles& e, const Etendue& x, const Etendue& y) {
  const double pasX = Pas(x), pasY = Pas(y);
  // Starts at the first multiple of the step inside the range: for -0.5 to 10.5 and a step of 5,
  // the ticks are 0, 5 and 10.
  for (double v = std::ceil(x.Debut / pasX) * pasX; v <= x.Fin; v += pasX) {
    const int c = e.Colonne(v);
    canvas.MoveTo(c, e.Bas());
    canvas.LineTo(c, e.Bas() + kGraduation);
    // Repeated addition may miss zero by a rounding residue, and ceil may give -0; both are
    // written as 0.
    const std::string texte = TexteChiffres(std::fabs(v) < pasX / 1e6 ? 0 : v, kChiffresEtiquettes);
    canvas.TextOut(c - canvas.TextWidth(texte) / 2, e.Bas() + kGraduation + 1, texte);
  }
  for (double v = std::ceil(y.Debut / pasY) * pasY; v <= y.Fin; v += pasY) {
    const int l = e.Ligne(v);
    canvas.MoveTo(e.Gauche() - kGraduation, l);
    canvas.LineTo(e.Gauche(), l);
    const std::string texte = TexteChiffres(std::fabs(v) < pasY / 1e6 ? 0 : v, kChiffresEtiquettes);
    canvas.TextOut(e.Gauche() - kGraduation - 2 - canvas.TextWidth(texte), l - 6, texte);
  }
}

// Every other segment of the curve inside the box.
void TraceCourbe(ui::Canvas& canvas, const Echelles& e, const TDiagramme::Courbe& courbe) {
  for (std::size_t i = 0; i + 1 < courbe.size(); i += 2) {
    const auto& [x0, y0] = courbe[i];
    const auto& [x1, y1] = courbe[i + 1];
    // A dash with one end outside is dropped whole, not shortened to the edge.
    if (!e.Dedans(x0, y0) || !e.Dedans(x1, y1)) continue;
    canvas.MoveTo(e.Colonne(x0), e.Ligne(y0));
    canvas.LineTo(e.Colonne(x1), e.Ligne(y1));
  }
}

// Samples y = a + b x at 121 points, both ends included, which TraceCourbe turns into at most 60
// dashes.
TDiagramme::Courbe Droite(double debut, double fin, double a, double b) {
  TDiagramme::Courbe courbe;
  for (int i = 0; i <= kPointsCourbe; ++i) {
    const double x = debut + (fin - debut) * i / kPointsCourbe;
    courbe.emplace_back(x, a + b * x);
  }
  return courbe;
}

// The standardized residuals, 0 where there is none (an exact fit, a leverage of 1).
std::vector<double> Standardises(const TDiagnostics& d) {
  std::vector<double> r;
  for (const TDiagnosticSerie& s : d.Series) r.push_back(s.Standardise.value_or(0));
  return r;
}

}  // namespace

void TDiagramme::Trace(ui::Canvas& canvas) const {
  const Etendue x = EtendueDe(X), y = EtendueDe(Y);
  const Echelles e(x, y, canvas.Width(), canvas.Height());
  // The margins leave no plot area on a canvas at most 68 pixels wide or at most 66 high.
  if (e.Droite() <= e.Gauche() || e.Bas() <= e.Haut()) return;
  for (const Courbe& courbe : Courbes) TraceCourbe(canvas, e, courbe);
  // Beyond as many points as the graph draws as crosses, a pixel each: crosses would hide one
  // another and the curves.
  const int bras = X.size() > static_cast<std::size_t>(kSeuilNuage) ? 0 : kBras;
  for (std::size_t i = 0; i < X.size() && i < Y.size(); ++i) {
    const int c = e.Colonne(X[i]), l = e.Ligne(Y[i]);
    canvas.MoveTo(c - bras, l);
    canvas.LineTo(c + bras + 1, l);
    if (bras == 0) continue;
    canvas.MoveTo(c, l - bras);
    canvas.LineTo(c, l + bras + 1);
  }
  Cadre(canvas, e);
  Graduations(canvas, e, x, y);
  canvas.TextOut(e.Gauche(), 2, Titre);
  canvas.TextOut(e.Droite() - canvas.TextWidth(TitreX), canvas.Height() - 14, TitreX);
  canvas.TextOut(2, kHaut - 16, TitreY);
}

TDiagramme ResidusAjustes(const TDiagnostics& d) {
  TDiagramme diagramme{"Résidus et valeurs ajustées", "ajusté", "résidu", {}, {}, {}};
  for (const TDiagnosticSerie& s : d.Series) {
    diagramme.X.push_back(s.Ajuste);
    diagramme.Y.push_back(s.Residu);
  }
  const Etendue x = EtendueDe(diagramme.X);
  diagramme.Courbes.push_back(Droite(x.Debut, x.Fin, 0, 0));
  return diagramme;
}

TDiagramme DroiteHenry(const TDiagnostics& d) {
  TDiagramme diagramme{
      "Droite de Henry (Q-Q normal)", "quantile normal", "résidu std.", {}, Standardises(d), {}};
  // The quartiles below and the pairing with rising quantiles both need sorted values; the link to
  // the series is lost here.
  std::sort(diagramme.Y.begin(), diagramme.Y.end());
  const std::size_t n = diagramme.Y.size();
  // Keeps the probabilities strictly between 0 and 1, where the quantile is finite: with n = 10
  // the first is 0.625 / 10.25, about 0.061; with n = 20 it is 0.5 / 20 = 0.025.
  const double a = n <= 10 ? 0.375 : 0.5;
  const boost::math::normal_distribution<double> normale;
  for (std::size_t i = 0; i < n; ++i)
    diagramme.X.push_back(boost::math::quantile(
        normale, (static_cast<double>(i) + 1 - a) / (static_cast<double>(n) + 1 - 2 * a)));
  if (n >= 4) {
    // Through the first and third quartiles of both.
    auto quartile = [&](const std::vector<double>& v, double q) {
      // Interpolates between neighbouring ranks: for n = 4 and q = 0.75, rang is 2.25, a quarter
      // of the way from v[2] to v[3].
      const double rang = q * static_cast<double>(n - 1);
      const std::size_t bas = static_cast<std::size_t>(rang);
      const double part = rang - static_cast<double>(bas);
      return v[bas] + (bas + 1 < n ? part * (v[bas + 1] - v[bas]) : 0);
    };
    const double q1 = boost::math::quantile(normale, 0.25), q3 = -q1;
    const double pente = (quartile(diagramme.Y, 0.75) - quartile(diagramme.Y, 0.25)) / (q3 - q1);
    const double origine = quartile(diagramme.Y, 0.25) - pente * q1;
    const Etendue x = EtendueDe(diagramme.X);
    diagramme.Courbes.push_back(Droite(x.Debut, x.Fin, origine, pente));
  }
  return diagramme;
}

TDiagramme ResidusLevier(const TDiagnostics& d) {
  TDiagramme diagramme{
      "Résidus et leviers (Cook 0,5 et 1)", "levier", "résidu std.", {}, Standardises(d), {}};
  for (const TDiagnosticSerie& s : d.Series) diagramme.X.push_back(s.Levier);
  const Etendue x = EtendueDe(diagramme.X);
  // Where D = r² h / (p (1 - h)) equals the level: r = ±sqrt(D p (1 - h) / h).
  for (double cook : {0.5, 1.0})
    for (double signe : {-1.0, 1.0}) {
      TDiagramme::Courbe courbe;
      for (int i = 0; i <= kPointsCourbe; ++i) {
        // The margin can carry the range past 0 or 1, where the division or the root fails, so h
        // is kept at least 1e-9 inside them: leverages 0.02 to 0.98 give a range of -0.028 to
        // 1.028 before this cut.
        const double h =
            std::max(x.Debut, 1e-9) +
            (std::min(x.Fin, 1.0 - 1e-9) - std::max(x.Debut, 1e-9)) * i / kPointsCourbe;
        // With 2 coefficients and h = 0.5, the level 0.5 gives r = ±1 and the level 1 about ±1.41.
        courbe.emplace_back(h, signe * std::sqrt(cook * d.Coefficients * (1 - h) / h));
      }
      diagramme.Courbes.push_back(courbe);
    }
  return diagramme;
}

ui::Picture ImageDiagramme(const TDiagramme& diagramme, int largeur, int hauteur) {
  ui::Picture image;
  image.width = largeur;
  image.height = hauteur;
  image.boxWidth = largeur;
  image.boxHeight = hauteur;
  // The closure owns a copy, so the picture can be painted after the caller's diagram is gone.
  image.paint = [diagramme](ui::Canvas& canvas) { diagramme.Trace(canvas); };
  return image;
}
