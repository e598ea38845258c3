#include "graph/fonction.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "data/checked.h"
#include "data/number_text.h"
#include "stats/texte_diagnostics.h"

namespace {

// The decimal digits of |value| and the power of ten of the first: |value| = 0.d1d2… × 10^(e+1).
struct Chiffres {
  std::string digits;
  int exponent = 0;
};

// Exact as far as rounding at a few significant digits can tell: a double's tie at p ≤ 8
// digits lies at least 10^-21 of its value away from any other double, and the integer
// digits of a large value are all written.
Chiffres ChiffresExacts(double value) {
  char buffer[400];
  auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 40);
  std::string_view text(buffer, written.ptr - buffer);
  int exponent = 0;
  const std::size_t e = text.find('e');
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent);
  if (exponent > 40) {
    written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                            exponent + 1);
    text = std::string_view(buffer, written.ptr - buffer);
  }
  Chiffres chiffres;
  chiffres.exponent = exponent;
  for (const char c : text.substr(0, text.find('e')))
    if (c != '.') chiffres.digits += c;
  return chiffres;
}

// Keeps `kept` digits, rounding half away from zero; a carry adds a digit in front.
Chiffres Arrondi(Chiffres chiffres, int kept) {
  if (kept < 0) return {};
  const bool up =
      static_cast<std::size_t>(kept) < chiffres.digits.size() && chiffres.digits[kept] >= '5';
  chiffres.digits.resize(kept);
  if (up) {
    int i = kept - 1;
    for (; i >= 0 && chiffres.digits[i] == '9'; --i) chiffres.digits[i] = '0';
    if (i >= 0) {
      ++chiffres.digits[i];
    } else {
      chiffres.digits.insert(chiffres.digits.begin(), '1');
      ++chiffres.exponent;
    }
  }
  if (chiffres.digits.find_first_not_of('0') == std::string::npos) chiffres.digits.clear();
  return chiffres;
}

std::string TexteExposant(const Chiffres& chiffres, int decimals,
                          char separateur = DecimalSeparator()) {
  std::string digits = chiffres.digits;
  digits.erase(digits.find_last_not_of('0') + 1);
  std::string text(1, digits[0]);
  if (digits.size() > 1) text += separateur + digits.substr(1);
  std::string exponent = std::to_string(std::abs(chiffres.exponent));
  if (static_cast<int>(exponent.size()) < decimals)
    exponent.insert(0, decimals - exponent.size(), '0');
  return text + 'E' + (chiffres.exponent < 0 ? "-" : "") + exponent;
}

// The digits placed around the separator: those of 10^exponent and below.
std::string TexteDecimal(const Chiffres& chiffres, int decimals, char separateur) {
  const int integers = chiffres.exponent + 1;
  std::string all = chiffres.digits;
  // Digit i stands for 10^(exponent - i); pad so that every place from 10^max(exponent,0)
  // down to 10^-decimals is present.
  const int front = integers <= 0 ? 1 - integers : 0;
  all.insert(0, front, '0');
  const int integerDigits = std::max(integers, 1);
  all.resize(integerDigits + decimals, '0');
  return all.substr(0, integerDigits) + separateur + all.substr(integerDigits);
}

}  // namespace

std::string TexteFixe(double value, int precision, int decimals, char separateur) {
  Checked(value);
  Chiffres chiffres = value == 0 ? Chiffres{} : ChiffresExacts(std::fabs(value));
  if (value != 0) {
    const int kept = std::min(precision, chiffres.exponent + 1 + decimals);
    chiffres = Arrondi(chiffres, kept);
  }
  if (chiffres.digits.empty()) return TexteDecimal({"", 0}, decimals, separateur);
  const std::string sign = value < 0 ? "-" : "";
  if (chiffres.exponent + 1 > precision)
    return sign + TexteExposant(chiffres, decimals, separateur);
  return sign + TexteDecimal(chiffres, decimals, separateur);
}

std::string TexteCoefficient(double value) {
  constexpr int kChiffres = 5;
  constexpr int kDecimales = 4;
  const std::string text = TexteFixe(value, kChiffres, kDecimales);
  if (value == 0 || text.find_first_of("123456789") != std::string::npos) return text;
  const std::string sign = value < 0 ? "-" : "";
  return sign + TexteExposant(Arrondi(ChiffresExacts(std::fabs(value)), kChiffres), kDecimales);
}

std::string TexteCoefficientExact(double value) {
  constexpr int kDecimales = 4, kChiffresMin = 6, kChiffresMax = 15;
  Checked(value);
  if (value == 0) return NumberText(0);
  const int exposant = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  return TexteChiffres(value, std::clamp(exposant + 1 + kDecimales, kChiffresMin, kChiffresMax));
}

std::string TexteFonction(const std::vector<std::string>& lignes, bool exacts) {
  if (lignes.empty()) throw ListIndexError(0);
  const auto texte = exacts ? TexteCoefficientExact : TexteCoefficient;
  std::string text = texte(ReadNumber(lignes[0]));
  for (std::size_t i = 1; i < lignes.size(); ++i) {
    const double coefficient = ReadNumber(lignes[i]);
    if (coefficient == 0) continue;
    text += " + (" + texte(coefficient);
    text += i == 1 ? ") * X" : ")* X^" + IntegerText(static_cast<long long>(i));
  }
  return text;
}

TFonction::TFonction(const std::vector<std::string>& lignes) {
  if (lignes.empty()) throw ListIndexError(0);
  coefficients_.reserve(lignes.size());
  for (const std::string& ligne : lignes) coefficients_.push_back(ReadNumber(ligne));
  puissances_.assign(lignes.size(), 1);
}

// X^i for every line, each as repeated squaring and multiplication makes it: the squares
// X, X^2, X^4 … in turn, and X^i the product of those of its bits, lowest first, in extended
// precision. X^i is X^(i less its highest bit) times the square of that bit, so one table of
// squares and one of powers give every power with the very operations of its own
// computation.
double TFonction::ValeurFonction(double x) const {
  const std::size_t n = coefficients_.size();
  std::vector<Extended>& powers = puissances_;
  Extended square = x;
  std::size_t bit = 1;
  double r = coefficients_[0];
  for (std::size_t i = 1; i < n; ++i) {
    if (i == 2 * bit) {
      square = Checked(square * square);
      bit = i;
    }
    powers[i] = i == bit ? square : Checked(powers[i - bit] * square);
    const Extended term = Checked(static_cast<Extended>(coefficients_[i]) * powers[i]);
    r = Store(static_cast<Extended>(r) + term);
  }
  return r;
}

EValeurNonDefinie::EValeurNonDefinie(double x, const RegressionsError& cause)
    : RegressionsError("CourbAff.FonctionXY -Valeur non définie pour X = " + NumberText(x) +
                       "\r\n" + cause.what() + "   " + IntegerText(cause.HelpContext())) {}
