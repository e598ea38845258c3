#include "stats/texte_statistiques.h"

#include "data/cp1252.h"
#include "data/number_text.h"

namespace {

// Three columns of numbers after the variable's name fit the printed line.
constexpr std::size_t kLargeurNom = 7;
constexpr std::size_t kLargeurNombre = 22;
constexpr std::size_t kLargeurLibelle = 40;

std::string Libelle(const std::string& libelle, const std::string& valeur) {
  std::string ligne = " " + libelle;
  ligne.append(
      kLargeurLibelle > CharacterCount(ligne) ? kLargeurLibelle - CharacterCount(ligne) : 0, ' ');
  return ligne + ": " + valeur;
}

std::string NomVariable(std::int32_t variable) {
  return variable == 0 ? "B0" : "X(" + IntegerText(variable) + ")";
}

// The first text, then each of the others right-aligned in its column, always after at least
// one blank.
std::string Rangee(const std::string& premier, const std::vector<std::string>& textes) {
  std::string ligne = " " + premier;
  ligne.append(kLargeurNom > CharacterCount(ligne) ? kLargeurNom - CharacterCount(ligne) : 0, ' ');
  for (const std::string& texte : textes) {
    const std::size_t largeur = CharacterCount(texte);
    ligne.append(kLargeurNombre > largeur ? kLargeurNombre - largeur : 1, ' ');
    ligne += texte;
  }
  return ligne;
}

std::string OuNonMesurable(const std::optional<Extended>& valeur) {
  return valeur ? NumberText(*valeur) : "non mesurable";
}

void Entete(const TStatistiques& stats, std::vector<std::string>& lignes) {
  lignes.push_back(std::string(" Equation finale : ") +
                   (stats.ModeBrut ? "ANALYSE BRUTE" : "OPTIMISATION"));
  lignes.push_back(
      " Coefficients recalculés : QR à pivotage de colonnes, X centrés, précision étendue");
  lignes.push_back("   ");
  lignes.push_back(Libelle("Nombre de séries N", IntegerText(stats.Series)));
  lignes.push_back(Libelle("Variables dans l'équation p", IntegerText(stats.DansEquation.size())));
  lignes.push_back(Libelle("Ecart type résiduel", NumberText(stats.EcartTypeResiduel)));
  lignes.push_back(Libelle("R²", NumberText(stats.R2)));
  lignes.push_back(Libelle("R² ajusté", NumberText(stats.R2Ajuste)));
  if (stats.F) {
    lignes.push_back(Libelle("F global", NumberText(stats.F->Valeur)));
    lignes.push_back(Libelle("Degrés de liberté de F",
                             IntegerText(stats.F->DDL1) + " et " + IntegerText(stats.F->DDL2)));
    lignes.push_back(Libelle("Probabilité de F", NumberText(stats.F->Probabilite)));
  } else {
    lignes.push_back(Libelle("F global", "sans objet, aucune variable dans l'équation"));
  }
}

void Coefficients(const TStatistiques& stats, std::vector<std::string>& lignes) {
  std::vector<const TCoefficientStat*> tous{&stats.Constante};
  for (const TCoefficientStat& c : stats.DansEquation) tous.push_back(&c);
  lignes.push_back("   ");
  lignes.push_back(Rangee("Var.", {"Coefficient", "Ecart type", "t"}));
  for (const TCoefficientStat* c : tous)
    lignes.push_back(Rangee(NomVariable(c->Variable),
                            {NumberText(c->Valeur), NumberText(c->EcartType), NumberText(c->T)}));
  lignes.push_back("   ");
  lignes.push_back(Rangee("Var.", {"P(>|t|)", "IC 95 % inférieur", "IC 95 % supérieur"}));
  for (const TCoefficientStat* c : tous)
    lignes.push_back(
        Rangee(NomVariable(c->Variable),
               {NumberText(c->ProbabiliteT), NumberText(c->Inferieur), NumberText(c->Superieur)}));
}

void HorsEquation(const TStatistiques& stats, std::vector<std::string>& lignes) {
  lignes.push_back("   ");
  if (stats.HorsEquation.empty()) {
    lignes.push_back(" Toutes les variables sont dans l'équation");
    return;
  }
  lignes.push_back(" Variables hors de l'équation");
  lignes.push_back(Rangee("Var.", {"F pour introduction", "P(>F)", "Tolérance"}));
  for (const TCandidatStat& c : stats.HorsEquation)
    lignes.push_back(
        Rangee(NomVariable(c.Variable), {OuNonMesurable(c.FIntroduction),
                                         OuNonMesurable(c.ProbabiliteF), NumberText(c.Tolerance)}));
}

std::string Puissances(const std::vector<std::int32_t>& puissances) {
  std::string texte;
  for (std::int32_t k : puissances) texte += (texte.empty() ? "X^" : ", X^") + IntegerText(k);
  return texte;
}

void Precision(const TStatistiques& stats, std::vector<std::string>& lignes) {
  lignes.push_back("   ");
  lignes.push_back(" Précision du rapport");
  lignes.push_back(Libelle("Chiffres significatifs justes", IntegerText(stats.ChiffresAccord)));
  lignes.push_back(Libelle("Coefficient le moins juste", NomVariable(stats.VariableMoinsJuste)));
  lignes.push_back(Libelle("Son écart relatif", NumberText(stats.EcartRelatifMax)));
  lignes.push_back(
      Libelle("Conditionnement des X centrés réduits",
              stats.Conditionnement ? NumberText(*stats.Conditionnement) : "sans objet"));
  if (!stats.PuissancesEcartees.empty())
    lignes.push_back(
        Libelle("Puissances écartées par la tolérance", Puissances(stats.PuissancesEcartees)));
}

}  // namespace

std::vector<std::string> TexteStatistiques(const TStatistiques& stats) {
  std::vector<std::string> lignes;
  Entete(stats, lignes);
  Coefficients(stats, lignes);
  HorsEquation(stats, lignes);
  Precision(stats, lignes);
  return lignes;
}

std::optional<std::string> AvertissementPrecision(const TStatistiques& stats) {
  std::string texte;
  if (stats.ChiffresAccord < kChiffresSuffisants)
    texte += "Les coefficients ne sont justes qu'à environ " + IntegerText(stats.ChiffresAccord) +
             " chiffres significatifs (données mal conditionnées).\r\n";
  if (!stats.PuissancesEcartees.empty())
    texte += "La tolérance a écarté " + Puissances(stats.PuissancesEcartees) +
             " : l'équation ne contient pas toutes les puissances demandées.\r\n";
  if (texte.empty()) return std::nullopt;
  return " Attention : précision limitée.\r\n" + texte +
         "Centrer les X (X - moyenne) améliore la précision.";
}
