/*
 * Turns typed texts into numbers and puts off reading errors: a failed value becomes NaN in
 * numbers_ and its exception goes to bad_, to be rethrown by At. Value hides whether the numbers
 * lie in numbers_ or come from polynomial_, so At and the comparison serve both forms.
 */
#include "data/series_values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "data/number_text.h"

TSeriesValues::TSeriesValues(const TextList& texts) {
  numbers_.reserve(texts.size());
  for (std::string_view text : texts) push_back(text);
}

TSeriesValues::TSeriesValues(Numbers numbers, std::vector<TBadValue> badValues)
    : numbers_(std::move(numbers)), bad_(std::move(badValues)) {}

TSeriesValues::TSeriesValues(TPolynomialValues polynomial, std::vector<TBadValue> badValues)
    : compact_(true), polynomial_(std::move(polynomial)), bad_(std::move(badValues)) {}

void TSeriesValues::push_back(std::string_view text) {
  texts_.push_back(text);
  try {
    numbers_.push_back(ReadNumber(text));
  } catch (...) {
    // The index is taken before the NaN is added, so it is the failed value's own place.
    bad_.push_back({numbers_.size(), std::current_exception()});
    numbers_.push_back(std::numeric_limits<double>::quiet_NaN());
  }
}

void TSeriesValues::clear() {
  // Without this, size and Value would go on reading polynomial_ and miss values added later.
  compact_ = false;
  polynomial_ = {};
  numbers_.clear();
  texts_.clear();
  bad_.clear();
}

double TSeriesValues::Value(std::size_t i) const {
  if (!compact_) return numbers_[i];
  constexpr std::size_t n = TPolynomialValues::kValues;
  const std::size_t s = i / n, j = i % n;
  // The first and last values of a series are fetched directly; the others need the whole row.
  if (j == 0) return polynomial_.X(s);
  if (j == n - 1) return polynomial_.Y(s);
  double row[n];
  polynomial_.Get(s, row);
  return row[j];
}

double TSeriesValues::At(std::size_t i, std::size_t stride) const {
  const double value = Value(i);
  if (std::isnan(value)) ThrowBadValue(i, stride);
  return value;
}

void TSeriesValues::ThrowBadValue(std::size_t i, std::size_t stride) const {
  const auto exact =
      std::find_if(bad_.begin(), bad_.end(), [i](const TBadValue& bad) { return bad.Index == i; });
  if (exact != bad_.end()) std::rethrow_exception(exact->Error);
  // With stride 3, value 7 takes the error kept for value 1, as both are in column 1. Stride 0
  // accepts the first kept error and avoids a division by zero. At least one error must be kept.
  const auto sameColumn = std::find_if(bad_.begin(), bad_.end(), [&](const TBadValue& bad) {
    return stride == 0 || bad.Index % stride == i % stride;
  });
  std::rethrow_exception(sameColumn != bad_.end() ? sameColumn->Error : bad_.front().Error);
}

bool TSeriesValues::operator==(const TSeriesValues& other) const {
  const auto sameIndex = [](const TBadValue& a, const TBadValue& b) { return a.Index == b.Index; };
  if (size() != other.size()) return false;
  // Comparing bits lets identical NaNs match, which == on doubles would refuse, and tells 0.0 from
  // -0.0.
  for (std::size_t i = 0; i < size(); ++i)
    if (std::bit_cast<std::uint64_t>(Value(i)) != std::bit_cast<std::uint64_t>(other.Value(i)))
      return false;
  return std::equal(bad_.begin(), bad_.end(), other.bad_.begin(), other.bad_.end(), sameIndex);
}
