#pragma once

#include <optional>
#include <string>
#include <vector>

#include "stats/statistiques.h"

inline const std::string kTitreStatistiques = "    Statistiques de l'ajustement";

// The table of the statistics, one line per item, numbers as NumberText writes them; no line
// is wider than the printed listing.
std::vector<std::string> TexteStatistiques(const TStatistiques& stats);

// The warning a calculation earns when the report's coefficients are not accurate or a
// requested power was skipped; none otherwise.
std::optional<std::string> AvertissementPrecision(const TStatistiques& stats);
