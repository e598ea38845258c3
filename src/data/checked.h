#pragma once

#include <cfloat>
#include <cmath>

#include "data/errors.h"

// Extended-precision arithmetic whose faults are the system's errors, raised where they happen.
// Every formula widens to Extended at its start and rounds with Store when its result is kept.
using Extended = long double;

inline Extended Checked(Extended x) {
  if (std::isnan(x)) throw InvalidOperationError();
  if (std::isinf(x)) throw OverflowError();
  return x;
}

inline Extended Divide(Extended numerator, Extended denominator) {
  if (denominator == 0) throw ZeroDivideError();
  return Checked(numerator / denominator);
}

inline Extended SquareRoot(Extended x) {
  if (std::isnan(x) || x < 0) throw InvalidOperationError();
  return std::sqrt(x);
}

// Rounds to the 64-bit float in which the value is stored.
inline double Store(Extended x) {
  Checked(x);
  if (std::fabs(x) > DBL_MAX) throw OverflowError();
  return static_cast<double>(x);
}

// Rounds to the 32-bit float in which an F level is kept.
inline float StoreSingle(Extended x) {
  Checked(x);
  // Halfway between FLT_MAX and the next power of two rounds up, to infinity.
  if (std::fabs(x) >= static_cast<Extended>(FLT_MAX) + std::ldexp(Extended{1}, 103))
    throw OverflowError();
  return static_cast<float>(x);
}
