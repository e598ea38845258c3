#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "data/polynomial_values.h"
#include "data/text_list.h"
#include "data/unset_allocator.h"

// A value of a data set that did not read as a number: its place among the values and the
// error reading it gave, raised when the calculation reaches it.
struct TBadValue {
  std::size_t Index;
  std::exception_ptr Error;
};

// The values of a data set, series after series, read once into numbers. A value that did
// not read holds NaN. Of those, the first of each column is kept with its error (every one
// when the values were entered one by one), so that a reader that goes through the series in
// order meets the error it would have met reading the texts.
// Values entered one by one also keep their texts as typed, from which the files are written;
// a data set read from its file keeps only the numbers, a polynomial one as TPolynomialValues.
class TSeriesValues {
 public:
  using Numbers = std::vector<double, UnsetAllocator<double>>;

  TSeriesValues() = default;
  // The texts entered one by one.
  TSeriesValues(const TextList& texts);  // NOLINT: a list of texts is what the windows enter
  TSeriesValues(Numbers numbers, std::vector<TBadValue> badValues);
  // A polynomial data set's values, series of TPolynomialValues::kValues values.
  TSeriesValues(TPolynomialValues polynomial, std::vector<TBadValue> badValues);

  // Adds a value as typed: its text is kept and read. Nothing is thrown here when it does not
  // read.
  void push_back(std::string_view text);
  void clear();

  std::size_t size() const {
    return compact_ ? polynomial_.Series() * TPolynomialValues::kValues : numbers_.size();
  }
  bool empty() const { return size() == 0; }
  // Value i; NaN when it did not read.
  double Value(std::size_t i) const;
  // The stride values of each of count series from first, into rows.
  void Rows(std::size_t first, std::size_t count, std::size_t stride, double* rows) const {
    if (!compact_) {
      // A loop rather than a call: most copies are of one series.
      const double* from = numbers_.data() + first * stride;
      for (std::size_t i = 0; i < count * stride; ++i) rows[i] = from[i];
      return;
    }
    for (std::size_t s = first; s < first + count; ++s, rows += stride) polynomial_.Get(s, rows);
  }
  // The texts as typed; empty for values read from a file.
  const TextList& Texts() const { return texts_; }
  // The values kept as not read, in their order.
  const std::vector<TBadValue>& BadValues() const { return bad_; }

  // Value i; throws what reading it gave when it did not read: the error of the first bad
  // value of its column (of the values' stride) when that one is not kept.
  double At(std::size_t i, std::size_t stride) const;
  [[noreturn]] void ThrowBadValue(std::size_t i, std::size_t stride) const;

  // Same numbers, bit for bit, and the same values not read.
  bool operator==(const TSeriesValues& other) const;

 private:
  bool compact_ = false;
  Numbers numbers_;
  TPolynomialValues polynomial_;
  TextList texts_;
  std::vector<TBadValue> bad_;
};
