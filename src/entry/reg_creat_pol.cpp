/*
 * Collects a data set in memory, saves it, then hands it to the calculation window. Opening resets
 * everything; leaving the series count field fixes the size of the set, and each recorded series
 * then adds to Saisie and to the memo until NumSerie passes SeriesCount. That shows the save
 * panel, and a completed save shows the button that starts the calculation. LignesSeriesMemo ties
 * the memo to the series, so that their lines can be removed or saved apart from the title lines.
 */
#include "entry/reg_creat_pol.h"

#include <algorithm>

#include "data/errors.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "data/transaction.h"

namespace {

const std::string kInviteOuverture =
    " Donner un TITRE puis le NOMBRE de SERIES et rentrer les DONNEES X puis Y et ENREGISTRER";
const std::string kSuffixeLegende = "     REGRESSION POLYNOMIALE";

}  // namespace

TFRegCreatPol::TFRegCreatPol(TFCalculPoly& calcul) : Calcul(calcul) {
  SetCaption("FRegCreatPol -  REGRESSION  POLYNOMIALE   CREATION DONNEES");
  SetClientSize(528, 516);
  SetFont(ui::Font::Points("Tahoma", 8));

  ui::LayOut({
      {LaTitre, " TITRE", {9, 12}},
      {EdTitReg, "", {68, 8, 297, 21}},
      {LaEquation, "Y = B0 + B1 x X1 + B2 x X^2 + ... +  Bn-1 x X^n-1", {102, 38}},
      {Label7, "  Nbr de Séries de Données :   ", {9, 68}},
      {EdNbSeries, "", {176, 64, 49, 21}},
      {LaDegre, " Degré max. du polynome", {240, 68}},
      {EdDeg, "", {404, 64, 41, 21}},
      {LaTitDon,
       " E ntrer les DONNEES  :          X                                       Y   ",
       {9, 104}},
      {Label9, "  Série N°", {9, 128}},
      {EdN, "   1", {68, 124, 41, 21}},
      {EdX, "", {115, 124, 90, 21}, "... Enter"},
      {EdY, "", {240, 124, 90, 21}, "...Enter et enreg./modif"},
      {BtEnregSerie, " ENREGISTRER", {110, 156, 100, 25}, "Enregistrer données"},
      {Label10, "OU", {219, 162}},
      {BtCorriger, "CORRIGER", {240, 156, 90, 25}, " Corriger"},
      {PanSauvecr, "", {8, 194, 512, 66}, "", false},
      {Label3, " Sauvegarde des DONNEES  dans un  fichier  (donner le NOM du fichier)", {8, 8}},
      {Label11, " Nom du Fichier ", {8, 38}},
      {EdNomFcr, kDefaultBaseName, {96, 34, 161, 21}, "Donner un NOM puis Enter"},
      {BtSauveDon, " Enregistrer", {270, 32, 95, 25}},
      {BtNouvSeries, "Créer Nouv.Série", {8, 268, 113, 25}, "Initialisation-RAZ", false},
      {BtExecCalcul, "EXECUTER CALCUL", {395, 268, 125, 25}, "", false},
  });
  MemCreat.SetBounds(8, 300, 512, 190);
  MemCreat.SetFont(ui::Font::Points("Courier New", 9));
  MemCreat.SetWordWrap(false);
  StbCreat.SetBounds(0, 497, 528, 19);

  ui::TabOrder({EdTitReg, EdNbSeries, EdDeg, EdN, EdX, EdY, BtEnregSerie, BtCorriger, PanSauvecr,
                BtNouvSeries, BtExecCalcul, MemCreat});
  // These two controls are children of PanSauvecr, so they get an order of their own.
  ui::TabOrder({EdNomFcr, BtSauveDon});

  // Opening initialises the window; a box closing over it must not do so again.
  OnShow = [this] { FormActivate(); };
  OnClose = [this] { FormClose(); };
  // The question is put only when unsaved values exist; otherwise the window closes at once.
  OnCloseQuery = [this] {
    return !SeriesNonSauvees() || ui::Confirm(ui::kAbandonnerModifications);
  };
  SetShortcut(ui::kEscapeKey, [this] { CloseByUser(); });
  // The handlers call virtual methods through this, so a derived window's overrides run without
  // being wired again.
  EdTitReg.OnExit = [this] { EdTitRegExit(); };
  EdNbSeries.OnExit = [this] { EdNbSeriesExit(); };
  EdX.OnKeyDown = [this](int key) { EdXKeyDown(key); };
  EdY.OnKeyDown = [this](int key) { EdYKeyDown(key); };
  BtEnregSerie.OnClick = [this] { BtEnregSerieClick(); };
  BtCorriger.OnExit = [this] { BtCorrigerExit(); };
  EdNomFcr.OnKeyDown = [this](int key) { EdNomFcrKeyDown(key); };
  BtSauveDon.OnClick = [this] { BtSauveDonClick(); };
  BtNouvSeries.OnClick = [this] { BtNouvSeriesClick(); };
  BtExecCalcul.OnClick = [this] { BtExecCalculClick(); };
}

void TFRegCreatPol::FormActivate() { Ouverture(rkPolynomial); }

void TFRegCreatPol::Ouverture(RegressionKind kind) {
  // Kept so that each reset can build the title bar from the bare caption. FormClose puts it back,
  // or the next opening would save a caption that already carries the suffix.
  LegendeFenetre = Caption();
  Saisie = TSaisie();
  Saisie.Famille.Kind = Saisie.Donnees.Kind = kind;
  // Hidden here and not in OublieSeries: once a data set has been completed, the button stays
  // available through later resets.
  BtNouvSeries.Hide();
  // Virtual: the derived window runs its own reset here. Saisie must already be fresh, as the
  // reset works on it.
  BtNouvSeriesClick();
}

void TFRegCreatPol::BtNouvSeriesClick() {
  RemiseAZero(kInviteOuverture);
  LaEquation.SetCaption("Y = B0 + B1 x X1 + B2 x X^2 + ... +  Bn-1 x X^n-1");
  LaTitDon.SetCaption(" Entrer les DONNEES  :          X                                       Y");
  LaDegre.SetCaption(" Degré max. du polynome ");
  SetCaption(LegendeFenetre + kSuffixeLegende);
}

void TFRegCreatPol::RemiseAZero(const std::string& invite) {
  // Must come before MemCreat.Clear(): it erases memo lines by their recorded positions, which
  // would no longer exist in an emptied memo.
  OublieSeries();
  EdTitReg.Clear();
  EdNbSeries.Clear();
  MemCreat.Clear();
  StbCreat.SetSimpleText(invite);
  EdTitReg.SetFocus();
}

void TFRegCreatPol::OublieSeries() {
  Saisie.Donnees.Values.clear();
  Sauvee = false;
  Saisie.Rapport.clear();
  if (!LignesSeriesMemo.empty()) {
    std::vector<std::string> lines = MemCreat.Lines().ToVector();
    // Positions were recorded in increasing order and are erased from the last to the first, so
    // those still to come stay valid. With 3, 4 and 5, erasing 3 first would shift the other two
    // lines down.
    for (auto line = LignesSeriesMemo.rbegin(); line != LignesSeriesMemo.rend(); ++line)
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*line));
    LignesSeriesMemo.clear();
    MemCreat.SetLines(TextList(lines));
  }
  NumSerie = 1;
  // Hidden until the new data set is complete.
  PanSauvecr.Hide();
  BtExecCalcul.Hide();
}

void TFRegCreatPol::EdTitRegExit() { PrendTitre(rkPolynomial); }

// Adds three memo lines each time it runs. They are not recorded in LignesSeriesMemo, so they
// survive RecommenceSeries and stay out of the saved series lines.
void TFRegCreatPol::PrendTitre(RegressionKind kind) {
  TitreSaisi = TitleInCapitals(EdTitReg.Text());
  EdTitReg.SetText(TitreSaisi);
  MemCreat.AddLine(TitreSaisi);
  MemCreat.AddLine(DisplayHeader(kind, {}).back());
  MemCreat.AddLine("   ");
}

// A text that is not an integer, or too small a number, throws before anything is changed. An
// accepted number starts the entry again: leaving this field a second time drops the series
// already recorded.
void TFRegCreatPol::EdNbSeriesExit() {
  const std::int32_t nombre = ReadInteger(EdNbSeries.Text());
  if (nombre < MinimumSeriesCount(rkPolynomial, kPolynomialVariableCount))
    Refuse(TooFewSeriesMessage(rkPolynomial));
  Saisie.Donnees.SeriesCount = nombre;
  Saisie.Donnees.VariableCount = kPolynomialVariableCount;
  // The degree the calculation window will offer: two fewer than the series, 9 at most.
  EdDeg.SetText(IntegerText(std::min(kPolynomialVariableCount - 2, nombre - 2)));
  EdX.SetFocus();
  RecommenceSeries();
  StbCreat.SetSimpleText(" Rentrer X puis Y et \"Enregistrer ou Corriger\",  n fois");
}

void TFRegCreatPol::RecommenceSeries() {
  OublieSeries();
  EdN.SetText("1");
}

void TFRegCreatPol::EdXKeyDown(int key) {
  if (key == ui::kEnterKey) EdY.SetFocus();
}

void TFRegCreatPol::EdYKeyDown(int key) {
  if (key == ui::kEnterKey) BtEnregSerie.SetFocus();
}

void TFRegCreatPol::EdNomFcrKeyDown(int key) {
  if (key == ui::kEnterKey) BtSauveDon.SetFocus();
}

void TFRegCreatPol::BtCorrigerExit() {
  EdX.SetFocus();
  StbCreat.SetSimpleText(" CORRIGER la/les VALEUR(S) et continuer");
}

// With 3 series, the first two clicks return early with EdN at 2 and then 3. The third takes
// NumSerie to 4 and falls through to the save panel; a further click stores nothing and only shows
// the panel again.
void TFRegCreatPol::BtEnregSerieClick() {
  ExigeNombreDeSeries("Donner d'abord le NOMBRE de SERIES");
  if (NumSerie <= Saisie.Donnees.SeriesCount) {
    TexteX = EdX.Text();
    TexteY = EdY.Text();
    // Built before anything is stored, so a failure here leaves the values, the memo and NumSerie
    // as they were.
    const PolynomialSeries series = BuildPolynomialSeries(NumSerie, TexteX, TexteY);
    for (const std::string& value : series.Values) Saisie.Donnees.Values.push_back(value);
    AjouteLigneSerie(series.Line);
    ++NumSerie;
    if (NumSerie <= Saisie.Donnees.SeriesCount) {
      EdX.SetFocus();
      EdN.SetText(IntegerText(NumSerie));
      return;
    }
  }
  ToutEntre("  ENREGISTRER les données puis EXECUTER ou sortir pour corriger");
}

void TFRegCreatPol::ExigeNombreDeSeries(const std::string& message) {
  if (Saisie.Donnees.SeriesCount <= 0) Refuse(message);
}

void TFRegCreatPol::AjouteLigneSerie(const std::string& line) {
  // The size before the line is added is the index the line will get. Title lines can be added
  // between series, so the position cannot be worked out from NumSerie.
  LignesSeriesMemo.push_back(MemCreat.Lines().size());
  MemCreat.AddLine(line);
  Saisie.Rapport.push_back(line);
}

void TFRegCreatPol::ToutEntre(const std::string& invite) {
  PanSauvecr.Show();
  EdNomFcr.SetFocus();
  BtNouvSeries.Show();
  StbCreat.SetSimpleText(invite);
}

void TFRegCreatPol::BtSauveDonClick() {
  // Set before the check and the file name, which both work from the family. If the user declines
  // to overwrite, the name stays in Saisie but nothing is written.
  Saisie.Famille.BaseName = Trimmed(EdNomFcr.Text());
  CheckFamilyName(Saisie.Famille);
  const std::string fichier = Saisie.Famille.FileName(FileRole::Data);
  if (FileExists(fichier) &&
      !ui::Confirm("Le fichier " + fichier + " existe déjà.\r\nVoulez vous l'ECRASER ? (O/N)",
                   ui::BoxIcon::Information)) {
    EdNomFcr.SetFocus();
    return;
  }
  EnregistrerFichiers();
  StbCreat.SetSimpleText("Série enregistrée");
  // Shown only after the save has returned, because the calculation window is opened on the family
  // just named.
  BtExecCalcul.Show();
  BtExecCalcul.SetFocus();
}

void TFRegCreatPol::EnregistrerFichiers() {
  // Saving again puts the display header in front of the series lines only once.
  Saisie.Rapport.clear();
  // The lines are taken from the memo again through their recorded positions, which leaves the
  // title lines out.
  for (std::size_t line : LignesSeriesMemo) Saisie.Rapport.push_back(MemCreat.Lines()[line]);
  Saisie.Donnees.Title = TitreSaisi;
  SaveNewDataSet(Saisie.Donnees, Saisie.Rapport, Saisie.Famille.BaseName, Calcul.EdTitre.Text());
  // Reached only if the save did not throw; after a failed save, closing still asks before the
  // values are given up.
  Sauvee = true;
}

void TFRegCreatPol::BtExecCalculClick() {
  StbCreat.SetSimpleText("   ");
  RemetAuCalcul();
}

void TFRegCreatPol::RemetAuCalcul() { Calcul.OuvreAvecDonnees(*this, Saisie.Famille, TitreSaisi); }

// Empties the fields that RemiseAZero leaves alone; the title, the series count and the memo are
// cleared at the next opening.
void TFRegCreatPol::FormClose() {
  SetCaption(LegendeFenetre);
  BtExecCalcul.Hide();
  EdDeg.Clear();
  EdN.SetText("1");
  EdX.Clear();
  EdY.Clear();
}

// The exception keeps callers from going on with a refused value, so any focus change must be made
// before the call.
void TFRegCreatPol::Refuse(const std::string& message) {
  ui::ErrorBox(message);
  throw EAnnuler();
}
