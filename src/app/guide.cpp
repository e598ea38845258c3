/*
 * Holds the French user guide as one list of paragraphs and shows it in a resizable window that
 * can open at a given part. The list serves both as the text displayed and as the index of its
 * parts: a part is found by comparing its heading with the paragraphs, and its position in the
 * list is the line scrolled to. The caller builds the window, names the part with MontrePartie,
 * then shows it, and the position is applied again at that moment. The text of the "À propos" box
 * is built here as well.
 */
#include "app/guide.h"

#include <algorithm>

namespace {

// One entry is one line of the memo: a heading, a paragraph or an empty separator. Adjacent
// literals are joined by the compiler, so the comma alone ends an entry; leaving one out would
// merge two paragraphs and shift the positions after them. The headings are also keys:
// PartieDuGuide in reg_menu.cpp returns some of them word for word, and nothing checks at build
// time that the two agree. A heading must therefore be changed in both places, accents included,
// as the comparison is made byte by byte.
const std::vector<std::string> kGuide = {
    "GUIDE DE RÉGRESSIONS",
    "Régressions ajuste par les moindres carrés un polynôme Y = B0 + B1·X + … + B10·X^10, ou une "
    "régression linéaire multiple Y = B0 + B1·X1 + … + Bn·Xn à 10 variables indépendantes au "
    "plus. Chaque commande du menu de la fenêtre principale ouvre une fenêtre, que l'on ferme "
    "par la case de fermeture de son cadre ; Échap ferme aussi celles du calcul, du graphe, "
    "des statistiques, de la gestion des données, et ce guide.",
    "",
    "LES FICHIERS",
    "Tout se trouve dans le dossier de travail, en petits fichiers texte, une famille par jeu de "
    "données : NOM.pyd (polynomiale) ou NOM.mud (multiple), les données à traiter ; NOM.pya ou "
    "NOM.mua, le tableau des séries ; NOM.pyr ou NOM.mur, les résultats : le tableau suivi du "
    "rapport de chaque calcul ; NOM.coef, les coefficients du dernier calcul. Les nombres "
    "s'écrivent avec le séparateur décimal des réglages régionaux (la virgule en français).",
    "",
    "CRÉER UN JEU DE DONNÉES",
    "« Création d'une nouvelle Série » (polynomiale) ou « Création Séries » (multiple) : donner "
    "un TITRE et le nombre de séries, puis, série après série, X et Y (ou X1 … Xn et Y), chaque "
    "valeur suivie de Entrée, puis ENREGISTRER ; CORRIGER reprend la série en cours. Donner "
    "ensuite le NOM du fichier et « Enregistrer », puis EXECUTER CALCUL ouvre le calcul.",
    "",
    "IMPORTER UN TABLEAU",
    "« Importer un fichier… », dans les menus Regression POLYNOMIALE et Régression MULTIPLE, "
    "lit un tableau exporté d'un tableur ou d'un autre logiciel, une série par ligne : "
    "CHOISIR... le fichier, vérifier le séparateur de champs, le séparateur décimal et la "
    "ligne d'en-tête dans l'aperçu, choisir la colonne Y et les colonnes X (et s'il faut "
    "ignorer les lignes incomplètes), donner le TITRE et le NOM du fichier, puis IMPORTER. "
    "Les fichiers de données et d'affichage du NOM sont écrits ensemble ; un fichier existant "
    "n'est jamais remplacé sans le demander. En ligne de commande : regressions-batch import "
    "--kind polynomial|multiple [--base NOM] FICHIER.",
    "",
    "CALCULER",
    "« Exécution Calcul Regression » (polynomiale) ou « Exécution Calcul » (multiple) : "
    "« Chargement des Données », puis choisir le fichier de données dans la liste. ANALYSE "
    "BRUTE fait entrer les variables dans leur ordre jusqu'au degré affiché, au plus le nombre "
    "de séries moins 2 : il suffit d'en taper un autre (9 ou le nombre de variables : aucune "
    "limite) ; « Modifier Degré » le fixe auparavant. CALCUL OPTIMISE choisit les variables pas à "
    "pas : donner F1 (niveau "
    "pour introduire une variable) et F2 (niveau pour en rejeter une, F2 <= F1), puis OK. Le "
    "rapport s'ajoute au fichier des résultats ; IMPRIMER l'imprime, GRAPHE trace la fonction "
    "avec les points (polynomiale seulement).",
    "Dans le rapport, la souris ou Maj et les flèches sélectionnent du texte ; Ctrl+C le copie, "
    "Ctrl+A sélectionne tout, et le clic droit propose Copier et Tout sélectionner.",
    "",
    "LES STATISTIQUES",
    "Après un calcul, STATISTIQUES montre l'équation finale recalculée avec précision : N, R², "
    "R² ajusté, le test F global, pour chaque coefficient son écart type, t, la probabilité et "
    "l'intervalle de confiance à 95 %, pour chaque variable hors de l'équation son F pour "
    "introduction, et le nombre de chiffres justes du rapport. IMPRIMER imprime le tableau ; "
    "COPIER (ou Ctrl+C) le copie, colonnes séparées par des tabulations, prêt à coller dans un "
    "tableur.",
    "Quand la tolérance a écarté une puissance ou une variable demandée, le tableau commence par "
    "l'ajustement demandé (par exemple « degré 5, toutes les puissances »), calculé en précision "
    "quadruple, puis donne celui du rapport. Un ajustement exact a un écart type résiduel nul et "
    "ni F, ni t, ni p. Taper X (ou X1 ... Xn) sous le tableau puis PRÉVOIR (ou Entrée) ajoute Y "
    "prévu, son écart type, l'intervalle à 95 % de la moyenne et celui d'une nouvelle "
    "observation, avec un avis d'extrapolation hors de l'étendue des données.",
    "",
    "LE DIAGNOSTIC DES RÉSIDUS",
    "DIAGNOSTIC, dans les statistiques, juge l'ajustement demandé série par série : la valeur "
    "ajustée, le résidu (Y moins l'ajusté), le résidu standardisé (divisé par son écart type) et "
    "le résidu studentisé (mesuré sur l'ajustement fait sans la série), avec la ligne de la série "
    "dans le fichier de données.",
    "Le levier dit combien la série tire la courbe vers elle par ses seuls X (H quand il dépasse "
    "2p/N, p coefficients) ; la distance de Cook, combien les coefficients bougent sans elle (D "
    "au-delà de 4/N) ; T marque un résidu studentisé de plus de 3 en valeur absolue.",
    "Durbin-Watson, près de 2 quand les résidus successifs sont indépendants, baisse vers 0 "
    "quand ils se suivent. Le test de Shapiro-Wilk (W, de 3 à 5000 séries) dit si les résidus "
    "peuvent venir d'une loi normale : une probabilité sous 0,05 en fait douter.",
    "Le VIF d'une variable (régression multiple), 1 / (1 - R²) de cette variable sur les "
    "autres, dit combien la variance de son coefficient est gonflée par leur colinéarité ; au-delà "
    "de 10 elle est forte. Le conditionnement des X centrés réduits la mesure pour toutes.",
    "Les trois graphiques montrent les résidus selon les valeurs ajustées (une forme y trahit "
    "un modèle qui manque), la droite de Henry (les résidus rangés contre les quantiles d'une "
    "loi normale : alignés s'ils sont normaux) et les résidus selon le levier, avec les courbes "
    "de Cook 0,5 et 1. Le clic droit copie ou enregistre chacun (PNG, SVG, PDF) ; « Enregistrer "
    "les résidus… » écrit un fichier CSV, une ligne par série, avec le séparateur de la région.",
    "",
    "COMPARER LES AJUSTEMENTS",
    "COMPARER, dans les statistiques, ajuste chaque degré de 1 à la limite de l'analyse brute "
    "(10 au plus) ou, en régression multiple, le meilleur sous-ensemble de variables de chaque "
    "taille parmi tous, et les range côte à côte.",
    "L'écart type résiduel et le R² ajusté mesurent l'ajustement en tenant compte du nombre de "
    "coefficients ; AIC et BIC (plus petits, meilleurs) pèsent l'ajustement contre le nombre de "
    "paramètres, BIC plus sévèrement ; PRESS, la somme des carrés des résidus de chaque série "
    "prévue sans elle, mesure la prévision.",
    "« F ajout » teste la dernière puissance (ou variable) ajoutée : une probabilité P(>F) sous "
    "0,05 dit qu'elle apporte quelque chose. Cp de Mallows, proche du nombre de coefficients pour "
    "un bon sous-ensemble, compare chacun à l'ajustement de toutes les variables. La marque * "
    "désigne le meilleur par R² ajusté (a), par BIC (b) et par PRESS (p).",
    "",
    "LE GRAPHE",
    "« Graphe de la Fonction Poly » : choisir un fichier de données déjà calculé, puis GRAPHE. "
    "La fenêtre trace la courbe de la fonction et les points mesurés sur l'intervalle des X.",
    "Le clic droit sur le graphe ajoute les bandes : en tirets, celle de confiance de la moyenne, "
    "en pointillés, celle de prévision d'une nouvelle observation, à 95 % (ou 90 et 99 % par « "
    "Niveau des bandes »), les intervalles que PRÉVOIR donne en chaque X.",
    "« Ajuster aux données » fait suivre aux axes l'étendue des points au lieu de partir de zéro ; "
    "« Présentation pour un rapport » écrit les coefficients arrondis sans zéros ajoutés "
    "(10.7863 et non 10.7860) et titre les axes par les noms des colonnes du tableau importé. "
    "« Enregistrer l'image… » écrit aussi un PDF.",
    "",
    "GÉRER LES DONNÉES",
    "Les commandes « Affichage » montrent et impriment tout fichier d'une famille. « Ajout », "
    "« Modification » et « Suppression d'une ligne » modifient une série : choisir le fichier, "
    "la ligne, corriger le N° de série et les valeurs dans la zone du bas, puis OK ; "
    "ENREG.MODIF enregistre les modifications, sous le même nom ou un nouveau. « Modfification "
    "du Titre » change le titre ; « Suppression Fichier(s) » supprime les résultats ou toute la "
    "famille.",
    "",
    "LE CLAVIER",
    "Tout se fait au clavier. F10, Alt seul ou la touche Menu ouvrent la barre de menus ; Alt et "
    "la lettre soulignée ouvrent un menu (R : Regression POLYNOMIALE, M : Régression MULTIPLE, "
    "G : Gestion des Données, Q : Quitter, A : Aide), puis la lettre soulignée d'une commande la "
    "choisit ; les flèches et Entrée aussi, Échap referme le menu.",
    "Raccourcis de la fenêtre principale : Ctrl+N création d'une série polynomiale, Ctrl+M "
    "création de séries multiples, Ctrl+O importer un fichier (polynomiale), Ctrl+E exécution du "
    "calcul polynomial, Ctrl+G graphe de la fonction, Ctrl+D affichage des données, Ctrl+Q "
    "quitter ; F1 ouvre ce guide depuis toute fenêtre.",
    "Dans les fenêtres, Tab et Maj+Tab passent d'une zone à l'autre dans l'ordre où elles se "
    "lisent ; Entrée dans une zone de saisie la valide et passe à la suivante, ou actionne le "
    "bouton qui a le focus ; dans une liste, les flèches, Début et Fin choisissent une ligne, "
    "Entrée ou Espace l'ouvrent. Quand une boîte se ferme, le focus revient sur ce qui l'a "
    "ouverte. Échap ferme la fenêtre du calcul, du graphe, des statistiques ou de la gestion des "
    "données ; les fenêtres de saisie et d'import se ferment par le raccourci du gestionnaire "
    "de fenêtres (souvent Alt+F4).",
    "Dans l'aperçu avant impression, Ctrl+P imprime ; le bouton Imprimer a le focus à "
    "l'ouverture (Entrée ou Espace l'actionnent) et Tab passe d'un bouton à l'autre ; Échap "
    "ferme l'aperçu.",
};

}  // namespace

// The constructor only prepares the window. Which part it opens at is not known yet, so
// premiereLigne_ keeps its initial 0 until MontrePartie is called.
TFGuide::TFGuide() {
  SetCaption("Guide de Régressions");
  SetClientSize(600, 520);
  SetFont(ui::Font::Points("Tahoma", 8));
  // The rectangles fit the 600 by 520 client area: the text spans 8 to 592 across and 8 to 478
  // down, and the button ends at 517 + 75 = 592, in line with the text's right edge, and at 487 +
  // 25 = 512, which leaves the same margin of 8 at the bottom. A change of the client size above
  // calls for new figures here.
  ui::LayOut({
      {MemGuide, "", {8, 8, 584, 470}},
      {BtFermer, "FERMER", {517, 487, 75, 25}},
  });
  MemGuide.SetDescription("Guide");
  // The text gets its own font, one point larger than the one set for the form.
  MemGuide.SetFont(ui::Font::Points("Tahoma", 9));
  // The memo receives the whole list in its order, without any heading or separator added or
  // dropped. MontrePartie depends on this, since it uses a position in kGuide as a line of the
  // memo.
  MemGuide.SetLines(TextList(kGuide));
  // Held on its four sides, the text takes up the room gained when the window is enlarged. The
  // button is held on the right and bottom only, so it keeps its size and stays in the corner
  // under the text.
  MemGuide.SetAnchors({.left = true, .top = true, .right = true, .bottom = true});
  BtFermer.SetAnchors({.left = false, .top = false, .right = true, .bottom = true});
  // The button and the Escape key below both do no more than close the window. The object itself
  // is freed by its owner: TFRegMenu::GuideClick resets its pointer once ShowModal has returned,
  // so these handlers must not free it while they run.
  BtFermer.OnClick = [this] { Close(); };
  SetShortcut(ui::kEscapeKey, [this] { Close(); });
  // The window's own view starts at its top; the part asked for is scrolled to once shown.
  OnShow = [this] { MemGuide.ScrollToLine(premiereLigne_); };
  // The focus starts on the text rather than on the button, so the keyboard acts on the guide as
  // soon as it opens.
  SetFocus(MemGuide);
}

// Meant to be called between the construction and the showing of the window, as GuideClick does,
// because a modal showing returns only once the window is closed. The position is kept in a member
// for that reason: the OnShow handler reads it when it runs, not when the constructor installs it.
void TFGuide::MontrePartie(const std::string& titre) {
  // The title must equal a whole entry, with the same capitals and accents; a part of a heading or
  // a word from the text finds nothing. The search stops at the first equal entry, so two parts
  // must not share a heading.
  const auto partie = std::find(kGuide.begin(), kGuide.end(), titre);
  // The distance from the start of the list is the line number, counted from 0: "CALCULER" is the
  // thirteenth entry and gives 12. A title equal to no entry gives 0, the first line of the guide.
  premiereLigne_ = partie == kGuide.end() ? 0 : partie - kGuide.begin();
  // This call serves a window that is already on screen; for one not yet shown, the OnShow handler
  // scrolls again to the same line.
  MemGuide.ScrollToLine(premiereLigne_);
}

// Returns the list itself, not a copy, and the reference stays valid until the program ends. The
// list is built during static initialisation, so another source file must not call this from its
// own static initialisers: the order between files is not fixed.
const std::vector<std::string>& TexteGuide() { return kGuide; }

// REGRESSIONS_VERSION is joined to the literals around it at compile time, so it must be defined
// as a string literal; main.cpp prints the same macro for --version, which keeps the two answers
// alike. The path of the licence is plain text, unlike the examples' folder, which is worked out
// from the program's location: an installation that puts the licence elsewhere needs this line
// changed.
std::string TexteAPropos() {
  return "Régressions " REGRESSIONS_VERSION
         "\r\nCalculateur de régressions polynomiales et multiples.\r\n\r\n"
         "Logiciel libre, distribué sous la licence MIT (Expat) : chacun peut l'utiliser, le "
         "copier, le modifier et le redistribuer, en gardant l'avis de copyright.\r\n"
         "Il est fourni tel quel, sans aucune garantie.\r\n"
         "Le texte de la licence : /usr/share/doc/regressions/copyright";
}
