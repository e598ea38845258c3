#pragma once

#include <cstdint>
#include <optional>

#include "stats/plan_centre.h"

// What ranks fits of the same Y: the information criteria of a fit with normal errors (the
// residual variance counted as a parameter, as a reader's statistics package counts it) and
// the sum of its squared leave-one-out residuals.
struct TCriteres {
  // None for an exact fit.
  std::optional<double> AIC, BIC;
  // None when a series has a leverage of 1.
  std::optional<double> PRESS;
};

// coefficients: p, B0 counted.
TCriteres Criteres(const plan::Sousajustement& fit, std::int32_t coefficients, bool exact);
