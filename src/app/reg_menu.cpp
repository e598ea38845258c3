/*
 * Runs the main window: it ties the menu items to handlers that prepare a working window, show it
 * modally and usually free it afterwards. The polynomial calculation and data management windows
 * are built with the main window and reused, so their settings carry over from one command to the
 * next; the others are made on demand. Creation, import and graph windows hold references to a
 * calculation or graph window, which must exist first and outlive them. Data management commands
 * share one form: they set its mode, then MontreGestion sets the file mask and shows it.
 */
#include "app/reg_menu.h"

#include "app/exemples.h"
#include "calc/comparison_window.h"
#include "calc/diagnostic_window.h"
#include "calc/stats_window.h"
#include "stats/verification.h"

namespace {

// Shows a window created on demand modally, then frees it, also when an error ends its showing.
template <class T>
void ShowAndFree(ui::FormPtr<T>& window) {
  // The lambda refers to the owner's pointer itself, so that pointer is null again afterwards and
  // the tests such as if (!FRegCreatPol) build a new window next time.
  const ui::ScopeExit free([&window] { window.reset(); });
  window->ShowModal();
}

// The files each kind shows in the data management window.
const std::string kFamillePoly = FileMask({{rkPolynomial, FileRole::Display},
                                           {rkPolynomial, FileRole::Data},
                                           {rkPolynomial, FileRole::Results},
                                           {rkPolynomial, FileRole::Coefficients}});
// This mask has no coefficient files; AffichageClick still lists them because it joins this mask
// to kFamillePoly.
const std::string kFamilleMultiple = FileMask({{rkMultiple, FileRole::Display},
                                               {rkMultiple, FileRole::Data},
                                               {rkMultiple, FileRole::Results}});
const std::string kAffichagePoly = FileMask({{rkPolynomial, FileRole::Display}});
const std::string kAffichageMultiple = FileMask({{rkMultiple, FileRole::Display}});

// The heading of the guide's part on the window the user is in; none for the main window.
std::string PartieDuGuide(const ui::Form* fenetre) {
  // A dynamic_cast of a null pointer gives null, so no active form simply matches nothing. Derived
  // classes match too: the test on TFCalculPoly below also covers TFCalculMultiple.
  if (dynamic_cast<const TFGraphPoly*>(fenetre) || dynamic_cast<const TFAffGraph*>(fenetre))
    return "LE GRAPHE";
  if (dynamic_cast<const TFStatistiques*>(fenetre)) return "LES STATISTIQUES";
  if (dynamic_cast<const TFDiagnostic*>(fenetre)) return "LE DIAGNOSTIC DES RÉSIDUS";
  if (dynamic_cast<const TFComparaison*>(fenetre)) return "COMPARER LES AJUSTEMENTS";
  if (dynamic_cast<const TFCalculPoly*>(fenetre)) return "CALCULER";
  if (dynamic_cast<const TFRegCreatPol*>(fenetre)) return "CRÉER UN JEU DE DONNÉES";
  if (dynamic_cast<const TFRegImport*>(fenetre)) return "IMPORTER UN TABLEAU";
  if (dynamic_cast<const TFRegAff*>(fenetre)) return "GÉRER LES DONNÉES";
  return {};
}

}  // namespace

TFRegMenu::TFRegMenu() {
  SetCaption("FRegMenu -  R E G R E S S I O N S      2011    ORVANDE");
  SetClientSize(527, 390);
  SetFont(ui::Font::Points("MS Sans Serif", 8));

  RegressionPoly.OnOpen = [this] { RegressionPolyClick(); };
  GrapheFonctionPoly.OnClick = [this] { GrapheFonctionPolyClick(); };
  RegressionMULTIPLE.OnOpen = [this] { RegressionMULTIPLEClick(); };
  CreationSeriePOL.OnClick = [this] { CreationSeriePOLClick(); };
  ExecutionCalculPOL.OnClick = [this] { ExecutionCalculPOLClick(); };
  CreationSeriesMUL.OnClick = [this] { CreationSeriesMULClick(); };
  ImportationPOL.OnClick = [this] { ImportationPOLClick(); };
  ImportationMUL.OnClick = [this] { ImportationMULClick(); };
  OnFileDrop = [this](const std::string& path) { FichierDepose(path); };
  ExecCalculMul.OnClick = [this] { ExecCalculMulClick(); };
  Quitter.OnClick = [this] { QuitterClick(); };
  AffichageResulPOL.OnClick = [this] { AffichageResulPOLClick(); };
  ModificationlignePOL.OnClick = [this] { ModificationlignePOLClick(); };
  AjoutlignePOL.OnClick = [this] { AjoutlignePOLClick(); };
  SuppressionLignePOL.OnClick = [this] { SuppressionLignePOLClick(); };
  AffichResultMUL.OnClick = [this] { AffichResultMULClick(); };
  ModificationligneMUL.OnClick = [this] { ModificationligneMULClick(); };
  AjoutLigneMUL.OnClick = [this] { AjoutLigneMULClick(); };
  SuppressionLigneMUL.OnClick = [this] { SuppressionLigneMULClick(); };
  Affichage.OnClick = [this] { AffichageClick(); };
  SupFichier.OnClick = [this] { SupFichierClick(); };
  ModifTitre.OnClick = [this] { ModifTitreClick(); };
  Guide.OnClick = [this] { GuideClick(); };
  APropos.OnClick = [this] { AProposClick(); };
  VerifierPrecision.OnClick = [this] { VerifierPrecisionClick(); };
  OnShow = [this] { FormShow(); };
  // Set on the application, F1 also works while another window is in front. The handler holds
  // this, which is why the destructor takes it away.
  App().SetShortcut(ui::kF1Key, [this] { GuideClick(); });
  SetKeys();

  // These two are built at once because handlers use them without testing for null.
  FRegAff = ui::MakeForm<TFRegAff>();
  FCalculPoly = ui::MakeForm<TFCalculPoly>();
}

TFRegMenu::~TFRegMenu() { App().SetShortcut(ui::kF1Key, nullptr); }

void TFRegMenu::SetKeys() {
  // The guide's part "LE CLAVIER" names the menu letters and the Ctrl shortcuts in its text, so a
  // key changed in this method must be changed there too.
  RegressionMULTIPLE.SetMnemonic('M');
  // The same letter for the same command in both kinds' menus.
  for (ui::MenuItem* execution : {&ExecutionCalculPOL, &ExecCalculMul}) execution->SetMnemonic('X');
  for (ui::MenuItem* ajout : {&AjoutlignePOL, &AjoutLigneMUL}) ajout->SetMnemonic('O');
  for (ui::MenuItem* affichage : {&AffichageResulPOL, &AffichResultMUL})
    affichage->SetMnemonic('A');
  ModifTitre.SetMnemonic('T');
  APropos.SetMnemonic('P');
  VerifierPrecision.SetMnemonic('V');

  CreationSeriePOL.SetShortcut(ui::Ctrl('N'));
  CreationSeriesMUL.SetShortcut(ui::Ctrl('M'));
  ImportationPOL.SetShortcut(ui::Ctrl('O'));
  ExecutionCalculPOL.SetShortcut(ui::Ctrl('E'));
  GrapheFonctionPoly.SetShortcut(ui::Ctrl('G'));
  Affichage.SetShortcut(ui::Ctrl('D'));
  Quitter.SetShortcut(ui::Ctrl('Q'));
  Guide.SetShortcut(ui::kF1Key);
}

// Runs when the menu opens, and again from GrapheFonctionPolyClick; the test makes a second call
// harmless.
void TFRegMenu::RegressionPolyClick() {
  if (!FAffGraph) FAffGraph = ui::MakeForm<TFAffGraph>(*FCalculPoly);
}

void TFRegMenu::GrapheFonctionPolyClick() {
  // Ctrl+G can arrive without the menu having been opened, and the previous showing freed
  // FAffGraph, so it is made here if needed.
  RegressionPolyClick();
  FGraphPoly = ui::MakeForm<TFGraphPoly>(*FAffGraph);
  // The graph window was built on *FAffGraph, so it goes first; the reverse order would leave it
  // with a dangling reference.
  const ui::ScopeExit free([this] {
    FGraphPoly.reset();
    FAffGraph.reset();
  });
  FGraphPoly->ShowModal();
}

void TFRegMenu::RegressionMULTIPLEClick() {
  if (!FCalculMultiple) FCalculMultiple = ui::MakeForm<TFCalculMultiple>();
}

void TFRegMenu::CreationSeriePOLClick() {
  if (!FRegCreatPol) FRegCreatPol = ui::MakeForm<TFRegCreatPol>(*FCalculPoly);
  ShowAndFree(FRegCreatPol);
}

void TFRegMenu::ExecutionCalculPOLClick() {
  // FCalculPoly survives from one opening to the next, so its state is passed through
  // RemetNiveauxF before it is shown again.
  RemetNiveauxF(FCalculPoly->Etat());
  FCalculPoly->DepuisFichier = true;
  FCalculPoly->ShowModal();
}

void TFRegMenu::CreationSeriesMULClick() {
  // ExecCalculMulClick frees the multiple calculation window after use, so it may have to be
  // rebuilt before the creation window can refer to it.
  RegressionMULTIPLEClick();
  if (!FRegCreatMul) FRegCreatMul = ui::MakeForm<TFRegCreatMul>(*FCalculMultiple);
  ShowAndFree(FRegCreatMul);
}

void TFRegMenu::ImportationPOLClick() { Importe(rkPolynomial); }

void TFRegMenu::ImportationMULClick() { Importe(rkMultiple); }

// Shared by both import commands and by dropped files. The import window is made anew at each call
// because its kind and its calculation window are fixed when it is built.
void TFRegMenu::Importe(RegressionKind kind, std::string fichier) {
  if (kind == rkMultiple) RegressionMULTIPLEClick();
  TFCalculPoly& calcul =
      kind == rkMultiple ? static_cast<TFCalculPoly&>(*FCalculMultiple) : *FCalculPoly;
  FRegImport = ui::MakeForm<TFRegImport>(calcul, kind);
  // The file must be handed over before the showing, which returns only when the window is closed.
  FRegImport->OuvreAuDepart(std::move(fichier));
  ShowAndFree(FRegImport);
}

// A yes imports the file as multiple, a no as polynomial; the import window opens in both cases.
void TFRegMenu::FichierDepose(const std::string& path) {
  const bool multiple = ui::Confirm("Importer \"" + path +
                                    "\" pour une REGRESSION MULTIPLE ?\r\n(Non : pour une "
                                    "REGRESSION POLYNOMIALE)");
  Importe(multiple ? rkMultiple : rkPolynomial, path);
}

void TFRegMenu::ExecCalculMulClick() {
  RegressionMULTIPLEClick();
  FCalculMultiple->DepuisFichier = true;
  ShowAndFree(FCalculMultiple);
}

void TFRegMenu::QuitterClick() { App().Terminate(); }

void TFRegMenu::GuideClick() {
  // FGuide stays set while the guide is on screen, so F1 pressed inside it does nothing instead of
  // replacing the window in use.
  if (FGuide) return;
  // The active form is read before the guide is shown, since the guide would then be the active
  // one. From the statistics window this gives "LES STATISTIQUES".
  const std::string partie = PartieDuGuide(App().ActiveForm());
  FGuide = ui::MakeForm<TFGuide>();
  FGuide->MontrePartie(partie);
  ShowAndFree(FGuide);
}

void TFRegMenu::AProposClick() { ui::Information(TexteAPropos()); }

void TFRegMenu::VerifierPrecisionClick() {
  ui::Information(TexteBoiteVerification(VerifieDossier(DossierProblemesCertifies())));
}

namespace {

// Two names give "a.pya, a.pyd"; an empty list gives an empty text, hence the separate "aucun" in
// FormShow.
std::string Noms(const std::vector<std::string>& noms) {
  std::string texte;
  for (const std::string& nom : noms) texte += (texte.empty() ? "" : ", ") + nom;
  return texte;
}

}  // namespace

// Runs at showing rather than in the constructor because main sets DossierExemples only after the
// window is built. An empty path, a folder with data files or one that cannot be opened ends it
// without a question. A refusal is not recorded, so the question can return at the next start.
void TFRegMenu::FormShow() {
  if (DossierExemples.empty() || !SansFichierDeDonnees(".")) return;
  const std::vector<std::filesystem::path> fichiers = FichiersExemples(DossierExemples);
  if (fichiers.empty()) return;
  if (!ui::Confirm("Le dossier de travail ne contient aucun fichier de données.\r\n"
                   "Y copier les exemples, pour les essayer ?"))
    return;
  const TCopieExemples copie = CopieExemples(fichiers, ".");
  std::string texte = "Exemples copiés : " + (copie.Copies.empty() ? "aucun" : Noms(copie.Copies));
  if (!copie.Presents.empty())
    texte += "\r\nDéjà présents, laissés tels quels : " + Noms(copie.Presents);
  ui::Information(texte);
}

void TFRegMenu::ModeAffichage() {
  FRegAff->Mode = amDisplay;
  FRegAff->EdTrait.Hide();
  FRegAff->BtTrait.Hide();
  // Clears what SupFichierClick may have written, as the form is kept between commands.
  FRegAff->StbAff.SetSimpleText("");
  FRegAff->MemAff.Show();
  FRegAff->BtImp.Show();
}

void TFRegMenu::ModeAjout() {
  FRegAff->Mode = amAdd;
  FRegAff->EdTrait.Show();
  FRegAff->BtTrait.Hide();
  FRegAff->MemAff.Hide();
}

void TFRegMenu::ModeModification() {
  ModeAjout();
  // Must follow ModeAjout, which sets amAdd; the controls are the same for both modes.
  FRegAff->Mode = amModify;
}

void TFRegMenu::ModeSuppression() {
  FRegAff->Mode = amDelete;
  FRegAff->EdTrait.Show();
  FRegAff->BtTrait.Hide();
}

// The mode must be set before this call, which reads it to decide on the clean-up. ModeAffichage
// swaps the two buttons, and the ScopeExit swaps them back even when the showing ends with an
// error, so the editing modes need not touch BtImp.
void TFRegMenu::MontreGestion(const std::string& mask) {
  FRegAff->FlbAff.SetMask(mask);
  if (FRegAff->Mode != amDisplay) return FRegAff->ShowModal();
  const ui::ScopeExit afterDisplay([this] {
    FRegAff->BtImp.Hide();
    FRegAff->BtTrait.Show();
  });
  FRegAff->ShowModal();
}

void TFRegMenu::AffichageResulPOLClick() {
  ModeAffichage();
  MontreGestion(kFamillePoly);
}

void TFRegMenu::ModificationlignePOLClick() {
  ModeModification();
  MontreGestion(kAffichagePoly);
}

void TFRegMenu::AjoutlignePOLClick() {
  ModeAjout();
  MontreGestion(kAffichagePoly);
}

void TFRegMenu::SuppressionLignePOLClick() {
  ModeSuppression();
  MontreGestion(kAffichagePoly);
}

void TFRegMenu::AffichResultMULClick() {
  ModeAffichage();
  MontreGestion(kFamilleMultiple);
}

void TFRegMenu::ModificationligneMULClick() {
  ModeModification();
  MontreGestion(kAffichageMultiple);
}

void TFRegMenu::AjoutLigneMULClick() {
  ModeAjout();
  MontreGestion(kAffichageMultiple);
}

void TFRegMenu::SuppressionLigneMULClick() {
  ModeSuppression();
  MontreGestion(kAffichageMultiple);
}

void TFRegMenu::AffichageClick() {
  ModeAffichage();
  MontreGestion(kFamillePoly + ";" + kFamilleMultiple);
}

void TFRegMenu::SupFichierClick() {
  FRegAff->Mode = amDeleteFiles;
  FRegAff->EdTrait.Show();
  FRegAff->BtTrait.Hide();
  FRegAff->StbAff.SetSimpleText(" Suppression du fichier Résultats OU tous les fichiers");
  // Results and display files of both kinds are listed; data and coefficient files do not appear.
  MontreGestion(FileMask({{rkPolynomial, FileRole::Results},
                          {rkMultiple, FileRole::Results},
                          {rkPolynomial, FileRole::Display},
                          {rkMultiple, FileRole::Display}}));
}

void TFRegMenu::ModifTitreClick() {
  FRegAff->Mode = amModifyTitle;
  FRegAff->EdTrait.Show();
  FRegAff->BtTrait.Hide();
  FRegAff->MemAff.Hide();
  // Titles are changed through the display files, with both kinds in one list.
  MontreGestion(kAffichagePoly + ";" + kAffichageMultiple);
}
