#pragma once

#include "calc/regres_poly.h"

// The multiple regression calculation window: the polynomial window with the multiple
// files, texts and report head, the degree box holding the number of independent
// variables, and no graph.
class TFCalculMultiple : public TFCalculPoly {
 public:
  TFCalculMultiple();

  void FormActivate() override;
  void FlbListDonClick() override;
  void CalculRegression() override;
  void ChargeDonnees() override;
  void OuvreAvecDonnees(ui::Form& saisie, const TFamily& famille,
                        const std::string& titre) override;

 protected:
  std::int32_t DegreSansLimite() const override { return Donnees().VariableCount - 1; }
};
