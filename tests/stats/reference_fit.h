#pragma once

// An independent least-squares fit to check the statistics against: normal equations of the
// centred data inverted by Gauss-Jordan in 50 significant digits, and the t and F tails from
// the regularized incomplete beta function by its continued fraction in quadruple precision.
// It shares no code with the application; squaring the condition number costs the normal
// equations twice its digits, which 50 digits afford up to condition numbers of 1E15.
#include <quadmath.h>

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cstdlib>
#include <vector>

namespace reference {

using Quad = __float128;
using Real = boost::multiprecision::cpp_bin_float_50;

// The value to some 32 digits, as the sum of two doubles.
inline Quad ToQuad(const Real& x) {
  const double high = static_cast<double>(x);
  return Quad(high) + static_cast<double>(x - high);
}

inline Quad Abs(Quad x) { return x < 0 ? -x : x; }

// Continued fraction of the incomplete beta function (modified Lentz).
inline Quad BetaFraction(Quad a, Quad b, Quad x) {
  const Quad tiny = 1e-4000Q;
  auto guard = [&](Quad v) { return Abs(v) < tiny ? tiny : v; };
  Quad c = 1, d = 1 / guard(1 - (a + b) * x / (a + 1)), h = d;
  for (int m = 1; m < 100000; ++m) {
    const Quad m2 = 2 * m;
    Quad aa = m * (b - m) * x / ((a - 1 + m2) * (a + m2));
    d = 1 / guard(1 + aa * d);
    c = guard(1 + aa / c);
    h *= d * c;
    aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + 1 + m2));
    d = 1 / guard(1 + aa * d);
    c = guard(1 + aa / c);
    const Quad step = d * c;
    h *= step;
    if (Abs(step - 1) < 1e-33Q) break;
  }
  return h;
}

// I_x(a, b).
inline Quad IncompleteBeta(Quad a, Quad b, Quad x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  const Quad front = expq(lgammaq(a + b) - lgammaq(a) - lgammaq(b) + a * logq(x) + b * log1pq(-x));
  if (x < (a + 1) / (a + b + 2)) return front * BetaFraction(a, b, x) / a;
  return 1 - front * BetaFraction(b, a, 1 - x) / b;
}

// P(|T| > t) for Student's t with df degrees of freedom.
inline Quad TwoSidedT(Quad t, Quad df) { return IncompleteBeta(df / 2, 0.5Q, df / (df + t * t)); }

// P(F > f) for Fisher's F with df1 and df2 degrees of freedom.
inline Quad UpperF(Quad f, Quad df1, Quad df2) {
  return IncompleteBeta(df2 / 2, df1 / 2, df2 / (df2 + df1 * f));
}

// The t whose two-sided tail is 5 %.
inline Quad TQuantile975(Quad df) {
  Quad low = 0, high = 1e4Q;
  for (int i = 0; i < 300; ++i) {
    const Quad middle = (low + high) / 2;
    (TwoSidedT(middle, df) > 0.05Q ? low : high) = middle;
  }
  return (low + high) / 2;
}

struct Coefficient {
  int Variable;  // 0 for B0
  Quad Value, Error, T, P, Low, High;
};

struct Fit {
  Quad Rss, Sigma, R2, AdjustedR2;
  Quad F, PF;  // for at least one variable
  int Df;
  std::vector<Coefficient> Coefficients;  // B0 first
};

using Rows = std::vector<std::vector<Real>>;

// rows: the values of each series, Y last; members: the numbers (from 1) of the design
// variables in the equation.
inline Fit LeastSquares(const Rows& rows, const std::vector<int>& members) {
  const std::size_t n = rows.size(), p = members.size(), y = rows.front().size() - 1;
  std::vector<int> columns;
  for (int k : members) columns.push_back(k - 1);
  columns.push_back(static_cast<int>(y));
  std::vector<Real> mean(columns.size(), 0);
  for (const auto& row : rows)
    for (std::size_t c = 0; c < columns.size(); ++c) mean[c] += row[columns[c]];
  for (Real& m : mean) m /= n;
  // The cross products of the centred columns, Y included.
  std::vector<std::vector<Real>> a(columns.size(), std::vector<Real>(columns.size(), 0));
  for (const auto& row : rows)
    for (std::size_t i = 0; i < columns.size(); ++i)
      for (std::size_t j = 0; j < columns.size(); ++j)
        a[i][j] += (row[columns[i]] - mean[i]) * (row[columns[j]] - mean[j]);
  const Real total = a[p][p];
  // Gauss-Jordan on the design block leaves its inverse there, the coefficients in the Y
  // column and the residual sum of squares in the corner.
  for (std::size_t k = 0; k < p; ++k) {
    const Real pivot = a[k][k];
    for (std::size_t i = 0; i <= p; ++i)
      if (i != k)
        for (std::size_t j = 0; j <= p; ++j)
          if (j != k) a[i][j] -= a[i][k] * a[k][j] / pivot;
    for (std::size_t i = 0; i <= p; ++i)
      if (i != k) {
        a[i][k] = -a[i][k] / pivot;
        a[k][i] = a[k][i] / pivot;
      }
    a[k][k] = 1 / pivot;
  }
  Fit fit;
  fit.Rss = ToQuad(a[p][p]);
  fit.Df = static_cast<int>(n - p - 1);
  const Quad variance = fit.Rss / fit.Df, q = TQuantile975(fit.Df);
  fit.Sigma = sqrtq(variance);
  fit.R2 = ToQuad(1 - a[p][p] / total);
  fit.AdjustedR2 = 1 - (1 - fit.R2) * (n - 1) / fit.Df;
  fit.F = p > 0 ? ToQuad((total - a[p][p]) / p) / variance : 0;
  fit.PF = p > 0 ? UpperF(fit.F, p, fit.Df) : 1;
  auto coefficient = [&](int variable, Quad value, Quad var) {
    const Quad error = sqrtq(var), t = value / error;
    return Coefficient{variable,         value, error, t, TwoSidedT(t, fit.Df), value - q * error,
                       value + q * error};
  };
  Real b0 = mean[p], leverage = 0;
  for (std::size_t i = 0; i < p; ++i) {
    b0 -= a[i][p] * mean[i];
    for (std::size_t j = 0; j < p; ++j) leverage += mean[i] * a[i][j] * mean[j];
  }
  fit.Coefficients.push_back(coefficient(0, ToQuad(b0), variance * ToQuad(Real(1) / n + leverage)));
  for (std::size_t i = 0; i < p; ++i)
    fit.Coefficients.push_back(
        coefficient(members[i], ToQuad(a[i][p]), variance * ToQuad(a[i][i])));
  return fit;
}

// The same fit of doubles taken as they are.
inline Fit LeastSquares(const std::vector<std::vector<double>>& rows,
                        const std::vector<int>& members) {
  Rows real;
  for (const auto& row : rows) real.emplace_back(row.begin(), row.end());
  return LeastSquares(real, members);
}

// The partial F of entering candidate into the equation of members, and its probability.
inline std::pair<Quad, Quad> PartialF(const Rows& rows, const std::vector<int>& members,
                                      int candidate) {
  std::vector<int> larger = members;
  larger.push_back(candidate);
  const Fit without = LeastSquares(rows, members), with = LeastSquares(rows, larger);
  const Quad f = (without.Rss - with.Rss) / (with.Rss / with.Df);
  return {f, UpperF(f, 1, with.Df)};
}

}  // namespace reference
