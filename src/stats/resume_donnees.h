#pragma once

#include <cstdint>
#include <vector>

#include "data/series_data.h"
#include "stats/quadruple.h"
#include "stats/statistiques.h"

// What the solve knows of the data: R, the columns' lengths, means and extent.
struct Donnees {
  std::int64_t Series = 0;
  Vecteur Moyennes;
  Matrice R;
  Vecteur Longueurs;  // of the centred columns
  Vecteur Brutes;     // of the columns as stored
  std::vector<double> Minimum, Maximum;

  // colonnes: the variables the fits will take. Throws the error of a value that did not read.
  Donnees(const TSeriesData& data, const std::vector<std::int32_t>& colonnes,
          TPrecisionFacteur precision);
  Eigen::Index Y() const { return R.cols() - 1; }
};
