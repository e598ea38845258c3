#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/regres_poly.h"
#include "data/series_data.h"
#include "ui/ui.h"

// A data set being entered: its family, the data, and the display lines of its series.
struct TSaisie {
  TFamily Famille;
  TSeriesData Donnees;
  TReportLines Rapport;
};

// The polynomial data entry window: a title, a number of series, then X and Y series by
// series. The data set is saved as a data file and a display file, and handed over to the
// calculation window of its kind with "EXECUTER CALCUL".
class TFRegCreatPol : public ui::Form {
 public:
  explicit TFRegCreatPol(TFCalculPoly& calcul);

  // The data set being entered, the display lines of its series, and the family it is saved
  // under.
  TSaisie Saisie;

  ui::Label LaEquation{*this, "LaEquation"};
  ui::Label LaTitre{*this, "LaTitre"};
  ui::Edit EdTitReg{*this, "EdTitReg"};
  ui::Label Label7{*this, "Label7"};
  ui::Edit EdNbSeries{*this, "EdNbSeries"};
  ui::Label LaDegre{*this, "LaDegre"};
  ui::Edit EdDeg{*this, "EdDeg"};
  ui::Label LaTitDon{*this, "LaTitDon"};
  ui::Label Label9{*this, "Label9"};
  ui::Edit EdN{*this, "EdN"};
  ui::Edit EdX{*this, "EdX"};
  ui::Edit EdY{*this, "EdY"};
  ui::Button BtEnregSerie{*this, "BtEnregSerie"};
  ui::Label Label10{*this, "Label10"};
  ui::Button BtCorriger{*this, "BtCorriger"};
  ui::Panel PanSauvecr{*this, "PanSauvecr"};
  ui::Label Label3{PanSauvecr, "Label3"};
  ui::Label Label11{PanSauvecr, "Label11"};
  ui::Edit EdNomFcr{PanSauvecr, "EdNomFcr"};
  ui::Button BtSauveDon{PanSauvecr, "BtSauveDon"};
  ui::Button BtNouvSeries{*this, "BtNouvSeries"};
  ui::Memo MemCreat{*this, "MemCreat"};
  ui::Button BtExecCalcul{*this, "BtExecCalcul"};
  ui::StatusBar StbCreat{*this, "StbCreat"};

  virtual void BtNouvSeriesClick();
  virtual void FormActivate();
  virtual void BtEnregSerieClick();
  virtual void BtSauveDonClick();
  virtual void BtExecCalculClick();
  virtual void EdTitRegExit();
  virtual void EnregistrerFichiers();

  void EdNbSeriesExit();
  void BtCorrigerExit();
  void EdXKeyDown(int key);
  void EdYKeyDown(int key);
  void EdNomFcrKeyDown(int key);
  void FormClose();

 protected:
  // Opening, for both kinds: a data set of this kind, then the reset.
  void Ouverture(RegressionKind kind);
  // What the reset does for both kinds.
  void RemiseAZero(const std::string& invite);
  // Takes the title typed, in capitals, and shows it over the column header in the memo.
  void PrendTitre(RegressionKind kind);
  // Starts the series again from the first one, forgetting those already entered.
  void RecommenceSeries();
  // Refuses " ENREGISTRER" while no number of series has been taken.
  void ExigeNombreDeSeries(const std::string& message);
  void AjouteLigneSerie(const std::string& line);
  // Every series is entered: the user is asked to save.
  void ToutEntre(const std::string& invite);
  // Shows the calculation window on the data set, which closes this window behind it.
  void RemetAuCalcul();
  // Shows the refusal in an error box and abandons the event.
  [[noreturn]] static void Refuse(const std::string& message);

  TFCalculPoly& Calcul;
  std::string TitreSaisi;
  std::string TexteX;
  std::string TexteY;
  std::int32_t NumSerie = 1;

 private:
  // Empties the values and the series lines; the save panel waits for the new ones.
  void OublieSeries();
  // Values were typed and not saved: closing asks before they are given up.
  bool SeriesNonSauvees() const { return !Saisie.Donnees.Values.empty() && !Sauvee; }
  // The values held are those of the files last saved; none are typed after a save.
  bool Sauvee = false;

  std::string LegendeFenetre;
  // Where the series lines stand in MemCreat, among the title lines.
  std::vector<std::size_t> LignesSeriesMemo;
};
