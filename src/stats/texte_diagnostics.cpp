/*
 * Lays out the regression diagnostics and the comparison of models as lines of text in fixed
 * columns. TexteChiffres rounds the numbers, and a dash or "sans objet" replaces missing ones;
 * Libelle forms the label lines and Colonnes the table rows. TexteDiagnostics puts the figures of
 * the fit before the table of series, and TexteComparaison adapts its columns to polynomial or
 * multiple regression. In each table the titles, the widths and the row texts are matched by
 * position, so a column has to be added to all of them together.
 */
#include "stats/texte_diagnostics.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "data/cp1252.h"
#include "data/number_text.h"
#include "data/variable_names.h"

namespace {

constexpr int kChiffres = 6;
const std::string kSansObjet = "sans objet";

std::string Texte(const std::optional<double>& valeur, const std::string& sinon = "-") {
  return valeur ? TexteChiffres(*valeur, kChiffres) : sinon;
}

// A figure the data leave undefined, as the R² of a constant Y, is shown as "-".
std::string TexteDefini(double valeur) {
  return Texte(std::isfinite(valeur) ? std::optional(valeur) : std::nullopt);
}

// Each text right-aligned in a column of that width.
std::string Colonnes(const std::vector<std::string>& textes,
                     const std::vector<std::size_t>& largeurs) {
  std::string ligne;
  for (std::size_t i = 0; i < textes.size(); ++i) {
    const std::size_t largeur = CharacterCount(textes[i]);
    // Widths count characters, as an accented letter can take more than one byte. "Série" in a
    // column of 7 gets 2 blanks; a text that fills or passes its column still gets one, and pushes
    // the rest of the line right.
    ligne.append(largeurs[i] > largeur ? largeurs[i] - largeur : 1, ' ');
    ligne += textes[i];
  }
  // An empty mark column would leave trailing blanks; on a line of blanks alone, npos + 1 is 0 and
  // everything goes.
  ligne.erase(ligne.find_last_not_of(' ') + 1);
  return ligne;
}

std::string Libelle(const std::string& libelle, const std::string& valeur) {
  std::string ligne = " " + libelle;
  constexpr std::size_t kLargeur = 36;
  // Pads to 36 characters so the colons line up; a longer label only moves its own colon.
  ligne.append(kLargeur > CharacterCount(ligne) ? kLargeur - CharacterCount(ligne) : 0, ' ');
  return ligne + ": " + valeur;
}

// X^k or X(k), and the name the family keeps for it: "X(2) hp".
std::string NomVariable(RegressionKind kind, std::int32_t k,
                        const std::vector<std::string>& noms = {}) {
  const std::string nom =
      kind == rkPolynomial ? "X^" + IntegerText(k) : "X(" + IntegerText(k) + ")";
  const auto j = static_cast<std::size_t>(k - 1);
  // A name cut to keep the label within its column.
  constexpr std::size_t kLongueurNomGarde = 20;
  // k counts from 1 and the names from 0; a list shorter than k, or an empty name, leaves the bare
  // label.
  return j < noms.size() && !noms[j].empty() ? nom + " " + NameStart(noms[j], kLongueurNomGarde)
                                             : nom;
}

std::string Liste(RegressionKind kind, const std::vector<std::int32_t>& variables) {
  std::string texte;
  for (std::int32_t k : variables) texte += (texte.empty() ? "" : ", ") + NomVariable(kind, k);
  return texte.empty() ? "la constante seule" : texte;
}

void FiguresAjustement(const TDiagnostics& d, RegressionKind kind,
                       std::vector<std::string>& lignes) {
  lignes.push_back(" Diagnostic des résidus : " + Liste(kind, d.Variables));
  lignes.push_back("   ");
  lignes.push_back(Libelle("Durbin-Watson", Texte(d.DurbinWatson, kSansObjet)));
  if (d.Normalite) {
    lignes.push_back(Libelle("Shapiro-Wilk W", TexteChiffres(d.Normalite->W, kChiffres)));
    lignes.push_back(Libelle("Probabilité de W (normalité)",
                             TexteChiffres(d.Normalite->Probabilite, kChiffres)));
  } else {
    lignes.push_back(Libelle("Shapiro-Wilk W", "sans objet (3 à 5000 séries non constantes)"));
  }
  lignes.push_back(Libelle("Conditionnement", Texte(d.Conditionnement, kSansObjet)));
  // Inflation runs parallel to Variables: entry j belongs to the variable numbered Variables[j].
  for (std::size_t j = 0; j < d.Inflation.size(); ++j)
    lignes.push_back(Libelle("VIF de " + NomVariable(kind, d.Variables[j], d.NomsX),
                             TexteChiffres(d.Inflation[j], kChiffres)));
  lignes.push_back(Libelle("AIC", Texte(d.AIC, kSansObjet)));
  lignes.push_back(Libelle("BIC", Texte(d.BIC, kSansObjet)));
  lignes.push_back(Libelle("PRESS", Texte(d.PRESS, kSansObjet)));
}

}  // namespace

std::string TexteChiffres(double value, int chiffres) {
  if (!std::isfinite(value)) return NumberText(value);
  char buffer[64];
  // Scientific form has one digit before the point, hence chiffres - 1 after it: 0.0123456789 at 6
  // digits becomes 1.23457e-02. Reading that back gives a double which NumberText lays out like
  // other numbers.
  const auto ecrit = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific, chiffres - 1);
  double arrondi = 0;
  std::from_chars(buffer, ecrit.ptr, arrondi);
  return NumberText(arrondi);
}

std::vector<std::string> TexteDiagnostics(const TDiagnostics& d, RegressionKind kind) {
  std::vector<std::string> lignes;
  FiguresAjustement(d, kind, lignes);
  const std::size_t n = d.Series.size();
  lignes.push_back("   ");
  // The limits are only printed here; the marks come from flags already set in each
  // TDiagnosticSerie, so both must keep the same rule. With 3 coefficients and 30 series the
  // limits are 0.2 and 0.1333.
  lignes.push_back(" Séries marquées : T |résidu studentisé| > 3, H levier > 2p/N = " +
                   TexteChiffres(2.0 * d.Coefficients / static_cast<double>(n), 4) +
                   ", D Cook > 4/N = " + TexteChiffres(4.0 / static_cast<double>(n), 4));
  const std::vector<std::size_t> largeurs{7, 8, 13, 13, 11, 11, 11, 11, 4};
  lignes.push_back(Colonnes(
      {"Série", "Ligne", "Ajusté", "Résidu", "Standard.", "Student.", "Levier", "Cook", ""},
      largeurs));
  for (const TDiagnosticSerie& s : d.Series) {
    // Marks add up: an outlying series of high leverage shows TH.
    std::string marques;
    if (s.Aberrante) marques += 'T';
    if (s.LevierFort) marques += 'H';
    if (s.Influente) marques += 'D';
    lignes.push_back(
        Colonnes({IntegerText(s.Serie), IntegerText(s.Ligne), TexteChiffres(s.Ajuste, 8),
                  TexteChiffres(s.Residu, 8), Texte(s.Standardise), Texte(s.Studentise),
                  TexteChiffres(s.Levier, kChiffres), Texte(s.Cook), marques},
                 largeurs));
  }
  return lignes;
}

std::vector<std::string> TexteComparaison(const TComparaison& c) {
  const bool polynomiale = c.Kind == rkPolynomial;
  std::vector<std::string> lignes;
  lignes.push_back(polynomiale
                       ? " Comparaison des degrés"
                       : " Comparaison des variables : le meilleur sous-ensemble de chaque taille");
  lignes.push_back(" * meilleur par R² ajusté (a), BIC (b), PRESS (p)");
  lignes.push_back("   ");
  std::vector<std::string> titres{polynomiale ? "Degré" : "Taille",
                                  "Ec. type rés.",
                                  "R²",
                                  "R² ajusté",
                                  "AIC",
                                  "BIC",
                                  "PRESS",
                                  "F ajout",
                                  "P(>F)"};
  // The last width belongs to the marks, so Cp's is inserted before it, just as its title is
  // pushed before the empty one.
  std::vector<std::size_t> largeurs{7, 14, 10, 10, 10, 10, 11, 10, 10, 5};
  if (!polynomiale) {
    titres.push_back("Cp");
    largeurs.insert(largeurs.end() - 1, 10);
  }
  titres.push_back("");
  lignes.push_back(Colonnes(titres, largeurs));
  for (std::size_t i = 0; i < c.Lignes.size(); ++i) {
    const TLigneComparaison& l = c.Lignes[i];
    std::string marques;
    // An index that matches no line, such as a negative one, marks nothing. A line best by
    // adjusted R² and by BIC shows *ab.
    if (static_cast<int>(i) == c.MeilleurR2Ajuste) marques += 'a';
    if (static_cast<int>(i) == c.MeilleurBIC) marques += 'b';
    if (static_cast<int>(i) == c.MeilleurPRESS) marques += 'p';
    if (!marques.empty()) marques = "*" + marques;
    std::vector<std::string> textes{IntegerText(static_cast<long long>(l.Variables.size())),
                                    TexteDefini(l.EcartTypeResiduel),
                                    TexteDefini(l.R2),
                                    TexteDefini(l.R2Ajuste),
                                    Texte(l.AIC),
                                    Texte(l.BIC),
                                    Texte(l.PRESS),
                                    l.Ajout ? TexteChiffres(l.Ajout->F, kChiffres) : "-",
                                    l.Ajout ? TexteChiffres(l.Ajout->Probabilite, 4) : "-"};
    if (!polynomiale) textes.push_back(Texte(l.Cp));
    textes.push_back(marques);
    lignes.push_back(Colonnes(textes, largeurs));
  }
  if (!polynomiale) {
    // A size does not tell which variables make up the subset, so each subset is listed under the
    // table; a degree needs no such list.
    lignes.push_back("   ");
    for (const TLigneComparaison& l : c.Lignes)
      lignes.push_back(" Taille " + IntegerText(static_cast<long long>(l.Variables.size())) +
                       " : " + Liste(rkMultiple, l.Variables));
  }
  return lignes;
}
