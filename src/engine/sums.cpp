#include "engine/sums.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "data/checked.h"
#include "data/parallel.h"

namespace {

// Each core takes some of the sums and runs them over the series a block at a time, so that
// a block stays in its cache while each of its sums takes it; every sum is accumulated in the
// data set's order, exactly as one loop over the series would.
constexpr std::size_t kSeriesPerBlock = 2048;
constexpr std::size_t kSeriesPerSlice = 2048;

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

// An overflow met by one sum: the series it was met at, and the error. A loop over the
// series meets first the fault of the lowest series.
struct Fault {
  std::size_t Series;
  std::exception_ptr Error;
};

// Adds series [begin, end) to one sum; on an overflow, keeps its series and stops.
void AddSeries(double& sum, const Element& element, int n, const double* values, std::size_t begin,
               std::size_t end, Fault& fault) {
  const std::size_t i = element.i - 1, j = element.j - 1;
  std::size_t s = begin;
  try {
    if (element.i == 0)
      for (; s < end; ++s) sum = Store(static_cast<Extended>(sum) + values[s * n + j]);
    else
      for (; s < end; ++s)
        sum = Store(static_cast<Extended>(sum) +
                    static_cast<Extended>(values[s * n + i]) * values[s * n + j]);
  } catch (...) {
    fault = {s, std::current_exception()};
  }
}

// Adds the first count series to every sum. When sums overflow at different series, the
// error is that of the first series, where one loop would have stopped.
void Accumulate(TEtatCalcul& state, const std::vector<Element>& elements, int n,
                const double* values, std::size_t count) {
  const std::size_t perSlice = count >= kSeriesPerSlice ? 1 : elements.size();
  std::vector<Fault> faults(elements.size(), Fault{count, nullptr});
  ParallelSlices(elements.size(), perSlice, [&](std::size_t begin, std::size_t end) {
    for (std::size_t first = 0; first < count; first += kSeriesPerBlock) {
      const std::size_t last = std::min(count, first + kSeriesPerBlock);
      for (std::size_t e = begin; e < end; ++e) {
        if (faults[e].Error) continue;
        const auto [i, j] = elements[e];
        AddSeries(i == 0 ? state.Moy[j] : state.Mat[i][j], elements[e], n, values, first, last,
                  faults[e]);
      }
    }
  });
  const Fault* first = nullptr;
  for (const Fault& fault : faults)
    if (fault.Error && (!first || fault.Series < first->Series)) first = &fault;
  if (first) std::rethrow_exception(first->Error);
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
  Accumulate(state, Elements(n), n, data.Values.data(),
             bad.empty() ? series : bad.front().Index / n);
  if (!bad.empty()) std::rethrow_exception(bad.front().Error);
  if (series > 0) std::copy_n(data.Row(series - 1), n, &state.ValX[1]);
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
