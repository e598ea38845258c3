#pragma once

#include "data/series_data.h"
#include "engine/etat_calcul.h"

// Raw sums and cross products of every variable, Y included.
void CumulSommes(const TSeriesData& data, TEtatCalcul& state);
// Corrected sums of squares and products (one-pass form), and the means.
void CentreSommes(TEtatCalcul& state, std::int32_t seriesCount, std::int32_t n);
// Roots of the corrected sums of squares, and the correlation matrix.
void Correlations(TEtatCalcul& state, std::int32_t n);
