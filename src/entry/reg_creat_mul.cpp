/*
 * Takes the counts through BtOKClick, then stores the data set one value per click of
 * BtEnregSerie. IndiceVariable tells whether the next value is an X or the Y, and the Y closes the
 * series, adds its line to the memo and moves NumSerie on. Saving, closing and the handover to the
 * calculation stay with the base class.
 */
#include "entry/reg_creat_mul.h"

#include "data/number_text.h"

namespace {

const std::string kInviteOuverture =
    " Donner un TITRE,le NOMBRE de SERIES et de VAR.INDEPENTANTES puis OK";
constexpr std::size_t kLargeurColonne = 10;

}  // namespace

TFRegCreatMul::TFRegCreatMul(TFCalculMultiple& calcul) : TFRegCreatPol(calcul) {
  SetCaption("FRegCreatM - REGRESSION MUTIPLE     CREATION DONNEES");
  ui::LayOut({
      {LaEquation, "Y = B0 + B1 x X1 + B2 x X2 + ... +  Bn-1 x Xn-1"},
      {LaTitDon, " Entrer les DONNEES  :  N° Var.Indépend.               X  ou  Y"},
      {LaDegre, "Nbre de var. indépendantes  X :"},
      {BtOK, " O K", {455, 62, 49, 25}},
  });
  Label10.Hide();
  BtCorriger.Hide();
  ui::TabOrder({EdTitReg, EdNbSeries, EdDeg, BtOK, EdN, EdX, EdY, BtEnregSerie, BtCorriger,
                PanSauvecr, BtNouvSeries, BtExecCalcul, MemCreat});

  // The base handler would apply the polynomial minimum and overwrite VariableCount; here both
  // counts are checked together in BtOKClick.
  EdNbSeries.OnExit = nullptr;
  BtOK.OnClick = [this] { BtOKClick(); };
}

void TFRegCreatMul::FormActivate() { Ouverture(rkMultiple); }

// The base version is not called, as it would put the polynomial captions back.
void TFRegCreatMul::BtNouvSeriesClick() {
  RemiseAZero(kInviteOuverture);
  IndiceVariable = 1;
  BtOK.Show();
}

void TFRegCreatMul::EdTitRegExit() {
  PrendTitre(rkMultiple);
  BtOK.Show();
}

void TFRegCreatMul::BtOKClick() {
  const std::int32_t series = ReadInteger(EdNbSeries.Text());
  const std::int32_t variables = ReadInteger(EdDeg.Text());
  // VariableCount includes Y, so 3 independent variables are checked and stored as 4; the message
  // takes the 1 off again.
  if (!IsVariableCountInRange(variables + 1)) {
    EdDeg.SetFocus();
    Refuse("Le nbre de VAR. INDEPENDANTES doit être compris entre " +
           IntegerText(kMinVariableCount - 1) + " et " + IntegerText(kMaxVariableCount - 1));
  }
  if (series < MinimumSeriesCount(rkMultiple, variables + 1)) {
    EdNbSeries.SetFocus();
    Refuse(TooFewSeriesMessage(rkMultiple));
  }
  Saisie.Donnees.SeriesCount = series;
  NbVariables = variables;
  Saisie.Donnees.VariableCount = variables + 1;
  // Values is one flat list cut by VariableCount, so values typed under the earlier counts cannot
  // be kept.
  RecommenceSeries();
  StbCreat.SetSimpleText(
      "  Rentrer Xi puis \"Enregistrer ou Corriger\" n fois, puis Enregistrer Y");
  EdX.SetText("   X1");
  IndiceVariable = 1;
  EdY.SetFocus();
  BtOK.Hide();
  TitreSaisi = TitleInCapitals(EdTitReg.Text());
}

// With 2 independent variables a series takes three clicks: X1, X2, then Y. Only the Y of the last
// series takes NumSerie past SeriesCount and opens the save panel.
void TFRegCreatMul::BtEnregSerieClick() {
  ExigeNombreDeSeries("Donner d'abord le NOMBRE de SERIES et de VAR. INDEPENDANTES puis O K");
  if (NumSerie <= Saisie.Donnees.SeriesCount) {
    if (IndiceVariable <= NbVariables) {
      EnregistreX();
    } else {
      EnregistreY();
    }
  }
  if (NumSerie > Saisie.Donnees.SeriesCount) ToutEntre("  ENREGISTRER les données puis EXECUTER");
}

void TFRegCreatMul::EnregistreX() {
  TexteX = EdY.Text();
  Saisie.Donnees.Values.push_back(TexteX);
  ++IndiceVariable;
  EdX.SetText(IndiceVariable > NbVariables ? "     Y" : "   X" + IntegerText(IndiceVariable));
  EdY.SetFocus();
}

void TFRegCreatMul::EnregistreY() {
  TexteY = EdY.Text();
  Saisie.Donnees.Values.push_back(TexteY);
  // Y must already be in Values, since the line is built from its last VariableCount entries.
  AjouteLigneSerie(FormatSeriesLine(NumSerie, ValeursDerniereSerie(), kLargeurColonne));
  ++NumSerie;
  EdN.SetText(IntegerText(NumSerie));
  EdX.SetText("  X1");
  IndiceVariable = 1;
  EdY.SetFocus();
}

// With VariableCount 4 and 8 values held, this returns entries 4 to 7. At least VariableCount
// values must be held, or the unsigned subtraction wraps.
std::vector<std::string> TFRegCreatMul::ValeursDerniereSerie() const {
  const TextList& values = Saisie.Donnees.Values.Texts();
  std::vector<std::string> serie;
  for (std::size_t i = values.size() - Saisie.Donnees.VariableCount; i < values.size(); ++i)
    serie.emplace_back(values[i]);
  return serie;
}

void TFRegCreatMul::BtExecCalculClick() { RemetAuCalcul(); }
