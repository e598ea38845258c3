#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/result_files.h"
#include "graph/graphe.h"
#include "stats/statistiques.h"

// The levels the bands may take, in percent; the first is the default.
inline const std::vector<std::int32_t> kNiveauxBandes = {95, 90, 99};

// The statistics of the curve of these coefficient texts on its data set: the fit of Y on the
// powers whose coefficient is not zero. Throws the system's errors.
std::shared_ptr<const TStatistiques> StatistiquesCourbe(const TSeriesData& donnees,
                                                        const TCoefVector& coefficients);

// The bands of the requested fit at that level: at each X, the intervals PRÉVOIR gives there.
TGraphe::Bandes BandesAjustement(std::shared_ptr<const TStatistiques> stats, std::int32_t niveau);
