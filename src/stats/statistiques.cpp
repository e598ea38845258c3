/*
 * Checks the equation a calculation reported against an accurate least-squares solution of the
 * same data, and fits the model the user asked for. Membres and Demandees turn the calculation's
 * state into lists of variable numbers; a Donnees sums up the series, and MeilleurPlan and
 * Ajustement solve each fit from it. AjusteDemande reads VariablesDemandees, so that list must be
 * filled before the call. Membres and Demandees build ascending lists, which the set difference
 * and the comparison between them rely on.
 */
#include "stats/statistiques.h"

#include <algorithm>
#include <cmath>

#include "stats/ajustement.h"
#include "stats/modele.h"
#include "stats/resume_donnees.h"

namespace {

constexpr std::int32_t kChiffresMax = 15;

// The equation's members, read as the report reads them.
std::vector<std::int32_t> Membres(const TEtatCalcul& state, std::int32_t n, bool membre) {
  std::vector<std::int32_t> variables;
  // n counts Y too, so the design variables stop at n - 1. A coefficient of exactly 0 still makes
  // a member when its standard error is not 0.
  for (std::int32_t i = 1; i <= n - 1; ++i)
    if ((state.Coef[i] != 0 || state.ErrCoef[i] != 0) == membre) variables.push_back(i);
  return variables;
}

// A brute analysis asks for every variable in order up to its limit, and no more than leave
// one degree of freedom (the analysis itself stops there); an optimised one for what it kept.
std::vector<std::int32_t> Demandees(const TEtatCalcul& state, std::int32_t n, std::int64_t series,
                                    const std::vector<std::int32_t>& membres) {
  if (!state.ModeBrut) return membres;
  // With n = 11 and 8 series this gives min(10, 6) = 6, which leaves 8 - 6 - 1 = 1 degree of
  // freedom; a DegreMax of 4 would lower it to 4. A result under 1 yields an empty list.
  std::int64_t haut = std::min<std::int64_t>(n - 1, series - 2);
  if (state.DegreLimite) haut = std::min<std::int64_t>(haut, state.DegreMax);
  std::vector<std::int32_t> demandees;
  for (std::int32_t k = 1; k <= haut; ++k) demandees.push_back(k);
  return demandees;
}

// The relative difference between the reported and the accurate coefficient.
Extended EcartRelatif(double rapport, Extended juste) {
  // An accurate value of 0 cannot be divided by: the difference is then 0 if the report also has
  // 0, else 1, which Chiffres turns into no digit.
  if (juste == 0) return rapport == 0 ? 0 : 1;
  return std::fabs(static_cast<Extended>(rapport) - juste) / std::fabs(juste);
}

std::int32_t Chiffres(Extended ecartRelatif) {
  // A relative difference of 3.2e-7 gives -log10 = 6.49, so 6 digits; one of 1 or more is clamped
  // to 0.
  return ecartRelatif == 0
             ? kChiffresMax
             : static_cast<std::int32_t>(std::clamp(std::floor(-std::log10(ecartRelatif)), 0.0L,
                                                    static_cast<Extended>(kChiffresMax)));
}

void Accord(TStatistiques& stats) {
  stats.EcartRelatifMax = EcartRelatif(stats.Constante.Rapport, stats.Constante.Valeur);
  stats.VariableMoinsJuste = 0;
  for (const TCoefficientStat& c : stats.DansEquation) {
    const Extended ecart = EcartRelatif(c.Rapport, c.Valeur);
    // Strictly greater, so on a tie the constant, then the earlier variable, stays named.
    if (ecart > stats.EcartRelatifMax) {
      stats.EcartRelatifMax = ecart;
      stats.VariableMoinsJuste = c.Variable;
    }
  }
  stats.ChiffresAccord = Chiffres(stats.EcartRelatifMax);
}

// The report's standard deviation of Y and standard errors against the accurate ones.
void AccordEcarts(TStatistiques& stats, const TEtatCalcul& state) {
  Extended pire = EcartRelatif(state.EcartY, stats.EcartTypeResiduel);
  for (const TCoefficientStat& c : stats.DansEquation)
    pire = std::max(pire, EcartRelatif(state.ErrCoef[c.Variable], c.EcartType));
  stats.ChiffresEcarts = Chiffres(pire);
}

std::vector<std::int32_t> Manquantes(const std::vector<std::int32_t>& demandees,
                                     const std::vector<std::int32_t>& membres) {
  std::vector<std::int32_t> manquantes;
  // Needs both lists ascending: 1 to 5 requested with members 1, 2, 4 leaves 3, 5.
  std::set_difference(demandees.begin(), demandees.end(), membres.begin(), membres.end(),
                      std::back_inserter(manquantes));
  return manquantes;
}

// The requested fit: its columns that the others reproduce are named and left out.
void AjusteDemande(TStatistiques& stats, const Donnees& donnees, const TEtatCalcul& state,
                   const TSeriesData& data, bool sansConstante) {
  std::vector<std::int32_t> membres = stats.VariablesDemandees;
  std::vector<std::int32_t> dependantes;
  for (;;) {
    const Ajustement ajustement(MeilleurPlan(donnees, membres, sansConstante));
    const std::vector<Eigen::Index> positions = ajustement.Dependantes();
    if (positions.empty()) {
      // The assignment replaces the whole of Demande, so Dependantes is set after it, and the
      // model is made last from the completed figures.
      stats.Demande = Statistiques(ajustement, donnees, state);
      stats.Demande.Dependantes = dependantes;
      stats.ModeleDemande = Modele(ajustement, donnees, stats.Demande, data);
      return;
    }
    // Positions index membres, so they are erased from the back: with positions 1 and 3 of {1, 2,
    // 3, 4}, variable 4 goes before 2, and no erasure shifts a position still to come. Each round
    // removes at least one member, so the loop ends.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
      dependantes.push_back(membres[static_cast<std::size_t>(*it)]);
      membres.erase(membres.begin() + *it);
    }
    std::sort(dependantes.begin(), dependantes.end());
  }
}

}  // namespace

TStatistiques CalculStatistiques(const TSeriesData& data, const TEtatCalcul& state,
                                 bool sansConstante) {
  const std::int32_t n = data.VariableCount;
  TStatistiques stats;
  stats.Kind = data.Kind;
  stats.Variables = n;
  stats.ModeBrut = state.ModeBrut;
  const std::vector<std::int32_t> membres = Membres(state, n, true);
  // N - p - 1 must reach 1: 5 series allow 3 variables, not 4.
  if (data.SeriesCount - static_cast<std::int64_t>(membres.size()) - 1 < 1)
    throw RegressionsError("Il faut plus de séries que de variables dans l'équation plus une");

  stats.VariablesDemandees = Demandees(state, n, data.SeriesCount, membres);
  const Donnees donnees(data);
  const Ajustement ajustement(MeilleurPlan(donnees, membres, false));
  // A dependent column is an error here, unlike in AjusteDemande: dropping it would measure
  // another equation than the reported one.
  if (!ajustement.Dependantes().empty())
    throw RegressionsError(
        "Les variables de l'équation sont liées dans les données : leurs coefficients ne "
        "sont pas déterminés");
  // Assigns the base part alone, so Kind, Variables and the other fields set above survive. Accord
  // and AccordEcarts read this part and must follow.
  static_cast<TAjustementStat&>(stats) = Statistiques(ajustement, donnees, state);
  Accord(stats);
  AccordEcarts(stats, state);
  for (std::int32_t k : Membres(state, n, false))
    stats.HorsEquation.push_back(Candidat(stats, ajustement, donnees, k));

  stats.PuissancesEcartees = Manquantes(stats.VariablesDemandees, membres);
  stats.DemandeDiffere = stats.VariablesDemandees != membres || sansConstante;
  AjusteDemande(stats, donnees, state, data, sansConstante);
  return stats;
}

TStatistiques StatistiquesDemandees(const TSeriesData& data, const TEtatCalcul& state,
                                    const std::string& raison, bool sansConstante) {
  const std::int32_t n = data.VariableCount;
  TStatistiques stats;
  stats.Kind = data.Kind;
  stats.Variables = n;
  stats.ModeBrut = state.ModeBrut;
  stats.RapportImpossible = raison;
  TEtatCalcul brute = state;
  // Forcing ModeBrut makes Demandees count up from 1 instead of returning the kept members; an
  // optimised calculation also loses its degree limit.
  brute.ModeBrut = true;
  if (!state.ModeBrut) brute.DegreLimite = false;
  stats.VariablesDemandees = Demandees(brute, n, data.SeriesCount, {});
  const Donnees donnees(data);
  AjusteDemande(stats, donnees, TEtatCalcul{}, data, sansConstante);
  static_cast<TAjustementStat&>(stats) = stats.Demande;
  return stats;
}

std::function<bool(const std::vector<std::int32_t>& membres)> JugeAjustementExact(
    const TSeriesData& data) {
  // Copies of the returned function share one summary through the pointer. The optional puts off
  // reading the data to the first call, and stays empty if Donnees throws, so a later call tries
  // again.
  auto donnees = std::make_shared<std::optional<Donnees>>();
  return [&data, donnees](const std::vector<std::int32_t>& membres) {
    if (!*donnees) donnees->emplace(data);
    const Ajustement ajustement(MeilleurPlan(**donnees, membres, false));
    return ajustement.Dependantes().empty() && EstExact(ajustement, **donnees);
  };
}

TStatistiques RefaitDemande(const TSeriesData& data, TStatistiques stats, bool sansConstante) {
  // AjusteDemande takes a state, so one is rebuilt from the reported coefficients that stats
  // keeps.
  TEtatCalcul rapport;
  std::vector<std::int32_t> membres;
  rapport.Coef[0] = stats.Constante.Rapport;
  for (const TCoefficientStat& c : stats.DansEquation) {
    membres.push_back(c.Variable);
    rapport.Coef[c.Variable] = c.Rapport;
  }
  AjusteDemande(stats, Donnees(data), rapport, data, sansConstante);
  if (stats.RapportImpossible)
    static_cast<TAjustementStat&>(stats) = stats.Demande;
  else
    stats.DemandeDiffere = stats.VariablesDemandees != membres || sansConstante;
  return stats;
}
