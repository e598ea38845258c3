/*
 * Refits the chosen equation and derives the figures that judge it. CalculDiagnostics solves the
 * fit on all its variables, FigureSeries fills one record per series, then FiguresAjustement reads
 * those residuals back for the whole-fit figures, so that order is required. ShapiroWilk tests the
 * sorted residuals for normality with the weights of Poids and the probability of ProbabiliteW.
 * LignesResidus writes the per-series records as separated text. Figures that cannot be computed
 * stay empty optionals.
 */
#include "stats/diagnostics.h"

#include <algorithm>
#include <array>
#include <boost/math/constants/constants.hpp>
#include <boost/math/distributions/normal.hpp>
#include <cmath>

#include "data/number_text.h"
#include "data/parallel.h"
#include "stats/criteres.h"
#include "stats/plan_centre.h"

namespace {

using plan::Quad;

// Largest sample ShapiroWilk accepts; beyond it the test gives no result.
constexpr std::int64_t kNormaliteMax = 5000;

// c[0] + c[1] x + c[2] x² + …
template <std::size_t N>
double Polynome(const std::array<double, N>& c, double x) {
  double valeur = 0;
  // Horner's scheme from the highest power down: coefficients 1, 2, 3 at x = 2 give 3, then 8,
  // then 17. Testing before decrementing lets the unsigned index stop at 0.
  for (std::size_t i = N; i-- > 0;) valeur = valeur * x + c[i];
  return valeur;
}

// The weights of the upper half of the order statistics (Royston 1992), largest first.
std::vector<double> Poids(std::int64_t n) {
  // For odd n the middle value gets no entry; its weight is 0 by symmetry.
  const std::int64_t moitie = n / 2;
  std::vector<double> a(static_cast<std::size_t>(moitie));
  if (n == 3) {
    a[0] = std::sqrt(0.5);
    return a;
  }
  const boost::math::normal_distribution<double> normale;
  std::vector<double> m(a.size());
  double somme = 0;
  for (std::int64_t i = 0; i < moitie; ++i) {
    // Approximate expected normal scores, from the most extreme inwards. They are negative: for n
    // = 10 the first is the quantile at 0.625 / 10.25, about -1.55. The minus signs further down
    // make the weights positive.
    m[i] = boost::math::quantile(normale, (i + 1 - 0.375) / (static_cast<double>(n) + 0.25));
    somme += m[i] * m[i];
  }
  // Doubled to count the mirrored upper half as well.
  somme *= 2;
  const double racine = std::sqrt(somme), u = 1 / std::sqrt(static_cast<double>(n));
  const std::array<double, 6> c1{0, 0.221157, -0.147981, -2.07119, 4.434685, -2.706056};
  const std::array<double, 6> c2{0, 0.042981, -0.293762, -1.752461, 5.682633, -3.582633};
  const double a1 = Polynome(c1, u) - m[0] / racine;
  std::size_t premier = 1;
  double facteur = 0;
  // Above 5 values the two outermost weights get a polynomial correction, otherwise only the
  // first. facteur rescales the others so that the squares of all the weights, both halves
  // together, still sum to 1.
  if (n > 5) {
    premier = 2;
    const double a2 = -m[1] / racine + Polynome(c2, u);
    facteur =
        std::sqrt((somme - 2 * m[0] * m[0] - 2 * m[1] * m[1]) / (1 - 2 * a1 * a1 - 2 * a2 * a2));
    a[1] = a2;
  } else {
    facteur = std::sqrt((somme - 2 * m[0] * m[0]) / (1 - 2 * a1 * a1));
  }
  a[0] = a1;
  for (std::size_t i = premier; i < a.size(); ++i) a[i] = -m[i] / facteur;
  return a;
}

// Takes w1 = 1 - W and returns the upper tail, so a small probability speaks against normality.
double ProbabiliteW(double w1, std::int64_t n) {
  if (n == 3) {
    const double pi = boost::math::constants::pi<double>();
    // Closed form for three values: W = 1 gives 6/pi * (pi/2 - pi/3) = 1 and W = 0.75, its
    // minimum, gives 0. The floor absorbs rounding just below that.
    return std::max(0.0, 6 / pi * (std::asin(std::sqrt(1 - w1)) - pi / 3));
  }
  const double y = std::log(w1), an = static_cast<double>(n);
  if (n <= 11) {
    const double gamma = -2.273 + 0.459 * an;
    // The logarithm of gamma - y below needs a positive argument. At n = 4 gamma is -0.437, so
    // from 1 - W of about 0.646 on the probability is reported as practically nil.
    if (y >= gamma) return 1e-99;
    const double moyenne =
        Polynome(std::array<double, 4>{0.544, -0.39978, 0.025054, -6.714e-4}, an);
    const double ecart =
        std::exp(Polynome(std::array<double, 4>{1.3822, -0.77857, 0.062767, -0.0020322}, an));
    return boost::math::cdf(boost::math::complement(
        boost::math::normal_distribution<double>(moyenne, ecart), -std::log(gamma - y)));
  }
  // For larger samples log(1 - W) itself is treated as normal, its mean and spread being
  // polynomials in log n.
  const double l = std::log(an);
  const double moyenne =
      Polynome(std::array<double, 4>{-1.5861, -0.31082, -0.083751, 0.0038915}, l);
  const double ecart = std::exp(Polynome(std::array<double, 3>{-0.4803, -0.082676, 0.0030302}, l));
  return boost::math::cdf(
      boost::math::complement(boost::math::normal_distribution<double>(moyenne, ecart), y));
}

double D(const Quad& q) { return static_cast<double>(q); }

}  // namespace

// The values must be in ascending order: the range is read from the two ends and the weights go by
// rank.
std::optional<TTestNormalite> ShapiroWilk(const std::vector<double>& triees) {
  const std::int64_t n = static_cast<std::int64_t>(triees.size());
  if (n < 3 || n > kNormaliteMax) return std::nullopt;
  const double etendue = triees.back() - triees.front();
  // Equal values have no spread to divide by; the negated test also stops a range that is not a
  // number.
  if (!(etendue > 0)) return std::nullopt;
  const std::vector<double> a = Poids(n);
  // The coefficient of order statistic i, antisymmetric about the middle.
  auto coefficient = [&](std::int64_t i) {
    // j is the mirror rank. With 5 values, ranks 0 to 4 get -a[0], -a[1], 0, a[1], a[0].
    const std::int64_t j = n - 1 - i;
    if (i == j) return 0.0;
    return i < j ? -a[static_cast<std::size_t>(i)] : a[static_cast<std::size_t>(j)];
  };
  double sa = 0, sx = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    sa += coefficient(i);
    // Dividing by the range keeps the squares at a moderate size and leaves W unchanged, as W does
    // not depend on scale.
    sx += triees[i] / etendue;
  }
  sa /= static_cast<double>(n);
  sx /= static_cast<double>(n);
  double ssa = 0, ssx = 0, sax = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    const double da = coefficient(i) - sa, dx = triees[i] / etendue - sx;
    ssa += da * da;
    ssx += dx * dx;
    sax += da * dx;
  }
  // 1 - W, without the cancellation of W near 1.
  const double racine = std::sqrt(ssa * ssx);
  // W is sax² / (ssa * ssx), so 1 - W factors into this product of a difference and a sum.
  const double w1 = (racine - sax) * (racine + sax) / (ssa * ssx);
  return TTestNormalite{1 - w1, ProbabiliteW(w1, n)};
}

namespace {

// The series are shared out among the cores, this many at least to a slice.
constexpr std::size_t kSeriesParTranche = 1024;

// Needs d.Coefficients set beforehand. The vector gets its full size before the slices start, and
// each slice writes only its own elements, so no locking is needed.
void FigureSeries(TDiagnostics& d, const plan::Sousajustement& fit, const plan::PlanCentre& plan,
                  const TSeriesData& data, bool exact) {
  const std::int64_t n = plan.Series();
  const std::int32_t p = d.Coefficients;
  const Quad variance = exact ? Quad(0) : fit.SommeResiduelle() / Quad(static_cast<double>(n - p));
  // Flagging thresholds: 3 coefficients on 20 series give 0.3 for the leverage and 0.2 for Cook's
  // distance.
  const double seuilLevier = 2.0 * p / static_cast<double>(n);
  const double seuilCook = 4.0 / static_cast<double>(n);
  d.Series.resize(static_cast<std::size_t>(n));
  ParallelSlices(d.Series.size(), kSeriesParTranche, [&](std::size_t debut, std::size_t fin) {
    for (std::size_t i = debut; i < fin; ++i) {
      const std::int64_t s = static_cast<std::int64_t>(i);
      TDiagnosticSerie& serie = d.Series[i];
      serie.Serie = s + 1;
      serie.Ligne = s * data.VariableCount + 1;
      const Quad e = fit.Residu(s), h = fit.Levier(s);
      const double y = data.Value(i, data.VariableCount - 1);
      serie.Residu = D(e);
      serie.Ajuste = D(Quad(y) - e);
      serie.Levier = D(h);
      // An exact fit has no residual variance to scale by, and a leverage of 1 would make 1 - h a
      // zero divisor; the scaled figures then stay empty.
      if (!exact && h < 1) {
        const Quad r = e / sqrt(variance * (1 - h));
        serie.Standardise = D(r);
        serie.Cook = D(r * r * h / (Quad(p) * (1 - h)));
        // Gives the residual scaled by the variance without its own series, with no refit: for n -
        // p = 10 and r = 2 it is 2 * sqrt(9 / 6), about 2.45. It needs one more degree of freedom
        // than the standardised residual.
        const Quad reste = Quad(static_cast<double>(n - p)) - r * r;
        if (n - p - 1 >= 1 && reste > 0)
          serie.Studentise = D(r * sqrt(Quad(static_cast<double>(n - p - 1)) / reste));
      }
      // A series without a studentised residual or a Cook's distance is not flagged for it,
      // whereas the leverage flag is set even on an exact fit.
      serie.Aberrante = serie.Studentise && std::fabs(*serie.Studentise) > kStudentiseAberrant;
      serie.LevierFort = serie.Levier > seuilLevier;
      serie.Influente = serie.Cook && *serie.Cook > seuilCook;
    }
  });
}

void FiguresAjustement(TDiagnostics& d, const plan::Sousajustement& fit, RegressionKind kind,
                       bool exact) {
  if (fit.Variables() > 0) d.Conditionnement = D(fit.Conditionnement());
  if (kind == rkMultiple)
    for (const Quad& f : fit.FacteursInflation()) d.Inflation.push_back(D(f));
  const TCriteres criteres = Criteres(fit, d.Coefficients, exact);
  d.AIC = criteres.AIC;
  d.BIC = criteres.BIC;
  d.PRESS = criteres.PRESS;
  // The remaining figures would only describe rounding noise when the fit is exact.
  if (exact) return;
  Quad carres = 0, differences = 0;
  std::vector<double> residus;
  for (std::size_t s = 0; s < d.Series.size(); ++s) {
    const Quad e = d.Series[s].Residu;
    carres += e * e;
    // Compares neighbours in series order, so it has to run before the sort: residuals 1, -1, 1
    // give (4 + 4) / 3, about 2.67.
    if (s > 0)
      differences += (e - Quad(d.Series[s - 1].Residu)) * (e - Quad(d.Series[s - 1].Residu));
    residus.push_back(d.Series[s].Residu);
  }
  if (carres > 0) d.DurbinWatson = D(differences / carres);
  // Sorts a copy; d.Series keeps the order of the data.
  std::sort(residus.begin(), residus.end());
  d.Normalite = ShapiroWilk(residus);
}

}  // namespace

TDiagnostics CalculDiagnostics(const TSeriesData& data, const TStatistiques& stats, bool rapport) {
  // Binds to the report's own equation, the base part of stats, or to the requested one, without
  // copying either.
  const TAjustementStat& ajustement =
      rapport ? static_cast<const TAjustementStat&>(stats) : stats.Demande;
  TDiagnostics d;
  d.NomsX = stats.NomsX;
  for (const TCoefficientStat& c : ajustement.DansEquation) d.Variables.push_back(c.Variable);
  const plan::PlanCentre plan(data, d.Variables, ajustement.SansConstante);
  d.Coefficients = plan.Coefficients(d.Variables.size());
  std::vector<std::size_t> positions(d.Variables.size());
  // Selects every column of the plan, since the plan was built on just this equation's variables.
  for (std::size_t c = 0; c < positions.size(); ++c) positions[c] = c;
  const plan::Sousajustement fit(plan, positions);
  FigureSeries(d, fit, plan, data, ajustement.Exact);
  FiguresAjustement(d, fit, data.Kind, ajustement.Exact);
  return d;
}

std::vector<std::string> LignesResidus(const TDiagnostics& d) {
  // A decimal comma would clash with a comma between fields, so the fields are then split by
  // semicolons.
  const char separateur = DecimalSeparator() == ',' ? ';' : ',';
  const std::string sep(1, separateur);
  std::vector<std::string> lignes;
  lignes.push_back("serie" + sep + "ligne" + sep + "ajuste" + sep + "residu" + sep + "standardise" +
                   sep + "studentise" + sep + "levier" + sep + "cook" + sep + "aberrante" + sep +
                   "levier_fort" + sep + "influente");
  auto optionnel = [](const std::optional<double>& v) {
    return v ? NumberText(*v) : std::string("NA");
  };
  // The fields must follow the order of the header line above; a figure that is missing becomes
  // NA, so each row keeps its 11 fields.
  for (const TDiagnosticSerie& s : d.Series)
    lignes.push_back(
        IntegerText(s.Serie) + sep + IntegerText(s.Ligne) + sep + NumberText(s.Ajuste) + sep +
        NumberText(s.Residu) + sep + optionnel(s.Standardise) + sep + optionnel(s.Studentise) +
        sep + NumberText(s.Levier) + sep + optionnel(s.Cook) + sep + (s.Aberrante ? "1" : "0") +
        sep + (s.LevierFort ? "1" : "0") + sep + (s.Influente ? "1" : "0"));
  return lignes;
}
