#pragma once

#include <optional>
#include <string>
#include <vector>

#include "stats/statistiques.h"

inline const std::string kTitreStatistiques = "    Statistiques de l'ajustement";
inline const std::string kStatistiquesNonCalculables = " Statistiques non calculables :\r\n";
inline const std::string kNoteAjustementExact =
    "Ajustement exact : résidus nuls à l'arrondi des données près, ni F, ni t, ni p";

// The table of the statistics, one line per item, numbers as NumberText writes them: the
// requested fit first when the report's equation is another, then the report's. No line is
// wider than the printed listing, and columns are at least two blanks apart.
std::vector<std::string> TexteStatistiques(const TStatistiques& stats);

// The lines of one prediction, to follow the table.
std::vector<std::string> TextePrevision(const TStatistiques& stats, const TPrevision& prevision);

// The warning a calculation earns when the report's coefficients are not accurate or a
// requested power or variable is missing from its equation; none otherwise.
std::optional<std::string> AvertissementPrecision(const TStatistiques& stats);
