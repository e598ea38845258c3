#pragma once

// The entry windows' fixture: the user's steps through both windows, and the calculation
// windows they lead to.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "calc/regres_multip.h"
#include "calc/regres_poly.h"
#include "data/number_text.h"
#include "entry/reg_creat_mul.h"
#include "entry/reg_creat_pol.h"
#include "support/window_test.h"

inline std::string Blanks(std::size_t count) { return std::string(count, ' '); }

template <class Lines>
inline bool Contains(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline const std::string kOuverturePol =
    " Donner un TITRE puis le NOMBRE de SERIES et rentrer les DONNEES X puis Y et ENREGISTRER";
inline const std::string kOuvertureMul =
    " Donner un TITRE,le NOMBRE de SERIES et de VAR.INDEPENTANTES puis OK";
inline const std::string kLegendePol = "FRegCreatPol -  REGRESSION  POLYNOMIALE   CREATION DONNEES";
inline const std::string kSuffixe = "     REGRESSION POLYNOMIALE";
inline const std::string kEntetePol = "N°Serie      X                Y  ";
inline const std::string kEnteteMul = "N°Serie     X1..Xn var indépendantes         Y  ";

class EntryWindowTest : public WindowTest {
 protected:
  void SetUp() override { SetDecimalSeparator(','); }
  void TearDown() override { SetDecimalSeparator('.'); }

  // Title and number of series, the count taken when the field is left.
  void Compte(TFRegCreatPol& w, const std::string& title, const std::string& count) {
    user.Type(w.EdTitReg, title);
    user.Type(w.EdNbSeries, count);
    user.Focus(w.EdX);
  }
  // X and Y, then " ENREGISTRER", all with Enter as a user does.
  void Serie(TFRegCreatPol& w, const std::string& x, const std::string& y) {
    user.Type(w.EdX, x);
    user.PressEnter(w.EdX);
    user.Type(w.EdY, y);
    user.PressEnter(w.EdY);
    user.PressEnter(w.BtEnregSerie);
  }
  // The title, the count of the series, then each series (X, Y) in turn.
  void Entre(TFRegCreatPol& w, const std::string& title,
             const std::vector<std::pair<std::string, std::string>>& series) {
    Compte(w, title, std::to_string(series.size()));
    for (const auto& [x, y] : series) Serie(w, x, y);
  }
  // The data set "essai" of three series (1, 2), (2, 3), (3, 5), all entered.
  void TroisSeries(TFRegCreatPol& w) { Entre(w, "essai", {{"1", "2"}, {"2", "3"}, {"3", "5"}}); }
  void Sauve(TFRegCreatPol& w, const std::string& name) {
    user.Type(w.EdNomFcr, name);
    user.PressEnter(w.EdNomFcr);
    user.PressEnter(w.BtSauveDon);
  }
  // "essai été" of three series with decimal commas, entered and saved as "essai".
  void EntreEssaiEte(TFRegCreatPol& w) {
    Entre(w, "essai été", {{"1,50", "12"}, {"2", "3"}, {"-4", "0,25"}});
    Sauve(w, "essai");
  }
  // Number of series and of variables, then " O K".
  void Compte(TFRegCreatMul& w, const std::string& title, const std::string& count,
              const std::string& variables) {
    user.Type(w.EdTitReg, title);
    user.Type(w.EdNbSeries, count);
    user.Type(w.EdDeg, variables);
    user.Click(w.BtOK);
  }
  void Valeur(TFRegCreatMul& w, const std::string& value) {
    user.Type(w.EdY, value);
    user.PressEnter(w.EdY);
    user.PressEnter(w.BtEnregSerie);
  }
  // "multi": five series of two variables and Y, entered and saved as "multi".
  void EntreMulti(TFRegCreatMul& w) {
    Compte(w, "multi", "5", "2");
    for (const char* value :
         {"1,5", "10", "7", " 2", "3", "9,5", "3", "8", "16", "4", "1", "11", "5", "6", "20"})
      Valeur(w, value);
    Sauve(w, "multi");
  }

  ui::FormPtr<TFCalculPoly> calcul = ui::MakeForm<TFCalculPoly>();
  ui::FormPtr<TFCalculMultiple> calculMul = ui::MakeForm<TFCalculMultiple>();
};
