#pragma once

#include "calc/regres_poly.h"

// The multiple regression calculation window: the polynomial window with the multiple
// files, texts and report head, the degree box holding the number of independent
// variables, and no graph.
class TFCalculMultiple : public TFCalculPoly {
 public:
  TFCalculMultiple();

  // The number of independent variables of a data set being entered.
  std::int32_t NbVariables = 0;

  void FormActivate() override;
  void FlbListDonClick() override;
  void CalculRegression() override;
  void ChargeDonnees() override;
  void OuvreAvecDonnees(const std::string& titre) override;

 protected:
  RegressionKind Kind() const override { return rkMultiple; }
};
