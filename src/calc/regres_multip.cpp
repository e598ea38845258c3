#include "calc/regres_multip.h"

#include "data/number_text.h"

TFCalculMultiple::TFCalculMultiple() : TFCalculPoly(rkMultiple) {
  SetCaption("FDonMultiple - R E G R E S S I O N   M U L T I P L E            ");
  SetClientSize(546, 614);
  SetFont(ui::Font::Points("MS Sans Serif", 8));
  // Labels size themselves to their captions, as they were designed to; the designed widths
  // (221, 151, 35, 71) are those of the captions in the designed font.
  ui::LayOut({
      {Label2, "Y = B0 + B1 x X1 + B2 x X2 + ... +  Bn-1 x Xn-1", {170, 31}},
      {LaDegre, "Nbre de var. indépendantes  X :"},
      {EdDegre, "", {405, EdDegre.Top()}},
      // Right of the degree box, which it would cover where it was designed.
      {BtModDeg, "", {460, BtModDeg.Top()}},
      {MemDon, "", {8, 272, 535, 325}},
      {Label1, "On préconise pour F des valeurs aux environs de 4."},
      {BtChargeDon, "", {386, BtChargeDon.Top()}},
      {FlbListDon, "", {387, FlbListDon.Top()}},
      {StBFDon, "", {0, 595, 546, 19}},
  });
  MemDon.SetAnchors({.left = true, .top = true, .right = true, .bottom = false});
  MemDon.SetLines({"N°Serie     X1..Xn var indépendantes          Y "});
  PanTest.SetHeight(100);
  BtGraphe.OnClick = nullptr;
}

// Unlike the base version, this leaves the F1 and F2 boxes as they are at each activation.
void TFCalculMultiple::FormActivate() { ActiveSelonOrigine(); }

void TFCalculMultiple::FlbListDonClick() {
  TFCalculPoly::FlbListDonClick();
  SetPrompt(" CHOISIR une méthode de calcul");
}

void TFCalculMultiple::ChargeDonnees() {
  TFCalculPoly::ChargeDonnees();
  BtGraphe.Hide();
}

void TFCalculMultiple::CalculRegression() {
  TFCalculPoly::CalculRegression();
  // The base version shows the graph button at its end, so it can only be hidden afterwards.
  BtGraphe.Hide();
}

void TFCalculMultiple::OuvreAvecDonnees(ui::Form& saisie, const TFamily& famille,
                                        const std::string& titre) {
  MontreDonneesSaisies(saisie, famille, titre);
  SetPrompt("   ");
  ShowModal();
}
