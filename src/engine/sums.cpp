#include "engine/sums.h"

#include "data/checked.h"
#include "data/number_text.h"

void CumulSommes(const TSeriesData& data, TEtatCalcul& state) {
  for (int i = 1; i < kSize; ++i) {
    state.Moy[i] = 0;
    for (int j = 1; j < kSize; ++j) state.Mat[i][j] = 0;
  }
  const int n = data.VariableCount;
  for (std::int32_t s = 0; s < data.SeriesCount; ++s) {
    for (int j = 1; j <= n; ++j) {
      state.ValX[j] = ReadNumber(data.Value(s, j - 1));
      state.Moy[j] = Store(static_cast<Extended>(state.Moy[j]) + state.ValX[j]);
    }
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j)
        state.Mat[i][j] = Store(static_cast<Extended>(state.Mat[i][j]) +
                                static_cast<Extended>(state.ValX[i]) * state.ValX[j]);
  }
}

void CentreSommes(TEtatCalcul& state, std::int32_t seriesCount, std::int32_t n) {
  const Extended count = seriesCount;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      state.Mat[i][j] = Store(static_cast<Extended>(state.Mat[i][j]) -
                              Divide(static_cast<Extended>(state.Moy[i]) * state.Moy[j], count));
  for (int j = 1; j <= n; ++j) state.Moy[j] = Store(Divide(state.Moy[j], count));
}

void Correlations(TEtatCalcul& state, std::int32_t n) {
  for (int j = 1; j <= n; ++j) state.RacSCE[j] = Store(SquareRoot(state.Mat[j][j]));
  for (int i = 1; i <= n - 1; ++i)
    for (int j = i + 1; j <= n; ++j) {
      state.Mat[i][j] =
          Store(Divide(state.Mat[i][j], static_cast<Extended>(state.RacSCE[i]) * state.RacSCE[j]));
      state.Mat[j][i] = state.Mat[i][j];
    }
  for (int j = 1; j <= n; ++j) state.Mat[j][j] = 1;
}
