/*
 * Writes the statistics, a prediction and the precision warning as French text. TexteStatistiques
 * shows the requested fit when it differs from the report's or when there is no report, then the
 * report's equation, the variables outside it and the precision of the report. Both fits go
 * through Ensemble and Coefficients, which take the TAjustementStat part, so a change there alters
 * both sections. Libelle and Rangee align by character count. AvertissementPrecision works apart
 * from the tables: it returns one text of several lines, or nothing when there is no cause to
 * warn.
 */
#include "stats/texte_statistiques.h"

#include <algorithm>

#include "data/cp1252.h"
#include "data/number_text.h"
#include "data/variable_names.h"

namespace {

// Three columns of numbers after the variable's name fit the printed line; the longest
// number text leaves two blanks before it.
constexpr std::size_t kLargeurNom = 7;
// The name and three numbers make 7 + 3 x 24 = 79 characters.
constexpr std::size_t kLargeurNombre = 24;
constexpr std::size_t kBlancsMin = 2;
constexpr std::size_t kLargeurLibelle = 40;
const std::string kSansObjet = "sans objet";

std::string Libelle(const std::string& libelle, const std::string& valeur) {
  std::string ligne = " " + libelle;
  ligne.append(
      kLargeurLibelle > CharacterCount(ligne) ? kLargeurLibelle - CharacterCount(ligne) : 0, ' ');
  return ligne + ": " + valeur;
}

// The characters of a kept name shown beside X(k): the table's first column stays narrow
// enough for its lines to fit the printed listing.
constexpr std::size_t kLongueurNomGarde = 8;

// B0, X(k), and the name the family keeps for X k when it has one: "X(2) hp".
std::string NomVariable(std::int32_t variable, const std::vector<std::string>& noms = {}) {
  // Variable 0 is the constant and has no name; it returns first because 0 - 1 below would turn
  // into a huge index.
  if (variable == 0) return "B0";
  std::string nom = "X(" + IntegerText(variable) + ")";
  const auto k = static_cast<std::size_t>(variable - 1);
  if (k >= noms.size() || noms[k].empty()) return nom;
  return nom + " " + NameStart(noms[k], kLongueurNomGarde);
}

// The first text, then each of the others right-aligned in its column, always after at least
// two blanks.
std::string Rangee(const std::string& premier, const std::vector<std::string>& textes) {
  std::string ligne = " " + premier;
  // " X(2) hp" already has 8 characters, so this row gets no padding and its numbers sit one place
  // further right than those of B0.
  ligne.append(kLargeurNom > CharacterCount(ligne) ? kLargeurNom - CharacterCount(ligne) : 0, ' ');
  for (const std::string& texte : textes) {
    const std::size_t largeur = CharacterCount(texte);
    // A number of 10 characters gets 14 blanks. One of 23 would get a single blank, so the minimum
    // of 2 takes over and the line grows by one.
    ligne.append(std::max(kBlancsMin, kLargeurNombre > largeur ? kLargeurNombre - largeur : 0),
                 ' ');
    ligne += texte;
  }
  return ligne;
}

std::string OuSinon(const std::optional<Extended>& valeur, const std::string& sinon) {
  return valeur ? NumberText(*valeur) : sinon;
}

std::string Liste(RegressionKind kind, const std::vector<std::int32_t>& variables) {
  std::string texte;
  // The variables of a multiple set appear by number, without their names. An empty list gives an
  // empty text, so callers test for it where a blank would read badly.
  for (std::int32_t k : variables)
    texte += (texte.empty() ? "" : ", ") +
             (kind == rkPolynomial ? "X^" + IntegerText(k) : NomVariable(k));
  return texte;
}

// N, p, the residual deviation, R² and the overall F of a fit.
void Ensemble(const TAjustementStat& stats, std::vector<std::string>& lignes) {
  lignes.push_back(Libelle("Nombre de séries N", IntegerText(stats.Series)));
  lignes.push_back(Libelle("Variables dans l'équation p", IntegerText(stats.DansEquation.size())));
  lignes.push_back(Libelle("Ecart type résiduel", NumberText(stats.EcartTypeResiduel)));
  lignes.push_back(Libelle("R²", NumberText(stats.R2)));
  lignes.push_back(Libelle("R² ajusté", NumberText(stats.R2Ajuste)));
  // F is missing for two reasons: an equation without variables is explained here, an exact fit by
  // the note at the end.
  if (stats.F) {
    lignes.push_back(Libelle("F global", NumberText(stats.F->Valeur)));
    lignes.push_back(Libelle("Degrés de liberté de F",
                             IntegerText(stats.F->DDL1) + " et " + IntegerText(stats.F->DDL2)));
    lignes.push_back(Libelle("Probabilité de F", NumberText(stats.F->Probabilite)));
  } else if (stats.DansEquation.empty()) {
    lignes.push_back(Libelle("F global", "sans objet, aucune variable dans l'équation"));
  }
  lignes.push_back(Libelle("Chiffres significatifs estimés", IntegerText(stats.ChiffresEstimes)));
  if (stats.Exact) lignes.push_back(" " + kNoteAjustementExact);
}

void Coefficients(const TAjustementStat& stats, const std::vector<std::string>& noms,
                  std::vector<std::string>& lignes) {
  // Gathers the rows once, since the figures take two tables with the same rows in the same order.
  // The pointers refer into stats, which outlives them here.
  std::vector<const TCoefficientStat*> tous;
  // A fit through the origin has no B0 row, as its Constante is not part of the model.
  if (!stats.SansConstante) tous.push_back(&stats.Constante);
  for (const TCoefficientStat& c : stats.DansEquation) tous.push_back(&c);
  lignes.push_back("   ");
  lignes.push_back(Rangee("Var.", {"Coefficient", "Ecart type", "t"}));
  for (const TCoefficientStat* c : tous)
    lignes.push_back(
        Rangee(NomVariable(c->Variable, noms),
               {NumberText(c->Valeur), NumberText(c->EcartType), OuSinon(c->T, kSansObjet)}));
  lignes.push_back("   ");
  lignes.push_back(Rangee("Var.", {"P(>|t|)", "IC 95 % inférieur", "IC 95 % supérieur"}));
  for (const TCoefficientStat* c : tous)
    lignes.push_back(Rangee(NomVariable(c->Variable, noms),
                            {OuSinon(c->ProbabiliteT, kSansObjet), NumberText(c->Inferieur),
                             NumberText(c->Superieur)}));
}

std::string Conditionnement(const TAjustementStat& stats) {
  return Libelle("Conditionnement des X centrés réduits",
                 stats.Conditionnement ? NumberText(*stats.Conditionnement) : "sans objet");
}

std::string DescriptionModele(const TStatistiques& stats) {
  const std::vector<std::int32_t>& demandees = stats.VariablesDemandees;
  // The empty list is handled first, as back() below needs an element.
  if (demandees.empty()) return "la constante seule";
  // Without a report there is no selection to describe: an optimised calculation then asks for
  // every variable, and is described like a brute one. A brute list runs from 1 without gaps, so
  // its last entry is the degree: 1, 2, 3 reads "degré 3".
  if (!stats.ModeBrut && !stats.RapportImpossible)
    return "les variables retenues, " + Liste(stats.Kind, demandees);
  if (stats.Kind == rkPolynomial)
    return "degré " + IntegerText(demandees.back()) + ", toutes les puissances";
  return "toutes les variables, X(1) à " + NomVariable(demandees.back());
}

std::string DescriptionDemande(const TStatistiques& stats) {
  return DescriptionModele(stats) + (stats.Demande.SansConstante ? ", sans constante" : "");
}

void Demande(const TStatistiques& stats, std::vector<std::string>& lignes) {
  const TAjustementStat& demande = stats.Demande;
  if (stats.RapportImpossible)
    lignes.push_back(" Rapport impossible (" + *stats.RapportImpossible +
                     ") : seul l'ajustement demandé est calculé.");
  lignes.push_back(" Ajustement demandé : " + DescriptionDemande(stats));
  lignes.push_back(
      " Coefficients : valeurs telles qu'écrites, sommes en double-double sur une base");
  lignes.push_back(" centrée réduite, QR à pivotage de colonnes en précision quadruple");
  lignes.push_back("   ");
  Ensemble(demande, lignes);
  // These variables have no row in the coefficient table, so each gets a line of its own to say
  // why.
  for (std::int32_t k : demande.Dependantes) {
    std::string ligne(1, ' ');
    ligne += Liste(stats.Kind, {k});
    ligne += " : reproduite par les autres variables, coefficient non déterminé";
    lignes.push_back(ligne);
  }
  Coefficients(demande, stats.NomsX, lignes);
  lignes.push_back("   ");
  lignes.push_back(Conditionnement(demande));
  lignes.push_back("   ");
  // The rule closes this section, before the report's when there is one.
  lignes.push_back(" " + std::string(56, '-'));
  lignes.push_back("   ");
}

void Entete(const TStatistiques& stats, std::vector<std::string>& lignes) {
  lignes.push_back(std::string(" Equation finale : ") +
                   (stats.ModeBrut ? "ANALYSE BRUTE" : "OPTIMISATION"));
  lignes.push_back(
      " Coefficients recalculés : QR à pivotage de colonnes, X centrés, précision quadruple");
  lignes.push_back("   ");
  // Passing stats itself, not stats.Demande, selects the report's equation through its
  // TAjustementStat part.
  Ensemble(stats, lignes);
}

void HorsEquation(const TStatistiques& stats, std::vector<std::string>& lignes) {
  lignes.push_back("   ");
  if (stats.HorsEquation.empty()) {
    lignes.push_back(" Toutes les variables sont dans l'équation");
    return;
  }
  lignes.push_back(" Variables hors de l'équation");
  lignes.push_back(Rangee("Var.", {"F pour introduction", "P(>F)", "Tolérance"}));
  // An absent F means that the effect of entering the variable cannot be measured, not that it is
  // zero; the tolerance is shown in either case.
  for (const TCandidatStat& c : stats.HorsEquation)
    lignes.push_back(Rangee(NomVariable(c.Variable, stats.NomsX),
                            {OuSinon(c.FIntroduction, "non mesurable"),
                             OuSinon(c.ProbabiliteF, "non mesurable"), NumberText(c.Tolerance)}));
}

void Precision(const TStatistiques& stats, std::vector<std::string>& lignes) {
  lignes.push_back("   ");
  lignes.push_back(" Précision du rapport");
  lignes.push_back(Libelle("Chiffres significatifs justes", IntegerText(stats.ChiffresAccord)));
  // Variable 0 stands for the constant here and prints as B0.
  lignes.push_back(
      Libelle("Coefficient le moins juste", NomVariable(stats.VariableMoinsJuste, stats.NomsX)));
  lignes.push_back(Libelle("Son écart relatif", NumberText(stats.EcartRelatifMax)));
  lignes.push_back(Libelle("Chiffres justes des écarts types", IntegerText(stats.ChiffresEcarts)));
  // This is the conditioning of the report's equation; the requested fit shows its own in its
  // section.
  lignes.push_back(Conditionnement(stats));
  if (!stats.PuissancesEcartees.empty())
    lignes.push_back(Libelle(stats.Kind == rkPolynomial ? "Puissances demandées absentes"
                                                        : "Variables demandées absentes",
                             Liste(stats.Kind, stats.PuissancesEcartees)));
}

}  // namespace

std::vector<std::string> TexteStatistiques(const TStatistiques& stats) {
  std::vector<std::string> lignes;
  if (stats.DemandeDiffere || stats.RapportImpossible) Demande(stats, lignes);
  // Without a report the base fields merely copy the requested fit, so going on would print it a
  // second time as the final equation.
  if (stats.RapportImpossible) return lignes;
  Entete(stats, lignes);
  Coefficients(stats, stats.NomsX, lignes);
  HorsEquation(stats, lignes);
  Precision(stats, lignes);
  return lignes;
}

std::vector<std::string> TextePrevision(const TStatistiques& stats, const TPrevision& prevision) {
  std::vector<std::string> lignes{
      "   ", stats.DemandeDiffere ? " Prévision de l'ajustement demandé" : " Prévision"};
  if (stats.Kind == rkPolynomial) {
    // A polynomial takes a single X, and front() needs the list to hold it.
    lignes.push_back(Libelle("X", NumberText(prevision.X.front())));
  } else {
    for (std::size_t j = 0; j < prevision.X.size(); ++j)
      lignes.push_back(Libelle(NomVariable(static_cast<std::int32_t>(j + 1), stats.NomsX),
                               NumberText(prevision.X[j])));
  }
  lignes.push_back(Libelle("Y prévu", NumberText(prevision.Y)));
  lignes.push_back(Libelle("Ecart type de Y prévu", NumberText(prevision.EcartType)));
  lignes.push_back(Libelle("IC 95 % de la moyenne, inférieur", NumberText(prevision.IcInferieur)));
  lignes.push_back(Libelle("IC 95 % de la moyenne, supérieur", NumberText(prevision.IcSuperieur)));
  lignes.push_back(
      Libelle("IP 95 % d'une observation, inférieur", NumberText(prevision.IpInferieur)));
  lignes.push_back(
      Libelle("IP 95 % d'une observation, supérieur", NumberText(prevision.IpSuperieur)));
  if (prevision.Extrapolation)
    lignes.push_back(" Extrapolation : une valeur est hors de l'étendue des données");
  return lignes;
}

std::optional<std::string> AvertissementPrecision(const TStatistiques& stats) {
  // The requested variables missing from the report: those the others reproduce, which no fit
  // determines, and those the selection passed over.
  std::vector<std::int32_t> liees, ecartees;
  for (std::int32_t k : stats.PuissancesEcartees) {
    const auto& dependantes = stats.Demande.Dependantes;
    // If powers 4 and 5 are missing and 5 is among Dependantes, 5 goes to liees and 4 to ecartees;
    // the two need different explanations.
    const bool liee = std::find(dependantes.begin(), dependantes.end(), k) != dependantes.end();
    (liee ? liees : ecartees).push_back(k);
  }
  // ChiffresAccord keeps its default of 0 when no report was made, which would look like a loss of
  // every digit; rapport keeps it out. The estimate belongs to the requested fit, so it counts
  // either way.
  const bool rapport = !stats.RapportImpossible;
  const bool imprecis = stats.ChiffresAccord < kChiffresSuffisants && rapport;
  const bool ecarts = stats.ChiffresEcarts < kChiffresSuffisants && rapport;
  const bool estime = stats.Demande.ChiffresEstimes < kChiffresSuffisants;
  if (!imprecis && !ecarts && !estime && ecartees.empty() && liees.empty()) return std::nullopt;
  // Variables left out of an exact fit change nothing; the tolerance's are a loss of precision.
  const bool parTolerance = !ecartees.empty() && !stats.Exact;
  // Lost precision heads the text whatever else applies. Otherwise ecartees decides: if it is
  // empty, liees must hold something, since the function would have returned above; if not, the
  // fit is exact, as parTolerance is false.
  std::vector<std::string> lignes{imprecis || ecarts || estime || parTolerance
                                      ? " Attention : précision limitée."
                                  : ecartees.empty() ? " Attention : variables liées."
                                                     : " Attention : ajustement exact."};
  if (imprecis)
    lignes.push_back("Les coefficients ne sont justes qu'à environ " +
                     IntegerText(stats.ChiffresAccord) +
                     " chiffres significatifs (données mal conditionnées).");
  if (ecarts)
    lignes.push_back(
        "L'écart type sur Y et les écarts types des coefficients du rapport ne "
        "sont justes qu'à environ " +
        IntegerText(stats.ChiffresEcarts) + " chiffres significatifs.");
  if (estime)
    lignes.push_back("L'ajustement demandé lui-même ne garde qu'environ " +
                     IntegerText(stats.Demande.ChiffresEstimes) +
                     " chiffres significatifs (estimation).");
  if (!ecartees.empty()) {
    lignes.push_back((parTolerance ? "La tolérance a écarté "
                                   : "L'ajustement exact a arrêté la sélection avant ") +
                     Liste(stats.Kind, ecartees) + " : l'équation ne contient pas " +
                     (stats.Kind == rkPolynomial ? "toutes les puissances demandées."
                                                 : "toutes les variables demandées."));
    lignes.push_back(
        "L'ajustement précis du modèle demandé est dans STATISTIQUES (regressions-batch stats).");
  }
  // Singular and plural differ in the verb, the possessive and the noun, so the count chooses the
  // whole sentence.
  if (!liees.empty())
    lignes.push_back(Liste(stats.Kind, liees) +
                     (liees.size() > 1 ? " sont reproduites par les autres variables : leurs "
                                         "coefficients ne sont pas déterminés."
                                       : " est reproduite par les autres variables : son "
                                         "coefficient n'est pas déterminé."));
  // Centring is advised only when the report's coefficients lost digits or the tolerance removed a
  // variable; a poor estimate for the requested fit, linked variables or an exact fit do not bring
  // it up by themselves.
  if (imprecis || parTolerance)
    lignes.push_back("Centrer les X (X - moyenne) améliore la précision.");
  std::string texte;
  // CR LF goes between the lines and not after the last one.
  for (const std::string& ligne : lignes) texte += (texte.empty() ? "" : "\r\n") + ligne;
  return texte;
}
