/*
 * Builds the table of competing fits of one Y. CalculComparaison sends polynomial data through
 * growing degrees and other data through a search of all the variable subsets, both solved as
 * Sousajustement fits on a single shared PlanCentre. Ligne turns each retained fit into a line of
 * figures, Ajout tests the step from the previous line, and Marque picks the winners once the
 * lines are complete. Sums of squares stay in Quad until a figure is stored as a double.
 */
#include "stats/comparison.h"

#include <algorithm>
#include <boost/math/distributions/fisher_f.hpp>
#include <cmath>
#include <map>

#include "data/errors.h"
#include "stats/criteres.h"
#include "stats/plan_centre.h"

namespace {

using plan::Quad;

constexpr std::int32_t kDegreMax = 10;

// Holds the sum and the columns only, not the fit, so Multiple solves each winner again. Positions
// ascend, which std::includes relies on.
struct Candidat {
  std::vector<std::size_t> Positions;
  Quad SCE;
};

// Positions index the plan's columns, while the line reports variable numbers: if plan.Variables()
// holds 1, 2, 3, positions 0 and 2 give 1 and 3.
std::vector<std::int32_t> Variables(const plan::PlanCentre& plan,
                                    const std::vector<std::size_t>& positions) {
  std::vector<std::int32_t> variables;
  for (std::size_t c : positions) variables.push_back(plan.Variables()[c]);
  return variables;
}

// DDL divides here, so callers must pass fits that leave at least one degree of freedom.
TLigneComparaison Ligne(const plan::PlanCentre& plan, const plan::Sousajustement& fit) {
  TLigneComparaison ligne;
  ligne.Variables = Variables(plan, fit.Positions());
  const std::int32_t p = plan.Coefficients(fit.Variables());
  const Quad n = static_cast<double>(plan.Series());
  ligne.DDL = static_cast<std::int32_t>(plan.Series() - p);
  const Quad ddlTotal = n - (plan.SansConstante() ? 0 : 1);
  const Quad sce = fit.SommeResiduelle(), sct = plan.SommeTotale();
  // Written as a negation so that a sum that is not a number also counts as exact, which leaves
  // AIC and BIC empty.
  const bool exact = !(sce > sct * 1e-28);
  ligne.EcartTypeResiduel = static_cast<double>(sqrt(sce / ligne.DDL));
  ligne.R2 = static_cast<double>(1 - sce / sct);
  ligne.R2Ajuste = static_cast<double>(1 - sce / ligne.DDL / (sct / ddlTotal));
  const TCriteres criteres = Criteres(fit, p, exact);
  ligne.AIC = criteres.AIC;
  ligne.BIC = criteres.BIC;
  ligne.PRESS = criteres.PRESS;
  return ligne;
}

// The F of adding one variable to a fit whose residual sum was sceAvant.
std::optional<TTestAjout> Ajout(const Quad& sceAvant, const Quad& sce, std::int32_t ddl) {
  // The residual sum is a divisor below, so a zero one gives no test. Otherwise, with sums of 10
  // then 4 on 6 degrees of freedom, F = 6 / (4 / 6) = 9.
  if (!(sce > 0) || ddl < 1) return std::nullopt;
  TTestAjout test;
  test.DDL = ddl;
  test.F = static_cast<double>((sceAvant - sce) / (sce / ddl));
  // Rounding can leave the larger fit's sum a hair above the smaller one's; the distribution
  // rejects a negative F, hence the floor at 0.
  test.Probabilite = boost::math::cdf(boost::math::complement(
      boost::math::fisher_f_distribution<double>(1, ddl), std::max(test.F, 0.0)));
  return test;
}

// Returns the index of the best line, or -1 when none has a finite figure. The comparison is
// strict, so on a tie the earlier line, with fewer variables, wins.
template <class Valeur>
int Meilleure(const std::vector<TLigneComparaison>& lignes, Valeur valeur, bool plusGrande) {
  int meilleure = -1;
  for (std::size_t i = 0; i < lignes.size(); ++i) {
    const std::optional<double> v = valeur(lignes[i]);
    if (!v || !std::isfinite(*v)) continue;
    const std::optional<double> m = meilleure < 0 ? std::nullopt : valeur(lignes[meilleure]);
    if (!m || (plusGrande ? *v > *m : *v < *m)) meilleure = static_cast<int>(i);
  }
  return meilleure;
}

void Marque(TComparaison& comparaison) {
  const auto& l = comparaison.Lignes;
  comparaison.MeilleurR2Ajuste = Meilleure(
      l, [](const TLigneComparaison& x) { return std::optional(x.R2Ajuste); }, true);
  comparaison.MeilleurBIC = Meilleure(
      l, [](const TLigneComparaison& x) { return x.BIC; }, false);
  comparaison.MeilleurPRESS = Meilleure(
      l, [](const TLigneComparaison& x) { return x.PRESS; }, false);
}

TComparaison Polynomiale(const TSeriesData& data, std::int32_t degreMax, bool sansConstante) {
  // The last bound keeps a residual degree of freedom beside the constant: 6 series stop at degree
  // 4, whose 5 coefficients leave 1. With a bound of 0 or less the table has no lines.
  const std::int32_t haut = std::min<std::int64_t>(
      {std::min(degreMax, kDegreMax), data.VariableCount - 1, data.SeriesCount - 2});
  std::vector<std::int32_t> puissances;
  for (std::int32_t k = 1; k <= haut; ++k) puissances.push_back(k);
  const plan::PlanCentre plan(data, puissances, sansConstante);
  TComparaison comparaison;
  comparaison.Kind = rkPolynomial;
  // The first degree is tested against the total sum, what a fit with no power of X leaves.
  Quad sceAvant = plan.SommeTotale();
  std::vector<std::size_t> positions;
  for (std::int32_t d = 1; d <= haut; ++d) {
    positions.push_back(static_cast<std::size_t>(d - 1));
    std::optional<plan::Sousajustement> fit;
    try {
      fit.emplace(plan, positions);
    } catch (const RegressionsError&) {
      // Each higher degree contains this power too, so stopping loses no usable fit.
      break;  // the power adds nothing the lower ones do not give
    }
    TLigneComparaison ligne = Ligne(plan, *fit);
    ligne.Ajout = Ajout(sceAvant, fit->SommeResiduelle(), ligne.DDL);
    sceAvant = fit->SommeResiduelle();
    comparaison.Lignes.push_back(std::move(ligne));
  }
  return comparaison;
}

// For each size, the subset with the least residual sum; subsets of linked variables skipped.
std::map<std::size_t, Candidat> MeilleursSousEnsembles(const plan::PlanCentre& plan,
                                                       std::size_t tailleMax) {
  const std::size_t m = plan.Variables().size();
  std::map<std::size_t, Candidat> meilleurs;
  // Each bit of the mask selects one column: 5, binary 101, gives positions 0 and 2. The work
  // doubles with each variable, 10 of them making 1023 masks, and the 32-bit shift needs m below
  // 32.
  for (std::uint32_t masque = 1; masque < (1u << m); ++masque) {
    std::vector<std::size_t> positions;
    for (std::size_t c = 0; c < m; ++c)
      if (masque & (1u << c)) positions.push_back(c);
    if (positions.size() > tailleMax) continue;
    try {
      const plan::Sousajustement fit(plan, positions);
      auto it = meilleurs.find(positions.size());
      // Strictly less, so among equal sums the subset met first stays.
      if (it == meilleurs.end() || fit.SommeResiduelle() < it->second.SCE)
        meilleurs[positions.size()] = {positions, fit.SommeResiduelle()};
    } catch (const RegressionsError&) {
    }
  }
  return meilleurs;
}

TComparaison Multiple(const TSeriesData& data, bool sansConstante) {
  std::vector<std::int32_t> toutes;
  for (std::int32_t k = 1; k < data.VariableCount; ++k) toutes.push_back(k);
  const plan::PlanCentre plan(data, toutes, sansConstante);
  // Floored at 0 before the cast, since a negative count would become a huge unsigned size and let
  // every subset through.
  const std::size_t tailleMax =
      static_cast<std::size_t>(std::max<std::int64_t>(0, data.SeriesCount - 2));
  const std::map<std::size_t, Candidat> meilleurs = MeilleursSousEnsembles(plan, tailleMax);
  // Cp measures each subset against the variance left by all the variables.
  std::optional<Quad> variance;
  const auto complet = meilleurs.find(toutes.size());
  // The full set is absent when it has too many variables for the series or when they are linked;
  // then no line gets a Cp.
  if (complet != meilleurs.end()) {
    const Quad ddl = static_cast<double>(data.SeriesCount - plan.Coefficients(toutes.size()));
    if (complet->second.SCE > 0) variance = complet->second.SCE / ddl;
  }
  TComparaison comparaison;
  comparaison.Kind = rkMultiple;
  const Candidat* avant = nullptr;
  // The map runs by ascending size, so avant is the best subset of the nearest smaller size that
  // has one.
  for (const auto& [taille, candidat] : meilleurs) {
    const plan::Sousajustement fit(plan, candidat.Positions);
    TLigneComparaison ligne = Ligne(plan, fit);
    const Quad sceAvant = avant ? avant->SCE : plan.SommeTotale();
    // The F test needs nested fits. If the best single variable is at position 0 and the best pair
    // is 1 and 2, the pair gets no test. The size check also refuses a jump over a missing size,
    // which would add more than one variable.
    const bool emboite =
        !avant || std::includes(candidat.Positions.begin(), candidat.Positions.end(),
                                avant->Positions.begin(), avant->Positions.end());
    if (emboite && (!avant || avant->Positions.size() + 1 == taille))
      ligne.Ajout = Ajout(sceAvant, candidat.SCE, ligne.DDL);
    // For the full set this comes to its own coefficient count: with 20 series and 4 coefficients,
    // 16 - 20 + 8 = 4.
    if (variance)
      ligne.Cp = static_cast<double>(candidat.SCE / *variance -
                                     Quad(static_cast<double>(data.SeriesCount)) +
                                     2 * Quad(plan.Coefficients(taille)));
    comparaison.Lignes.push_back(std::move(ligne));
    // The pointer stays valid because the map is not changed during the loop.
    avant = &candidat;
  }
  return comparaison;
}

}  // namespace

TComparaison CalculComparaison(const TSeriesData& data, std::int32_t degreMax, bool sansConstante) {
  TComparaison comparaison = data.Kind == rkPolynomial ? Polynomiale(data, degreMax, sansConstante)
                                                       : Multiple(data, sansConstante);
  Marque(comparaison);
  return comparaison;
}

// Takes the last requested variable as the highest, so VariablesDemandees has to be in ascending
// order.
std::int32_t DegreComparaison(const TStatistiques& stats) {
  if (!stats.ModeBrut || stats.VariablesDemandees.empty()) return kDegreMax;
  return std::min(stats.VariablesDemandees.back(), kDegreMax);
}
