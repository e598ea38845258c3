/*
 * Runs the window that shows a fit's statistics as a table of text lines, and the actions on it.
 * The constructor builds and wires the controls once. Montre then stores its own copy of the
 * statistics and a pointer to the data set, fills the memo and blocks until the window closes. The
 * buttons work from that stored state: a refit replaces both the statistics and the table, while a
 * prediction only adds lines. Printing and copying take the memo's lines as they stand, so they
 * include the predictions added since the last refit.
 */
#include "calc/stats_window.h"

#include <string_view>

#include "calc/comparison_window.h"
#include "calc/diagnostic_window.h"
#include "data/number_text.h"
#include "print/print_listing.h"
#include "stats/texte_statistiques.h"
#include "ui/scope_exit.h"

namespace {

// The cells of a line of the table: its texts apart from the blanks that align them. Columns
// are at least two blanks apart, and a label is followed by blanks and ": ".
std::string CellulesTabulees(std::string_view ligne) {
  // For example, "  Y moyen   : 12,5    3" gives "Y moyen", tab, "12,5", tab, "3": one blank stays
  // inside a cell, the blanks with the colon make one tab, and four blanks make another. A blank
  // line gives an empty text.
  constexpr auto npos = std::string_view::npos;
  std::string cellules;
  std::size_t mot = ligne.find_first_not_of(' ');
  while (mot != npos) {
    const std::size_t blancs = ligne.find(' ', mot);
    cellules += ligne.substr(mot, blancs - mot);
    // After the last word blancs is npos; this search then gives npos too, which ends the loop
    // without a trailing tab.
    const std::size_t suite = ligne.find_first_not_of(' ', blancs);
    if (suite == npos) break;
    // Tested before the width of the gap, so that a single blank before the colon still separates
    // the label from its value. A colon attached to a word stays part of that word.
    if (ligne.substr(suite, 2) == ": ") {
      cellules += '\t';
      // When nothing follows the colon, mot becomes npos and the tab just added leaves an empty
      // last cell.
      mot = ligne.find_first_not_of(' ', suite + 1);
    } else {
      cellules += suite - blancs >= 2 ? '\t' : ' ';
      mot = suite;
    }
  }
  return cellules;
}

}  // namespace

namespace {

// The tenth edit ends at 8 + 9 * 90 + 26 + 60 = 904, short of PRÉVOIR at 917; a larger count or
// step would run into the button.
constexpr int kValeursMax = 10;
const std::string kCalculDiagnostic = " Diagnostic des résidus...";
const std::string kCalculComparaison = " Comparaison des ajustements...";
// A label and its edit take this much of the prediction's row: ten of them leave room for
// PRÉVOIR, and an edit shows a value of ten characters whole.
constexpr int kLargeurLibelleX = 26, kLargeurEditX = 60, kPasX = 90;

// j counts from 0 and the names from 1: j = 2 gives "X3". A polynomial has one variable, so its
// name carries no number.
std::string NomValeur(const TStatistiques& statistiques, int j) {
  return statistiques.Kind == rkPolynomial ? "X" : "X" + IntegerText(j + 1);
}

}  // namespace

TFStatistiques::TFStatistiques() {
  SetCaption("Statistiques de l'ajustement");
  SetClientSize(1000, 671);
  SetFont(ui::Font::Points("Tahoma", 8));
  // The memo holds the widest line of the table, that of the printed listing (87 characters
  // of Courier New at 9 points), beside its vertical scroll bar.
  ui::LayOut({
      {MemStats, "", {8, 8, 984, 570}},
      {BtPrevoir,
       "PRÉVOIR",
       {917, 587, 75, 25},
       "Y prévu de l'ajustement demandé et ses intervalles"},
      {BtImprim, "IMPRIMER", {8, 619, 75, 25}},
      {BtCopier, "COPIER", {91, 619, 75, 25}},
      {BtDiagnostic,
       "DIAGNOSTIC",
       {174, 619, 85, 25},
       "Résidus, leviers, distances de Cook, normalité, colinéarité"},
      {BtComparer,
       "COMPARER",
       {267, 619, 85, 25},
       "Chaque degré, ou le meilleur sous-ensemble de variables de chaque taille"},
      {CbSansConstante,
       "Sans constante",
       {872, 621, 120, 21},
       "L'ajustement demandé sans B0, passant par l'origine"},
  });
  // All ten pairs are made here and Montre shows those the fit needs. Each control is held by
  // pointer, so it keeps its address while the vectors grow.
  for (int j = 0; j < kValeursMax; ++j) {
    LbX.push_back(std::make_unique<ui::Label>(*this, "LbX" + IntegerText(j + 1)));
    EdX.push_back(std::make_unique<ui::Edit>(*this, "EdX" + IntegerText(j + 1)));
    LbX.back()->SetCaption("X" + IntegerText(j + 1) + " =");
    LbX.back()->SetBounds(8 + j * kPasX, 591, kLargeurLibelleX, 17);
    EdX.back()->SetBounds(8 + j * kPasX + kLargeurLibelleX, 589, kLargeurEditX, 21);
    for (ui::Control* control :
         {static_cast<ui::Control*>(LbX.back().get()), static_cast<ui::Control*>(EdX.back().get())})
      control->SetAnchors({.left = true, .top = false, .right = false, .bottom = true});
    EdX.back()->OnKeyDown = [this](int key) {
      if (key == ui::kEnterKey) BtPrevoirClick();
    };
  }
  // Read as the window is: the values, PRÉVOIR after them, then the buttons below.
  int ordre = EdX.back()->TabOrder();
  for (ui::Control* bouton : std::initializer_list<ui::Control*>{
           &BtPrevoir, &BtImprim, &BtCopier, &BtDiagnostic, &BtComparer, &CbSansConstante})
    bouton->SetTabOrder(++ordre);
  PrepareTableau(MemStats, "Tableau des statistiques");
  BtPrevoir.SetAnchors({.left = false, .top = false, .right = true, .bottom = true});
  BtPrevoir.OnClick = [this] { BtPrevoirClick(); };
  BtImprim.SetAnchors({.left = true, .top = false, .right = false, .bottom = true});
  BtImprim.OnClick = [this] { BtImprimClick(); };
  BtCopier.SetAnchors({.left = true, .top = false, .right = false, .bottom = true});
  BtCopier.SetHint("Copier le tableau, colonnes séparées par des tabulations");
  BtCopier.OnClick = [this] { BtCopierClick(); };
  CbSansConstante.SetAnchors({.left = false, .top = false, .right = true, .bottom = true});
  CbSansConstante.OnClick = [this] { CbSansConstanteClick(); };
  for (ui::Button* bouton : {&BtDiagnostic, &BtComparer})
    bouton->SetAnchors({.left = true, .top = false, .right = false, .bottom = true});
  BtDiagnostic.OnClick = [this] { BtDiagnosticClick(); };
  BtComparer.OnClick = [this] { BtComparerClick(); };
  StbStats.SetBounds(0, 652, 1000, 19);
  StbStats.SetAnchors({.left = true, .top = false, .right = true, .bottom = true});
  SetShortcut(ui::Ctrl('C'), [this] { BtCopierClick(); });
  SetShortcut(ui::kEscapeKey, [this] { Close(); });
}

// Everything is set before ShowModal, since the handlers read these members while the window is
// open. A null donnees hides the three controls that need the data set.
void TFStatistiques::Montre(const std::string& titre, const TStatistiques& statistiques,
                            const TSeriesData* donnees, const std::string& nom) {
  titre_ = titre;
  statistiques_ = statistiques;
  donnees_ = donnees;
  nom_ = nom;
  BtDiagnostic.SetVisible(donnees != nullptr);
  BtComparer.SetVisible(donnees != nullptr);
  CbSansConstante.SetVisible(donnees != nullptr);
  CbSansConstante.SetChecked(statistiques.Demande.SansConstante);
  MemStats.SetLines(TextList(TexteStatistiques(statistiques)));
  // This count must not exceed kValeursMax: BtPrevoirClick uses it to index EdX.
  const int valeurs = ValeursDePrevision(statistiques);
  for (int j = 0; j < kValeursMax; ++j) {
    LbX[j]->SetCaption(NomValeur(statistiques, j) + " =");
    LbX[j]->SetVisible(j < valeurs);
    EdX[j]->SetVisible(j < valeurs);
  }
  // A polynomial's one value has the room of all.
  if (valeurs == 1) EdX[0]->SetBounds(8 + kLargeurLibelleX, 589, 160, 21);
  SetFocus(BtImprim);
  ShowModal();
}

// Needs donnees_, which holds because Montre hides the box without a data set.
void TFStatistiques::CbSansConstanteClick() {
  const bool sansConstante = CbSansConstante.Checked();
  // Runs on leaving by any path. When the refit throws, statistiques_ still holds the former fit,
  // so the box is put back to agree with the table; after a successful refit the two agree and
  // nothing changes.
  const ui::ScopeExit retablit([&] {
    if (statistiques_.Demande.SansConstante != sansConstante)
      CbSansConstante.SetChecked(!sansConstante);
  });
  statistiques_ = RefaitDemande(*donnees_, statistiques_, sansConstante);
  // Replaces all the lines, which drops predictions made with the former fit.
  MemStats.SetLines(TextList(TexteStatistiques(statistiques_)));
}

void TFStatistiques::BtPrevoirClick() {
  std::vector<double> x;
  for (int j = 0; j < ValeursDePrevision(statistiques_); ++j)
    x.push_back(ReadNumber(EdX[j]->Text()));
  // The line count before the addition marks where the new lines begin. The values are already
  // read by now, so an entry that throws leaves the table as it was.
  const std::size_t debut = MemStats.Lines().size();
  for (const std::string& ligne : TextePrevision(statistiques_, Prevoit(statistiques_, x)))
    MemStats.AddLine(ligne);
  MemStats.ScrollToLine(debut);
}

void TFStatistiques::BtDiagnosticClick() {
  if (donnees_ == nullptr) return;
  // Filled by reference inside Work and read just after it, so Work must have run the function to
  // its end. rapport stays empty unless DemandeDiffere is set, and the diagnostic window receives
  // it in that state.
  std::optional<TDiagnostics> diagnostics, rapport;
  App().Work(StbStats, [&](ui::WorkProgress& progress) {
    progress.Set(kCalculDiagnostic);
    diagnostics = CalculDiagnostics(*donnees_, statistiques_);
    if (statistiques_.DemandeDiffere) rapport = CalculDiagnostics(*donnees_, statistiques_, true);
  });
  ui::MakeForm<TFDiagnostic>()->Montre(nom_, *diagnostics, statistiques_.Kind, rapport);
}

// The comparison keeps the current fit's choice about the constant, so after a refit it follows
// the box.
void TFStatistiques::BtComparerClick() {
  if (donnees_ == nullptr) return;
  std::optional<TComparaison> comparaison;
  App().Work(StbStats, [&](ui::WorkProgress& progress) {
    progress.Set(kCalculComparaison);
    comparaison = CalculComparaison(*donnees_, DegreComparaison(statistiques_),
                                    statistiques_.Demande.SansConstante);
  });
  ui::MakeForm<TFComparaison>()->Montre(*comparaison);
}

void TFStatistiques::BtImprimClick() {
  PrintListing(App(), titre_, kTitreStatistiques, titre_, MemStats.Lines());
}

// The fixed-pitch font and the absence of wrapping keep the columns aligned, as the lines are
// aligned with blanks alone.
void PrepareTableau(ui::Memo& memo, const std::string& description) {
  memo.SetDescription(description);
  memo.SetFont(ui::Font::Points("Courier New", 9));
  memo.SetWordWrap(false);
  memo.SetAnchors({.left = true, .top = true, .right = true, .bottom = true});
}

// Every line ends with "\n", the last included.
std::string TexteTabule(const LineSource& lignes) {
  std::string texte;
  lignes.Read(0, lignes.size(),
              [&texte](std::string_view ligne) { texte += CellulesTabulees(ligne) + "\n"; });
  return texte;
}

void TFStatistiques::BtCopierClick() {
  ui::CopyToClipboard(TexteTabule(MemStats.Lines()));
  // Set after the copy, so a copy that throws does not announce success.
  StbStats.SetSimpleText("Table copiée");
}
