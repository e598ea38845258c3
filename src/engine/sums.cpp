#include "engine/sums.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <vector>

#include "data/checked.h"
#include "data/parallel.h"

namespace {

// Each core takes some of the sums and runs them all over the series, in the data set's
// order, exactly as one loop over the series would.
constexpr std::size_t kSeriesPerSlice = 2048;
// The series are copied out of the data set this many at a time.
constexpr std::size_t kSeriesPerBlock = 256;

struct Element {
  int i, j;  // Mat[i][j], or Moy[j] when i is 0
};

std::vector<Element> Elements(int n) {
  std::vector<Element> elements;
  for (int j = 1; j <= n; ++j) elements.push_back({0, j});
  for (int i = 1; i <= n; ++i)
    for (int j = i; j <= n; ++j) elements.push_back({i, j});
  return elements;
}

// Adds the first count series to the sums of elements [begin, end). Every step is rounded
// as Store rounds it; the values are finite, so that the one fault a step can meet is a sum
// beyond the range of a double, told once the series are all added.
void AddSeries(TEtatCalcul& state, const Element* begin, const Element* end,
               const TSeriesData& data, std::size_t count) {
  struct Sum {
    double Value;
    int Left, Right;  // the columns multiplied; a mean has Left -1
  };
  Sum means[kSize], products[kSize * kSize];
  std::size_t meanCount = 0, productCount = 0;
  for (const Element* e = begin; e != end; ++e) {
    if (e->i == 0)
      means[meanCount++] = {0, -1, e->j - 1};
    else
      products[productCount++] = {0, e->i - 1, e->j - 1};
  }
  bool beyond = false;
  double rows[kSeriesPerBlock * kMaxVariableCount];
  for (std::size_t s = 0; s < count; ++s) {
    const std::size_t inBlock = s % kSeriesPerBlock;
    if (inBlock == 0) data.FillRows(s, std::min(kSeriesPerBlock, count - s), rows);
    const double* row = rows + inBlock * data.VariableCount;
    for (std::size_t k = 0; k < meanCount; ++k) {
      const Extended total = static_cast<Extended>(means[k].Value) + row[means[k].Right];
      beyond |= std::fabs(total) > DBL_MAX;
      means[k].Value = static_cast<double>(total);
    }
    for (std::size_t k = 0; k < productCount; ++k) {
      Sum& sum = products[k];
      const Extended total =
          static_cast<Extended>(sum.Value) + static_cast<Extended>(row[sum.Left]) * row[sum.Right];
      beyond |= std::fabs(total) > DBL_MAX;
      sum.Value = static_cast<double>(total);
    }
  }
  if (beyond) throw OverflowError();
  for (std::size_t k = 0; k < meanCount; ++k) state.Moy[means[k].Right + 1] = means[k].Value;
  for (std::size_t k = 0; k < productCount; ++k)
    state.Mat[products[k].Left + 1][products[k].Right + 1] = products[k].Value;
}

// Adds the first count series to every sum.
void Accumulate(TEtatCalcul& state, const std::vector<Element>& elements, const TSeriesData& data,
                std::size_t count) {
  const std::size_t perSlice = count >= kSeriesPerSlice ? 1 : elements.size();
  ParallelSlices(elements.size(), perSlice, [&](std::size_t begin, std::size_t end) {
    AddSeries(state, elements.data() + begin, elements.data() + end, data, count);
  });
}

}  // namespace

void CumulSommes(const TSeriesData& data, TEtatCalcul& state) {
  for (int i = 1; i < kSize; ++i) {
    state.Moy[i] = 0;
    for (int j = 1; j < kSize; ++j) state.Mat[i][j] = 0;
  }
  const int n = data.VariableCount;
  const std::size_t series = static_cast<std::size_t>(data.SeriesCount);
  const std::vector<TBadValue>& bad = data.Values.BadValues();
  // The series before a value that did not read are summed first: an overflow among them is
  // the fault one loop would meet first.
  Accumulate(state, Elements(n), data, bad.empty() ? series : bad.front().Index / n);
  if (!bad.empty()) std::rethrow_exception(bad.front().Error);
  if (series > 0) data.FillRow(series - 1, &state.ValX[1]);
  // As x·y equals y·x exactly, the lower triangle holds the values the upper one has.
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j < i; ++j) state.Mat[i][j] = state.Mat[j][i];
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
