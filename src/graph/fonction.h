#pragma once

#include <string>
#include <vector>

#include "data/checked.h"
#include "data/errors.h"
#include "data/number_text.h"

// The fitted polynomial of a coefficient list: its text over the graph and its value.

// A number rounded half away from zero to `precision` significant digits and at most
// `decimals` decimals, written with exactly `decimals` decimals; in exponent form (1,2346E0005)
// when more than `precision` digits stand before the decimal separator.
std::string TexteFixe(double value, int precision, int decimals,
                      char separateur = DecimalSeparator());
// The fixed text with 5 significant digits and 4 decimals; a value that is not zero but would
// read 0,0000 there is written in the exponent form of its 5 digits (3,1498E-0010), so that
// a small coefficient of a high power is not shown as nothing.
std::string TexteCoefficient(double value);
inline std::string TexteEtiquetteY(double value) { return TexteFixe(value, 7, 3); }

// A coefficient as a report shows it: rounded to 4 decimals and to at least 6 significant
// digits, as NumberText writes that value (no zero added after its last digit).
std::string TexteCoefficientExact(double value);

// "B0 + (B1) * X + (B2)* X^2 ...", the terms of zero coefficients left out, B0 always written;
// each coefficient as TexteCoefficient writes it, or TexteCoefficientExact with exacts.
// Throws ConversionError for a line that is not a number, ListIndexError for no line.
std::string TexteFonction(const std::vector<std::string>& lignes, bool exacts = false);

// The polynomial of the coefficient lines, B0 first, read once.
class TFonction {
 public:
  explicit TFonction(const std::vector<std::string>& lignes);

  // B0 + B1·X + B2·X^2 + …, each power by repeated squaring and each product in extended
  // precision, each partial sum stored as a double. Throws OverflowError when the value
  // leaves the range of a double, InvalidOperationError when it is not a number.
  double ValeurFonction(double x) const;
  double operator()(double x) const { return ValeurFonction(x); }

 private:
  std::vector<double> coefficients_;
  // X^i of the evaluation in progress.
  mutable std::vector<Extended> puissances_;
};

// The warning of the curve's guard: f has no value at X.
class EValeurNonDefinie : public RegressionsError {
 public:
  EValeurNonDefinie(double x, const RegressionsError& cause);
};
