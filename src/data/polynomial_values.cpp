/*
 * Packs each series into its x, its y and one signed byte per power: how many doubles the given
 * power lies from the one ChainPower computes. Put moves a series that does not fit this form to
 * the caller's list, exact. Keep then takes those lists over, and GetWhole searches them.
 */
#include "data/polynomial_values.h"

#include <algorithm>
#include <cmath>

TPolynomialValues::TPolynomialValues(std::size_t series)
    : x_(series), y_(series), steps_(series * kPowers) {}

void TPolynomialValues::Put(std::size_t s, const double* values, std::vector<WholeSeries>& whole) {
  const double x = values[0];
  x_[s] = x;
  y_[s] = values[kValues - 1];
  std::int8_t* steps = &steps_[s * kPowers];
  bool fits = std::isfinite(x) && std::isfinite(values[kValues - 1]);
  double power = x;
  for (std::size_t k = 0; k < kPowers && fits; ++k) {
    // Continues from the computed power, not the given one, so x alone determines the chain.
    power = ChainPower(power, x);
    // The bit patterns of doubles of one sign are in their order; the difference, modulo
    // 2^64, gives the value back exactly whatever it is.
    const auto distance = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(values[k + 1]) -
                                                    std::bit_cast<std::uint64_t>(power));
    // kWhole itself is excluded, since in steps[0] it marks a series set apart.
    fits = std::isfinite(power) && std::isfinite(values[k + 1]) && distance > kWhole &&
           distance <= INT8_MAX;
    steps[k] = static_cast<std::int8_t>(distance);
  }
  if (fits) return;
  steps[0] = kWhole;
  WholeSeries& apart = whole.emplace_back(WholeSeries{s, {}});
  std::copy_n(values + 1, kPowers, apart.Powers.begin());
}

// Pieces must come in ascending order of series, also within each, for GetWhole's binary searches.
void TPolynomialValues::Keep(std::vector<std::vector<WholeSeries>> pieces) {
  for (std::vector<WholeSeries>& piece : pieces) {
    if (piece.empty()) continue;
    wholeFirst_.push_back(piece.front().Series);
    whole_.push_back(std::move(piece));
  }
}

// Only for series set apart. With pieces starting at 0, 40 and 90, series 57 is sought in the
// second.
void TPolynomialValues::GetWhole(std::size_t s, double* values) const {
  const std::vector<WholeSeries>& piece =
      whole_[std::upper_bound(wholeFirst_.begin(), wholeFirst_.end(), s) - wholeFirst_.begin() - 1];
  const auto apart = std::lower_bound(
      piece.begin(), piece.end(), s,
      [](const WholeSeries& whole, std::size_t series) { return whole.Series < series; });
  std::copy(apart->Powers.begin(), apart->Powers.end(), values + 1);
}
