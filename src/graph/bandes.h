#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graph/graphe.h"
#include "stats/statistiques.h"

// The levels the bands may take, in percent; the first is the default.
inline const std::vector<std::int32_t> kNiveauxBandes = {95, 90, 99};

// The bands of the requested fit at that level: at each X, the intervals PRÉVOIR gives there.
TGraphe::Bandes BandesAjustement(std::shared_ptr<const TStatistiques> stats, std::int32_t niveau);
