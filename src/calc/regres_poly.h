#pragma once

#include <optional>
#include <string>

#include "data/errors.h"
#include "ui/ui.h"
#include "workspace/workspace.h"

// The graph display window, as the GRAPHE buttons see it; it is built in the graph room.
class TAffichageGraphe {
 public:
  // Shows the graph of the calculation window (depuisCalcul) or of the graph data window:
  // their data points, coefficient list and title.
  virtual void AfficheGraphe(bool depuisCalcul) = 0;

 protected:
  ~TAffichageGraphe() = default;
};

// The polynomial calculation window: chooses a data file or receives a data set just
// entered, runs brute or optimised calculations on it, shows and prints the report.
class TFCalculPoly : public ui::Form {
 public:
  TFCalculPoly() : TFCalculPoly(rkPolynomial) {}

  // The data set, its report, coefficients, engine state and statistics, as the window's
  // workspace holds them. A chosen data file's family stays locked until another is chosen
  // or the window closes.
  const TSeriesData& Donnees() const { return Espace.Donnees(); }
  const TRapport& Rapport() const { return Espace.Rapport(); }
  const TCoefVector& Coefficients() const { return Espace.Coefficients(); }
  TEtatCalcul& Etat() { return Espace.Etat(); }
  const std::string& BaseName() const { return Espace.Family().BaseName; }
  // The statistics of the last calculation on the data set shown; none before.
  const std::optional<TStatistiques>& Statistiques() const { return Espace.Statistiques(); }
  std::string ExtAffichage() const { return DisplayExtension(Kind()); }
  bool DepuisFichier = false;
  // The entry window that handed its data set over; hidden and closed on activation.
  ui::Form* FenetreSaisie = nullptr;
  // The graph display window, while it exists.
  TAffichageGraphe* AffGraph = nullptr;

  ui::Label LaTitre{*this, "LaTitre"};
  ui::Edit EdTitre{*this, "EdTitre"};
  ui::Label LbnomF{*this, "LbnomF"};
  ui::Edit EdNomFic{*this, "EdNomFic"};
  ui::Label Label2{*this, "Label2"};
  ui::Label Label7{*this, "Label7"};
  ui::Edit EdNbS{*this, "EdNbS"};
  ui::Label LaDegre{*this, "LaDegre"};
  ui::Edit EdDegre{*this, "EdDegre"};
  ui::Button BtModDeg{*this, "BtModDeg"};
  ui::Button BtCalcul{*this, "BtCalcul"};
  ui::Button BtCalBrut{*this, "BtCalBrut"};
  ui::Button BtImprim{*this, "BtImprim"};
  ui::Button BtChargeDon{*this, "BtChargeDon"};
  ui::Button BtGraphe{*this, "BtGraphe"};
  ui::Button BtStats{*this, "BtStats"};
  ui::FileListBox FlbListDon{*this, "FlbListDon"};
  ui::Panel PanTest{*this, "PanTest"};
  ui::Label Label4{PanTest, "Label4"};
  ui::Label Label5{PanTest, "Label5"};
  ui::Edit EdF1{PanTest, "EdF1"};
  ui::Label Label6{PanTest, "Label6"};
  ui::Edit EdF2{PanTest, "EdF2"};
  ui::Button BtTest{PanTest, "BtTest"};
  ui::Label Label1{PanTest, "Label1"};
  ui::Memo MemDon{*this, "MemDon"};
  ui::StatusBar StBFDon{*this, "StBFDon"};

  virtual void FormActivate();
  virtual void FlbListDonClick();
  virtual void BtChargeDonClick();
  virtual void BtGrapheClick();
  virtual void CalculRegression();
  virtual void ChargeDonnees();

  void FormClose();
  void BtModDegClick();
  void BtCalBrutClick();
  void BtCalculClick();
  void BtTestClick();
  void BtImprimClick();
  void BtStatsClick();

  // Shows the window modally on the data set of the family the entry or import window saisie
  // has just saved, under the title typed there.
  virtual void OuvreAvecDonnees(ui::Form& saisie, const TFamily& famille, const std::string& titre);
  // Reads the coefficient file of BaseName back; tells the user and raises EAnnuler when
  // there is none.
  void ChargeCoefficients();

  void SetPrompt(const std::string& text) { StBFDon.SetSimpleText(text); }
  void AfficheRapport();

 protected:
  explicit TFCalculPoly(RegressionKind kind);
  RegressionKind Kind() const { return Espace.Family().Kind; }
  // The degree that sets no limit: every design variable may enter the brute analysis. The
  // polynomial box shows 9 for it, the multiple one the number of independent variables.
  virtual std::int32_t DegreSansLimite() const { return Donnees().VariableCount - 2; }
  // The part of activation both kinds share.
  void ActiveSelonOrigine();
  // What both kinds do with a data set just entered before showing it.
  void MontreDonneesSaisies(ui::Form& saisie, const TFamily& famille, const std::string& titre);

 private:
  // A calculation needs a data set; says so when there is none.
  bool DonneesChargees();
  // The degree box shows the highest degree the data set allows: the one without limit, or
  // fewer when the series cannot fit it (two more series than the degree).
  void MontreDegre();
  // The degree shown becomes the limit of the next brute analysis: the one Modifier Degré
  // set, none for the degree without limit, else the one typed, as Modifier Degré takes it.
  // False, with Modifier Degré's message, when it is refused.
  bool PrendDegre();
  // Modifier Degré's refusal of a degree of 10 or more.
  void RefuseDegre();
  // The buttons that belong to a report start hidden with each data set.
  void CacheBoutonsRapport();
  // Runs the calculation on the worker and keeps what it appended, also when it fails. Returns
  // why the statistics could not be made, empty when they were.
  std::string CalculeEtRetient();
  // The report's sums can fail where the accurate requested fit needs none of them: it stays
  // to be seen in STATISTIQUES, and the calculation's error is told as always.
  void CalculeFitDemande(const RegressionsError& error);
  // The statistics of the calculation just ended, and the warning they may call for; the
  // reason they could not be calculated when there are none.
  void MontreStatistiques(const std::string& nonCalculables);
  void OublieStatistiques();

  TWorkspace Espace;
};

inline const std::string kEtapeStatistiques = " Calcul des statistiques...";
inline const std::string kMessageAucuneDonnee =
    " Aucune donnée à traiter.\r\nCharger un fichier données avec \" Chargement des Données \"";
