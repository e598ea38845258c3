/*
 * Turns a curve's coefficient texts into fit statistics, and those statistics into a function that
 * gives four interval bounds at a given X.
 */
#include "graph/bandes.h"

#include "engine/calcul.h"

TGraphe::Bandes BandesAjustement(std::shared_ptr<const TStatistiques> stats, std::int32_t niveau) {
  // The closure shares ownership of the statistics, so the bands can still be evaluated after the
  // caller drops its pointer.
  return [stats = std::move(stats), niveau](double x) {
    const TPrevision p = Prevoit(*stats, {x}, niveau);
    return TBornesBandes{static_cast<double>(p.IcInferieur), static_cast<double>(p.IcSuperieur),
                         static_cast<double>(p.IpInferieur), static_cast<double>(p.IpSuperieur)};
  };
}

std::shared_ptr<const TStatistiques> StatistiquesCourbe(const TSeriesData& donnees,
                                                        const TCoefVector& coefficients) {
  TEtatCalcul etat;
  LitCoefficients(etat, donnees.VariableCount, coefficients);
  etat.ModeBrut = false;
  return std::make_shared<const TStatistiques>(CalculStatistiques(donnees, etat));
}
