/*
 * Drives a calculation window over one workspace, Espace, which holds the data set, the report and
 * the statistics that the controls display. A data set comes from the file list through
 * ChargeDonnees or from an entry window through MontreDonneesSaisies. The brute button calculates
 * at once, while the optimised one opens the panel of F levels and its OK button calculates. Both
 * end in CalculRegression, which adds to the report and then offers printing, graph and
 * statistics. Closing the window makes the workspace forget what it holds.
 */
#include "calc/regres_poly.h"

#include <filesystem>
#include <optional>

#include "calc/stats_window.h"
#include "data/errors.h"
#include "data/indexed_lines.h"
#include "data/number_text.h"
#include "engine/calcul.h"
#include "engine/report.h"
#include "print/listing_layout.h"
#include "print/print_listing.h"
#include "stats/texte_statistiques.h"
#include "ui/scope_exit.h"

TFCalculPoly::TFCalculPoly(RegressionKind kind) : Espace({kDefaultBaseName, kind}) {
  SetCaption("FDonPoly -  R E G R E S S I O N   P O L Y N O M I A L E   ");
  SetClientSize(524, 597);
  SetFont(ui::Font::Points("Tahoma", 8));

  ui::LayOut({
      {LaTitre, " TITRE", {9, 8}},
      {EdTitre, "", {68, 4, 215, 21}},
      {LbnomF, "Nom du Fichier", {301, 8}},
      {EdNomFic, "", {384, 4, 113, 21}},
      {Label2, "Y = B0 + B1 x X1 + B2 x X^2 + ... +  Bn-1 x X^n-1", {102, 31}},
      {Label7, "  Nbr de Séries de Données :   ", {24, 64}},
      {EdNbS, "", {176, 60, 49, 21}, "après X et Y"},
      {LaDegre, " Degré max. du polynome", {248, 64}},
      {EdDegre, "", {384, 60, 49, 21}, "Aprés modif. ENREGISTRER"},
      {BtModDeg, "Modifier Degré", {444, 60, 75, 25}, "Limitation du degré max", false},
      {BtCalcul, " CALCUL OPTIMISE", {24, 100, 117, 25}},
      {BtCalBrut, "ANALYSE BRUTE", {155, 100, 105, 25}, "'sans optimisation'"},
      {BtImprim, "IMPRIMER", {288, 100, 75, 25}, "", false},
      {BtChargeDon, " Chargement des Données ", {376, 100, 144, 25}, "Sélect. un fichier données"},
      {BtGraphe, "GRAPHE", {288, 131, 75, 25}, "Fonction Y=f(X)", false},
      {BtStats, "STATISTIQUES", {155, 131, 105, 25}, "R², tests F et t, précision", false},
      {FlbListDon, "", {377, 131, 145, 123}, "", false},
      {PanTest, "", {8, 159, 363, 95}, "", false},
      {Label4, "Valeurs de F pour le TEST d'INFLUENCE.  ( F2 <= F1 ) ", {8, 8}},
      {Label5, " Niveau F pour introduction d'une variable  F1 =", {8, 27}},
      {EdF1, "    2.", {248, 23, 57, 21}},
      {Label6, "Niveau F pour rejet             d'une variable  F2 = ", {10, 52}},
      {EdF2, "    2.", {248, 48, 57, 21}},
      {BtTest, " OK", {311, 50, 49, 25}},
      {Label1, "On préconise pour F des valeurs aux environs de 4", {8, 72}},
  });
  // STATISTIQUES stands left of GRAPHE.
  const int graphe = BtGraphe.TabOrder();
  BtGraphe.SetTabOrder(BtStats.TabOrder());
  BtStats.SetTabOrder(graphe);
  FlbListDon.SetMask(FileMask({{kind, FileRole::Data}}));
  FlbListDon.SetDescription("Fichiers de données");

  MemDon.SetBounds(8, 260, 513, 308);
  MemDon.SetFont(ui::Font::Points("Courier New", 9));
  MemDon.SetLines({""});
  StBFDon.SetBounds(0, 578, 524, 19);

  // The handlers call virtual methods when the event comes, not now, so a derived window's
  // overrides run although the base constructor sets them.
  OnActivate = [this] { FormActivate(); };
  OnClose = [this] { FormClose(); };
  SetShortcut(ui::kEscapeKey, [this] { Close(); });
  BtModDeg.OnClick = [this] { BtModDegClick(); };
  BtCalcul.OnClick = [this] { BtCalculClick(); };
  BtCalBrut.OnClick = [this] { BtCalBrutClick(); };
  BtImprim.OnClick = [this] { BtImprimClick(); };
  BtStats.OnClick = [this] { BtStatsClick(); };
  BtChargeDon.OnClick = [this] { BtChargeDonClick(); };
  BtGraphe.OnClick = [this] { BtGrapheClick(); };
  FlbListDon.OnClick = [this] { FlbListDonClick(); };
  BtTest.OnClick = [this] { BtTestClick(); };
}

void TFCalculPoly::FormActivate() {
  EdF1.SetText(TexteNiveauFParDefaut());
  EdF2.SetText(TexteNiveauFParDefaut());
  ActiveSelonOrigine();
}

// Reads DepuisFichier and FenetreSaisie, which MontreDonneesSaisies must therefore set before the
// window is shown.
void TFCalculPoly::ActiveSelonOrigine() {
  if (DepuisFichier) {
    BtChargeDon.Show();
    BtChargeDon.SetFocus();
    SetPrompt("  Sélectionner un fichier données");
    return;
  }
  BtChargeDon.Hide();
  SetPrompt("  Traiter les données crées");
  if (FenetreSaisie) {
    FenetreSaisie->Hide();
    FenetreSaisie->Close();
  }
}

void TFCalculPoly::BtChargeDonClick() {
  FlbListDon.Show();
  FlbListDon.Refresh();
  FlbListDon.SetFocus();
}

void TFCalculPoly::BtGrapheClick() {
  if (AffGraph != nullptr) AffGraph->AfficheGraphe(true);
}

// ChargeDonnees comes first: when it throws, the prompt and the Modifier Degré button stay as they
// were. A newly loaded data set starts without a degree limit.
void TFCalculPoly::FlbListDonClick() {
  ChargeDonnees();
  SetPrompt(" CHOISIR une méthode de calcul ou MODIFIER le DEGRE et exécuter ANAL.BRUTE");
  BtModDeg.Show();
  EdDegre.SetFocus();
  Etat().DegreLimite = false;
}

void TFCalculPoly::ChargeDonnees() {
  // A choice that fails leaves no data set (see ChooseDataFile).
  MemDon.Clear();
  EdTitre.Clear();
  EdNbS.Clear();
  EdNomFic.Clear();
  CacheBoutonsRapport();
  const std::string chosen = FlbListDon.FileName();
  App().Work(StBFDon, [&](ui::WorkProgress& progress) {
    Espace.ChooseDataFile(chosen, [&](const std::string& etape) { progress.Set(etape); });
  });

  // Reached only when the file was loaded, so after a failure the boxes cleared above stay empty.
  EdTitre.SetText(Donnees().Title);
  EdNbS.SetText(IntegerText(Donnees().SeriesCount));
  MontreDegre();
  AfficheRapport();
  if (BtCalcul.Visible()) BtCalcul.SetFocus();
  FlbListDon.Hide();
  EdNomFic.SetText(std::filesystem::path(BaseName()).filename().string());
}

void TFCalculPoly::AfficheRapport() { MemDon.ShowList(Rapport()); }

void TFCalculPoly::BtModDegClick() {
  if (LimiteDegre(Etat(), EdDegre.Text()))
    BtCalBrut.SetFocus();
  else
    RefuseDegre();
}

void TFCalculPoly::RefuseDegre() {
  EdDegre.SetFocus();
  ui::ShowMessage(kMessageDegreTropGrand);
}

void TFCalculPoly::BtCalBrutClick() {
  // The data set is checked first: without one the degree box is not read.
  if (!DonneesChargees() || !PrendDegre()) return;
  PanTest.Hide();
  Etat().ModeBrut = true;
  SetPrompt("   ");
  CalculRegression();
  // A limit serves one analysis: the box then returns to the highest degree and the limit is
  // lifted. A calculation that throws skips this, and the limit stays set.
  if (Etat().DegreLimite) {
    BtModDeg.Hide();
    MontreDegre();
    Etat().DegreLimite = false;
  }
}

void TFCalculPoly::MontreDegre() {
  // With 11 variables, DegreSansLimite gives 9 here; 20 series allow 18, so the box shows 9, while
  // 8 series allow only 6, so it shows 6.
  EdDegre.SetText(IntegerText(std::min(DegreSansLimite(), Donnees().SeriesCount - 2)));
}

bool TFCalculPoly::PrendDegre() {
  TEtatCalcul& etat = Etat();
  const std::int32_t degre = ReadInteger(EdDegre.Text());
  if (etat.DegreLimite && etat.DegreMax == degre) return true;
  // Tested after the limit already set and before LimiteDegre, so that the degree without limit
  // lifts any older limit instead of becoming one. With 9 as that degree, 9 lifts the limit,
  // whereas 6, even when the box itself proposed it, goes to LimiteDegre.
  if (degre == DegreSansLimite()) {
    etat.DegreLimite = false;
    return true;
  }
  if (LimiteDegre(etat, EdDegre.Text())) return true;
  RefuseDegre();
  return false;
}

void TFCalculPoly::CacheBoutonsRapport() {
  BtImprim.Hide();
  BtStats.Hide();
  BtGraphe.Hide();
}

// Calculates nothing yet: it opens the panel and selects the optimised mode, and BtTestClick
// starts the calculation once the F levels are accepted.
void TFCalculPoly::BtCalculClick() {
  PanTest.Show();
  BtTest.SetFocus();
  Etat().ModeBrut = false;
  SetPrompt(" Affecter à F une valeur, critère de choix d'une variable (F1 >= F2)");
}

void TFCalculPoly::BtTestClick() {
  if (!DonneesChargees()) return;
  // Refused levels leave the panel open for another try. So does a calculation that throws, since
  // the panel is hidden only after CalculRegression returns.
  if (LitNiveauxF(Etat(), EdF1.Text(), EdF2.Text())) {
    SetPrompt("  ");
    CalculRegression();
    PanTest.Hide();
    // Back to the button that opened the F levels, as after a box.
    BtCalcul.SetFocus();
  } else {
    SetPrompt(kMessageNiveauxF);
    BtTest.SetFocus();
  }
}

bool TFCalculPoly::DonneesChargees() {
  if (Donnees().IsComplete()) return true;
  ui::Information(kMessageAucuneDonnee);
  return false;
}

void TFCalculPoly::CalculRegression() {
  // Taken before the calculation lengthens the report, as it is the index of the first line to be
  // added.
  const std::size_t debutBloc = Rapport().size();
  std::string nonCalculables;
  try {
    // For the three arithmetic errors caught below, the requested fit is tried on its own and the
    // same error is then thrown on, so the lines that show the buttons are skipped. Other errors
    // pass straight through.
    nonCalculables = CalculeEtRetient();
  } catch (const InvalidOperationError& error) {
    CalculeFitDemande(error);
    throw;
  } catch (const ZeroDivideError& error) {
    CalculeFitDemande(error);
    throw;
  } catch (const OverflowError& error) {
    CalculeFitDemande(error);
    throw;
  }
  // The reader starts at what the calculation added.
  MemDon.ScrollToLine(debutBloc);
  BtImprim.Show();
  BtGraphe.Show();
  MontreStatistiques(nonCalculables);
}

std::string TFCalculPoly::CalculeEtRetient() {
  const CalculRequest request{
      .F1Text = EdF1.Text(), .F2Text = EdF2.Text(), .Information = [this](const std::string& text) {
        App().InWindows([&] { ui::Information(text); });
      }};
  // These locals are filled inside Work and read by montre when the method is left. They are
  // declared before it, so they are still alive when it runs.
  std::optional<TCalcul> calcul;
  IndexedLines bloc;
  std::optional<TStatistiques> statistiques;
  std::string nonCalculables;
  // What the calculation appended stays shown, also when it fails.
  const ui::ScopeExit montre([&] {
    if (calcul) {
      Espace.Retient(*calcul, std::move(bloc), std::move(statistiques));
      SetPrompt(calcul->Invite);
    } else {
      Espace.RetientAbandon();
    }
    MemDon.LinesAppended();
  });
  App().Work(StBFDon, [&](ui::WorkProgress& progress) {
    // A copy, because request is constant and the progress object exists only inside Work.
    CalculRequest enCours = request;
    enCours.Progress = [&](const std::string& etape) { progress.Set(etape); };
    TCalcul fait = Espace.Calculate(enCours);
    bloc = Rapport().Suite(fait.Lignes);
    progress.Set(kEtapeStatistiques);
    try {
      // A statistics error caught here becomes the returned text, and the calculation is still
      // kept. Any other exception leaves calcul empty, so montre records an abandoned calculation.
      statistiques = fait.Statistiques.get();
    } catch (const RegressionsError& error) {
      // The calculation and its files stand; only the statistics are missing.
      nonCalculables = error.what();
    }
    // Set last: a filled calcul tells montre that the calculation came through and that bloc is
    // ready to be handed over.
    calcul = std::move(fait);
  });
  return nonCalculables;
}

void TFCalculPoly::CalculeFitDemande(const RegressionsError& error) {
  try {
    App().Work(StBFDon, [&](ui::WorkProgress& progress) {
      progress.Set(kEtapeStatistiques);
      Espace.CalculateRequestedStatistics(error.what());
    });
    BtStats.Show();
  } catch (const RegressionsError&) {
    // Nor can the requested fit be made: the calculation's error alone is told.
  }
}

void TFCalculPoly::MontreStatistiques(const std::string& nonCalculables) {
  if (!Statistiques()) {
    BtStats.Hide();
    ui::Information(kStatistiquesNonCalculables + ErrorBoxText(nonCalculables));
    return;
  }
  BtStats.Show();
  if (const auto avertissement = AvertissementPrecision(*Statistiques()))
    ui::Information(*avertissement);
}

void TFCalculPoly::OublieStatistiques() {
  Espace.ForgetStatistics();
  BtStats.Hide();
}

void TFCalculPoly::BtStatsClick() {
  if (!Statistiques()) return;
  const auto fenetre = ui::MakeForm<TFStatistiques>();
  fenetre->Montre(EdTitre.Text(), *Statistiques(), &Donnees(), BaseName());
}

void TFCalculPoly::BtImprimClick() {
  // Set up before printing so that it also runs when PrintListing throws: either way the report
  // leaves the screen and its statistics are forgotten.
  const ui::ScopeExit afterPrinting([this] {
    BtImprim.Hide();
    OublieStatistiques();
    MemDon.Clear();
  });
  PrintListing(App(), EdTitre.Text(), ListingHeading(Kind()), EdTitre.Text(), Rapport());
}

void TFCalculPoly::OuvreAvecDonnees(ui::Form& saisie, const TFamily& famille,
                                    const std::string& titre) {
  MontreDonneesSaisies(saisie, famille, titre);
  RemetNiveauxF(Etat());
  ShowModal();
}

void TFCalculPoly::MontreDonneesSaisies(ui::Form& saisie, const TFamily& famille,
                                        const std::string& titre) {
  // Comes before any change to the window, so a data set that cannot be taken leaves its boxes,
  // FenetreSaisie and DepuisFichier untouched.
  App().Work(StBFDon, [&](ui::WorkProgress& progress) {
    Espace.TakeDataSet(famille, [&](const std::string& etape) { progress.Set(etape); });
  });
  FenetreSaisie = &saisie;
  EdTitre.SetText(titre);
  EdNbS.SetText(IntegerText(Donnees().SeriesCount));
  EdNomFic.SetText(BaseName());
  MontreDegre();
  AfficheRapport();
  CacheBoutonsRapport();
  DepuisFichier = false;
}

void TFCalculPoly::ChargeCoefficients() {
  if (!Espace.LoadCoefficients()) {
    ui::Information(kMessageCoefficientsAbsents);
    // Thrown after the message so that the caller does not go on without coefficients.
    throw EAnnuler();
  }
}

void TFCalculPoly::FormClose() {
  FlbListDon.Hide();
  MemDon.Clear();
  Espace.Forget();
  EdTitre.Clear();
  EdNomFic.Clear();
  EdNbS.Clear();
  EdDegre.Clear();
  BtChargeDon.Show();
  CacheBoutonsRapport();
  // The entry window is only borrowed; a pointer kept here would make a later activation hide and
  // close it again.
  FenetreSaisie = nullptr;
}
