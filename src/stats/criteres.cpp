#include "stats/criteres.h"

#include <boost/math/constants/constants.hpp>

TCriteres Criteres(const plan::Sousajustement& fit, std::int32_t coefficients, bool exact) {
  using plan::Quad;
  TCriteres criteres;
  const std::int64_t n = fit.Plan().Series();
  const Quad series = static_cast<double>(n);
  if (!exact && fit.SommeResiduelle() > 0) {
    const Quad deuxPi = 2 * boost::math::constants::pi<Quad>();
    const Quad vraisemblance = series * (log(deuxPi) + log(fit.SommeResiduelle() / series) + 1);
    const Quad parametres = coefficients + 1;
    criteres.AIC = static_cast<double>(vraisemblance + 2 * parametres);
    criteres.BIC = static_cast<double>(vraisemblance + log(series) * parametres);
  }
  Quad press = 0;
  for (std::int64_t s = 0; s < n; ++s) {
    const Quad reste = 1 - fit.Levier(s);
    if (!(reste > 0)) return criteres;
    const Quad e = fit.Residu(s) / reste;
    press += e * e;
  }
  criteres.PRESS = static_cast<double>(press);
  return criteres;
}
