#include "engine/sums.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "data/checked.h"
#include "data/number_text.h"
#include "data/parallel.h"

namespace {

// Series are read a block at a time: the values of a block are converted on every core,
// then each sum takes the block's series in the data set's order, so that every sum is
// accumulated exactly as one loop over the series would.
constexpr std::size_t kBlock = 1 << 17;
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

// A fault met while the block was worked on on several cores: the series it was met at,
// and the error. A loop over the series meets first the fault of the lowest series.
struct Fault {
  std::size_t Series;
  std::exception_ptr Error;
};

void KeepFirst(Fault& first, const Fault& fault) {
  if (fault.Error && (!first.Error || fault.Series < first.Series)) first = fault;
}

// Converts the values of the block's series; a conversion fault stops at its series.
Fault ReadBlock(const TSeriesData& data, std::size_t first, std::size_t count,
                std::vector<double>& values) {
  const int n = data.VariableCount;
  const std::size_t slices = SliceCount(count, kSeriesPerSlice);
  std::vector<Fault> faults(slices, Fault{count, nullptr});
  ParallelParts(slices, [&](std::size_t k) {
    std::size_t s = count * k / slices;
    try {
      for (; s < count * (k + 1) / slices; ++s)
        for (int j = 0; j < n; ++j)
          values[s * n + j] = ReadNumber(data.Value(static_cast<std::int32_t>(first + s), j));
    } catch (...) {
      faults[k] = {s, std::current_exception()};
    }
  });
  Fault fault{count, nullptr};
  for (const Fault& each : faults) KeepFirst(fault, each);
  return fault;
}

// Adds the first count series of the block to every sum. When sums overflow at different
// series, the error is that of the first series, where one loop would have stopped.
void Accumulate(TEtatCalcul& state, const std::vector<Element>& elements, int n,
                const std::vector<double>& values, std::size_t count) {
  const std::size_t perSlice = count >= kSeriesPerSlice ? 1 : elements.size();
  std::vector<Fault> faults(elements.size(), Fault{count, nullptr});
  ParallelSlices(elements.size(), perSlice, [&](std::size_t begin, std::size_t end) {
    for (std::size_t e = begin; e < end; ++e) {
      const auto [i, j] = elements[e];
      double& sum = i == 0 ? state.Moy[j] : state.Mat[i][j];
      std::size_t s = 0;
      try {
        for (; s < count; ++s) {
          const double* row = &values[s * n];
          sum = i == 0 ? Store(static_cast<Extended>(sum) + row[j - 1])
                       : Store(static_cast<Extended>(sum) +
                               static_cast<Extended>(row[i - 1]) * row[j - 1]);
        }
      } catch (...) {
        faults[e] = {s, std::current_exception()};
      }
    }
  });
  Fault fault{count, nullptr};
  for (const Fault& each : faults) KeepFirst(fault, each);
  if (fault.Error) std::rethrow_exception(fault.Error);
}

}  // namespace

void CumulSommes(const TSeriesData& data, TEtatCalcul& state) {
  for (int i = 1; i < kSize; ++i) {
    state.Moy[i] = 0;
    for (int j = 1; j < kSize; ++j) state.Mat[i][j] = 0;
  }
  const int n = data.VariableCount;
  const std::size_t series = static_cast<std::size_t>(data.SeriesCount);
  const std::vector<Element> elements = Elements(n);
  std::vector<double> values(std::min(series, kBlock) * n);
  for (std::size_t first = 0; first < series; first += kBlock) {
    const std::size_t count = std::min(kBlock, series - first);
    // The series before a conversion fault are summed first: an overflow among them is
    // the fault one loop would meet first.
    const Fault conversion = ReadBlock(data, first, count, values);
    Accumulate(state, elements, n, values, conversion.Series);
    if (conversion.Error) std::rethrow_exception(conversion.Error);
    std::copy_n(&values[(count - 1) * n], n, &state.ValX[1]);
  }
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
