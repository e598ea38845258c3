#pragma once

#include <filesystem>

#include "app/guide.h"
#include "calc/regres_multip.h"
#include "calc/regres_poly.h"
#include "entry/reg_creat_mul.h"
#include "entry/reg_creat_pol.h"
#include "graph/courb_aff.h"
#include "graph/reg_graphe_poly.h"
#include "importing/reg_import.h"
#include "manage/reg_affich.h"
#include "ui/ui.h"

// The main window: its menu reaches every other window, and it owns the windows that
// live from start-up to exit and those created on demand.
class TFRegMenu : public ui::Form {
 public:
  TFRegMenu();
  ~TFRegMenu() override;

  ui::MainMenu MmRegmenu{*this, "MmRegmenu"};
  ui::MenuItem RegressionPoly{MmRegmenu, "RegressionPoly", "Regression POLYNOMIALE"};
  ui::MenuItem CreationSeriePOL{RegressionPoly, "CreationSeriePOL",
                                " Création d'une nouvelle Série"};
  ui::MenuItem ImportationPOL{RegressionPoly, "ImportationPOL", " Importer un fichier…"};
  ui::MenuItem ExecutionCalculPOL{RegressionPoly, "ExecutionCalculPOL",
                                  " Exécution Calcul Regression"};
  ui::MenuItem GrapheFonctionPoly{RegressionPoly, "GrapheFonctionPoly",
                                  "Graphe de la Fonction Poly"};
  ui::MenuItem AffichageResulPOL{RegressionPoly, "AffichageResulPOL", " Affichage "};
  ui::MenuItem ModificationlignePOL{RegressionPoly, "ModificationlignePOL",
                                    " Modification d'une ligne"};
  ui::MenuItem AjoutlignePOL{RegressionPoly, "AjoutlignePOL", " Ajout d'une ligne"};
  ui::MenuItem SuppressionLignePOL{RegressionPoly, "SuppressionLignePOL",
                                   " Suppression d'une ligne"};
  ui::MenuItem RegressionMULTIPLE{MmRegmenu, "RegressionMULTIPLE", "Régression MULTIPLE"};
  ui::MenuItem CreationSeriesMUL{RegressionMULTIPLE, "CreationSeriesMUL", " Création Séries"};
  ui::MenuItem ImportationMUL{RegressionMULTIPLE, "ImportationMUL", " Importer un fichier…"};
  ui::MenuItem ExecCalculMul{RegressionMULTIPLE, "ExecCalculMul", " Exécution Calcul"};
  ui::MenuItem AffichResultMUL{RegressionMULTIPLE, "AffichResultMUL", " Affichage Résultats"};
  ui::MenuItem ModificationligneMUL{RegressionMULTIPLE, "ModificationligneMUL",
                                    " Modification d'une ligne"};
  ui::MenuItem AjoutLigneMUL{RegressionMULTIPLE, "AjoutLigneMUL", " Ajout d'une ligne"};
  ui::MenuItem SuppressionLigneMUL{RegressionMULTIPLE, "SuppressionLigneMUL",
                                   " Suppression d'une ligne"};
  ui::MenuItem GestionDonnees{MmRegmenu, "GestionDonnees", "Gestion des Données"};
  ui::MenuItem Affichage{GestionDonnees, "Affichage", "Affichage"};
  ui::MenuItem SupFichier{GestionDonnees, "SupFichier", "Suppression Fichier(s)"};
  ui::MenuItem ModifTitre{GestionDonnees, "ModifTitre", "Modfification du Titre"};
  ui::MenuItem Quitter{MmRegmenu, "Quitter", "    Quitter"};
  ui::MenuItem Aide{MmRegmenu, "Aide", "Aide"};
  ui::MenuItem Guide{Aide, "Guide", "Guide"};
  ui::MenuItem VerifierPrecision{Aide, "VerifierPrecision", "Vérifier la précision"};
  ui::MenuItem APropos{Aide, "APropos", "À propos"};

  // Where the examples offered at the first start come from; empty, none are offered.
  std::filesystem::path DossierExemples;

  // The windows of the application; a freed window's reference is empty.
  ui::FormPtr<TFRegAff> FRegAff;
  ui::FormPtr<TFCalculPoly> FCalculPoly;
  ui::FormPtr<TFCalculMultiple> FCalculMultiple;
  ui::FormPtr<TFRegCreatPol> FRegCreatPol;
  ui::FormPtr<TFRegCreatMul> FRegCreatMul;
  ui::FormPtr<TFRegImport> FRegImport;
  // After FCalculPoly, which the graph display reads, and before FGraphPoly, which uses it.
  ui::FormPtr<TFAffGraph> FAffGraph;
  ui::FormPtr<TFGraphPoly> FGraphPoly;
  ui::FormPtr<TFGuide> FGuide;

  void RegressionPolyClick();
  void GrapheFonctionPolyClick();

  void RegressionMULTIPLEClick();
  void CreationSeriePOLClick();
  void ExecutionCalculPOLClick();
  void CreationSeriesMULClick();
  // An import window for the kind of the menu, freed when it closes.
  void ImportationPOLClick();
  void ImportationMULClick();
  // The import window of the kind, opening the file when one is given.
  void Importe(RegressionKind kind, std::string fichier = {});
  // A file dropped on the main window opens the import window on it, for the kind the user
  // says.
  void FichierDepose(const std::string& path);
  void ExecCalculMulClick();
  void QuitterClick();
  // The guide, over whatever window is open (F1 anywhere); and the version and licence.
  void GuideClick();
  void AProposClick();
  // Runs the certified problems shipped with the program and tells the digits of each figure.
  void VerifierPrecisionClick();
  // At the first start in a folder without a data file, offers to copy the examples there.
  void FormShow();

  // The data management commands: each prepares FRegAff, then shows it.
  void AffichageResulPOLClick();
  void ModificationlignePOLClick();
  void AjoutlignePOLClick();
  void SuppressionLignePOLClick();
  void AffichResultMULClick();
  void ModificationligneMULClick();
  void AjoutLigneMULClick();
  void SuppressionLigneMULClick();
  void AffichageClick();
  void SupFichierClick();
  void ModifTitreClick();

 private:
  // The letters that reach the items from the keyboard, and the keys of the common commands.
  void SetKeys();
  void ModeAffichage();
  void ModeAjout();
  void ModeModification();
  void ModeSuppression();
  // Shows FRegAff on the mask; a display showing leaves OK shown and IMPRIMER hidden.
  void MontreGestion(const std::string& mask);
};
