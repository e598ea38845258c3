/*
 * Lets the user pick a data set and hands its coefficients to the graph window, which the
 * constructor and destructor link to this one and unlink; the graph button loads the coefficients
 * first, then asks for the drawing.
 */
#include "graph/reg_graphe_poly.h"

TFGraphPoly::TFGraphPoly(TFAffGraph& affGraph) : affGraph_(affGraph) {
  SetPosition(401, 198);
  SetCaption("FGraphPoly - GRAPHE DE LA REGRESSION POLYNOME  Y= F(X)");
  BtCalcul.Hide();
  BtCalBrut.Hide();
  AffGraph = &affGraph;
  affGraph.FGraphPoly = this;
}

TFGraphPoly::~TFGraphPoly() {
  // Another window may have taken the link since, and its pointer must stay.
  if (affGraph_.FGraphPoly == this) affGraph_.FGraphPoly = nullptr;
}

void TFGraphPoly::FormActivate() {
  BtChargeDon.SetFocus();
  SetPrompt("  Charger les Données et Sélectionner un fichier ");
}

void TFGraphPoly::BtChargeDonClick() {
  FlbListDon.Show();
  FlbListDon.Refresh();
  BtGraphe.Show();
}

void TFGraphPoly::FlbListDonClick() {
  TFCalculPoly::FlbListDonClick();
  BtModDeg.Hide();
  SetPrompt("   ");
  // Here GRAPHE draws the data file's saved calculation, not a report of this window.
  BtGraphe.Show();
  BtGraphe.SetFocus();
}

void TFGraphPoly::BtGrapheClick() {
  ChargeCoefficients();
  AffGraph->AfficheGraphe(false);
}
