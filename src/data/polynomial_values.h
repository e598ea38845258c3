#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/unset_allocator.h"

// The values of a polynomial data set read from its file, held in 25 bytes a series instead
// of the 88 of its eleven doubles: the calculations hold a whole data set in memory, and its
// powers of X are nearly all known from X. X and Y are kept as doubles. Each power X^k
// (k = 2 … 10) is kept as its distance from the power chain of X (each power the one before
// times X in double precision) counted in steps of the double (the difference of the two bit
// patterns), in one signed byte. The 15-digit texts the program writes of its powers
// (NextPolynomialPower, a step or so from this chain) are at most about 45 steps from it; the
// chain is taken in double precision rather than as NextPolynomialPower rounds, which costs
// four times as much to make again at each reading of a series. A series that does not fit
// (a power further off, a value not finite or that did not read) keeps its powers whole in a
// sorted list apart, its first byte marking it, so that every value reads back bit for bit.
class TPolynomialValues {
 public:
  static constexpr std::size_t kValues = 11;  // X, X^2 … X^10, Y
  static constexpr std::size_t kPowers = kValues - 2;
  struct WholeSeries {
    std::size_t Series;
    std::array<double, kPowers> Powers;
  };

  TPolynomialValues() = default;
  // Room for that many series, none of them set yet.
  explicit TPolynomialValues(std::size_t series);

  std::size_t Series() const { return x_.size(); }

  // Keeps the kValues values of series s. One that does not fit is added to whole: Keep must
  // then be given it. Series apart may be put by threads of their own.
  void Put(std::size_t s, const double* values, std::vector<WholeSeries>& whole);
  // Keeps the series that did not fit, in pieces (as the parts of a reader make them), each
  // in the order of its series and after the piece before.
  void Keep(std::vector<std::vector<WholeSeries>> pieces);

  // The kValues values of series s.
  void Get(std::size_t s, double* values) const {
    const double x = x_[s];
    values[0] = x;
    values[kValues - 1] = y_[s];
    const std::int8_t* steps = &steps_[s * kPowers];
    if (steps[0] == kWhole) return GetWhole(s, values);
    double power = x;
    for (std::size_t k = 0; k < kPowers; ++k) {
      power = ChainPower(power, x);
      values[k + 1] = std::bit_cast<double>(std::bit_cast<std::uint64_t>(power) +
                                            static_cast<std::uint64_t>(std::int64_t{steps[k]}));
    }
  }
  double X(std::size_t s) const { return x_[s]; }
  double Y(std::size_t s) const { return y_[s]; }

 private:
  static constexpr std::int8_t kWhole = INT8_MIN;
  // The power after power on the chain; beyond the range of a double it is not finite, and
  // no series fits there.
  static double ChainPower(double power, double x) { return power * x; }
  void GetWhole(std::size_t s, double* values) const;

  std::vector<double, UnsetAllocator<double>> x_, y_;
  std::vector<std::int8_t, UnsetAllocator<std::int8_t>> steps_;
  // The series kept whole, in the pieces given, and the first series of each: when every
  // series is one, joining the pieces would hold them twice.
  std::vector<std::vector<WholeSeries>> whole_;
  std::vector<std::size_t> wholeFirst_;
};
