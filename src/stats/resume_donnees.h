#pragma once

#include <cstdint>
#include <vector>

#include "data/series_data.h"
#include "stats/quadruple.h"

// What the solve knows of the data, from one pass over the series: the Gram matrix of the
// centred data on a basis of columns well apart from one another, as a factor F (F'F is that
// matrix), and how each design variable lies on that basis.
//
// The basis of a polynomial set is t, t^2, ... t^10, t = (X - Centre) / Echelle over [-1, 1],
// formed from X as written (not from the powers the data file stores); that of a multiple set is
// each variable less its value in the first series. Every value is read back as its decimal text
// wrote it, and the pass sums in double-double.
struct Donnees {
  // How a point (X, or X1 ... Xn) gives the centred basis there.
  struct Point {
    RegressionKind Kind = rkPolynomial;
    double Centre = 0, Echelle = 1;
    Vecteur Origines, Moyennes;
    Vecteur BaseEn(const std::vector<Quad>& x) const;
  };

  RegressionKind Kind = rkPolynomial;
  std::int64_t Series = 0;
  // Columns: the basis, then Y.
  Matrice R;
  // Column k - 1: the centred column of design variable k, on the centred basis columns.
  Matrice W;
  Vecteur MoyennesBase;
  Quad MoyenneY = 0;
  Vecteur Longueurs;  // of each design variable's centred column (k - 1), then of Y's
  Quad BruteY = 0;    // length of Y as given
  std::vector<double> Minimum, Maximum;  // of every variable, as stored
  double Centre = 0, Echelle = 1;        // of a polynomial's t
  Vecteur Origines;                      // of a multiple set's basis

  // Throws the error of the first value that did not read.
  explicit Donnees(const TSeriesData& data);

  Eigen::Index Y() const { return R.cols() - 1; }
  Eigen::Index Base() const { return R.cols() - 1; }
  // The centred column of design variable k, on R's rows.
  Vecteur Colonne(std::int32_t k) const;
  Point Repere() const { return {Kind, Centre, Echelle, Origines, MoyennesBase}; }
  Vecteur BaseEn(const std::vector<Quad>& x) const { return Repere().BaseEn(x); }
  // For a polynomial: the coefficients of X^1 ... X^degre from those of the centred
  // t^1 ... t^degre, the constant aside.
  Matrice VersMonomes(std::int32_t degre) const;
};
