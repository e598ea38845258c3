/*
 * Turns texts into numbers at once but puts off their errors: a failed reading leaves NaN among
 * the numbers and its exception in a side list, from which At rethrows when it meets the NaN.
 */
#include "data/series_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "data/number_text.h"

TSeriesValues::TSeriesValues(const TextList& texts) {
  numbers_.reserve(texts.size());
  for (std::string_view text : texts) push_back(text);
}

TSeriesValues::TSeriesValues(Numbers numbers, std::vector<TBadValue> badValues)
    : numbers_(std::move(numbers)), bad_(std::move(badValues)) {}

void TSeriesValues::push_back(std::string_view text) {
  texts_.push_back(text);
  try {
    numbers_.push_back(ReadNumber(text));
  } catch (...) {
    // Taken before the NaN is added, the size is the bad value's own index.
    bad_.push_back({numbers_.size(), std::current_exception()});
    numbers_.push_back(std::numeric_limits<double>::quiet_NaN());
  }
}

void TSeriesValues::clear() {
  numbers_.clear();
  texts_.clear();
  bad_.clear();
}

double TSeriesValues::At(std::size_t i, std::size_t stride) const {
  const double value = numbers_[i];
  if (std::isnan(value)) ThrowBadValue(i, stride);
  return value;
}

void TSeriesValues::ThrowBadValue(std::size_t i, std::size_t stride) const {
  const auto exact =
      std::find_if(bad_.begin(), bad_.end(), [i](const TBadValue& bad) { return bad.Index == i; });
  if (exact != bad_.end()) std::rethrow_exception(exact->Error);
  // With stride 3, value 7 lies in column 1 and takes the error kept for value 1 or 4. Stride 0
  // takes the first error kept, without dividing by zero.
  const auto sameColumn = std::find_if(bad_.begin(), bad_.end(), [&](const TBadValue& bad) {
    return stride == 0 || bad.Index % stride == i % stride;
  });
  std::rethrow_exception(sameColumn != bad_.end() ? sameColumn->Error : bad_.front().Error);
}

bool TSeriesValues::operator==(const TSeriesValues& other) const {
  const auto sameIndex = [](const TBadValue& a, const TBadValue& b) { return a.Index == b.Index; };
  // Bytes are compared because NaN never equals itself; 0.0 and -0.0 therefore differ. Texts take
  // no part.
  return numbers_.size() == other.numbers_.size() &&
         (numbers_.empty() || std::memcmp(numbers_.data(), other.numbers_.data(),
                                          numbers_.size() * sizeof(double)) == 0) &&
         std::equal(bad_.begin(), bad_.end(), other.bad_.begin(), other.bad_.end(), sameIndex);
}
