#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "data/text_list.h"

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
// a data set read from its file keeps only the numbers.
class TSeriesValues {
 public:
  // Leaves a number it adds unset, so that the reader's threads are the first to touch it.
  template <typename T>
  struct UnsetAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
      using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <typename U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    void construct(T*) noexcept {}
    template <typename... Arguments>
    void construct(T* at, Arguments&&... arguments) {
      ::new (static_cast<void*>(at)) T(std::forward<Arguments>(arguments)...);
    }
  };
  using Numbers = std::vector<double, UnsetAllocator<double>>;

  TSeriesValues() = default;
  // The texts entered one by one.
  TSeriesValues(const TextList& texts);  // NOLINT: a list of texts is what the windows enter
  TSeriesValues(Numbers numbers, std::vector<TBadValue> badValues);

  // Adds a value as typed: its text is kept and read. Nothing is thrown here when it does not
  // read.
  void push_back(std::string_view text);
  void clear();

  std::size_t size() const { return numbers_.size(); }
  bool empty() const { return numbers_.empty(); }
  const double* data() const { return numbers_.data(); }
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
  Numbers numbers_;
  TextList texts_;
  std::vector<TBadValue> bad_;
};
