#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calc/regres_multip.h"
#include "entry/reg_creat_pol.h"

// The multiple regression data entry window: the polynomial entry window where a title, a
// number of series and a number n of independent variables are given, then X1 ... Xn and Y
// of each series are typed one at a time into EdY.
class TFRegCreatMul : public TFRegCreatPol {
 public:
  explicit TFRegCreatMul(TFCalculMultiple& calcul);

  ui::Button BtOK{*this, "BtOK"};

  void BtNouvSeriesClick() override;
  void FormActivate() override;
  void BtEnregSerieClick() override;
  void BtExecCalculClick() override;
  void EdTitRegExit() override;

  void BtOKClick();

 private:
  void EnregistreX();
  void EnregistreY();
  // The values of the series just completed, as typed.
  std::vector<std::string> ValeursDerniereSerie() const;

  // The number of independent variables of the data set.
  std::int32_t NbVariables = 0;
  // Which value is awaited next: 1 to n for X1 to Xn, n + 1 for Y.
  std::int32_t IndiceVariable = 1;
};
