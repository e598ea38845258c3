#pragma once

// Double-double numbers: a value held as the unevaluated sum of two doubles, the second no
// larger than half an ulp of the first, which gives about 106 bits with the processor's own
// double arithmetic (error-free sums and Dekker's products, no fused multiply-add assumed).
// Enough of it for the pass over the series: sums, products, and a value read back exactly
// from the double of its decimal text.

#include <cmath>
#include <cstdlib>

struct DD {
  double Hi = 0, Lo = 0;
};

// a + b exactly, as the rounded sum and its error.
inline DD DeuxSommes(double a, double b) {
  const double s = a + b;
  const double v = s - a;
  return {s, (a - (s - v)) + (b - v)};
}

inline DD Renormalise(double hi, double lo) {
  const double s = hi + lo;
  return {s, lo - (s - hi)};
}

// The two halves of a double with 26 bits each, whose products are exact.
struct Moities {
  double Haute, Basse;
};
inline Moities Coupe(double a) {
  constexpr double kSepare = 134217729.0;  // 2^27 + 1
  const double t = kSepare * a;
  const double haute = t - (t - a);
  return {haute, a - haute};
}

// a * b exactly, as the rounded product and its error, from a and b already cut.
inline DD DeuxProduits(double a, const Moities& ma, double b, const Moities& mb) {
  const double p = a * b;
  const double e =
      ((ma.Haute * mb.Haute - p) + ma.Haute * mb.Basse + ma.Basse * mb.Haute) + ma.Basse * mb.Basse;
  return {p, e};
}
inline DD DeuxProduits(double a, double b) { return DeuxProduits(a, Coupe(a), b, Coupe(b)); }

inline DD operator+(const DD& a, const DD& b) {
  const DD s = DeuxSommes(a.Hi, b.Hi);
  return Renormalise(s.Hi, s.Lo + a.Lo + b.Lo);
}
inline DD operator-(const DD& a) { return {-a.Hi, -a.Lo}; }
inline DD operator-(const DD& a, const DD& b) { return a + -b; }
inline DD operator*(const DD& a, const DD& b) {
  const DD p = DeuxProduits(a.Hi, b.Hi);
  return Renormalise(p.Hi, p.Lo + (a.Hi * b.Lo + a.Lo * b.Hi));
}
inline DD operator/(const DD& a, double b) {
  const double q = a.Hi / b;
  const DD p = DeuxProduits(q, b);
  const double reste = ((a.Hi - p.Hi) - p.Lo) + a.Lo;
  return Renormalise(q, reste / b);
}

// The value of the decimal text of at most 15 significant digits whose nearest double is v,
// as the value was written; v itself when it is no such double (or too small or too large
// for its power of ten to be exact).
inline DD ValeurEcrite(double v) {
  constexpr int kChiffres = 15;
  constexpr int kPuissanceExacte = 22;  // 10^22 is the largest power of ten a double holds
  static constexpr double kPuissances[kPuissanceExacte + 1] = {
      1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (v == 0 || !std::isfinite(v)) return {v, 0};
  const double absolue = std::fabs(v);
  // floor(log10 |v|), from the binary exponent: 78913 / 2^18 is log10(2) from below.
  int exposant = (std::ilogb(absolue) * 78913) >> 18;
  const int suivant = exposant + 1;
  if (std::abs(suivant) <= kPuissanceExacte &&
      absolue >= (suivant >= 0 ? kPuissances[suivant] : 1 / kPuissances[-suivant]))
    ++exposant;
  const int q = exposant - (kChiffres - 1);  // v = M 10^q, M an integer of 15 digits
  if (q > kPuissanceExacte || -q > kPuissanceExacte) return {v, 0};
  DD valeur;
  if (q >= 0) {
    const double mantisse = std::nearbyint(v / kPuissances[q]);
    valeur = DeuxProduits(mantisse, kPuissances[q]);
  } else {
    const double mantisse = std::nearbyint(v * kPuissances[-q]);
    valeur = DD{mantisse, 0} / kPuissances[-q];
  }
  return valeur.Hi == v ? valeur : DD{v, 0};
}
