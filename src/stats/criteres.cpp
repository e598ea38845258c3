#include "stats/criteres.h"

#include <boost/math/constants/constants.hpp>
#include <vector>

#include "data/parallel.h"

namespace {

// The series are shared out among the cores, this many at least to a slice.
constexpr std::size_t kSeriesParTranche = 1024;

}  // namespace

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
  // Each series' term on the cores, summed in order: the same sum on any machine.
  std::vector<Quad> termes(static_cast<std::size_t>(n));
  ParallelSlices(termes.size(), kSeriesParTranche, [&](std::size_t debut, std::size_t fin) {
    for (std::size_t s = debut; s < fin; ++s) {
      const Quad reste = 1 - fit.Levier(static_cast<std::int64_t>(s));
      const Quad e = fit.Residu(static_cast<std::int64_t>(s)) / reste;
      termes[s] = reste > 0 ? Quad(e * e) : Quad(-1);
    }
  });
  Quad press = 0;
  for (const Quad& terme : termes) {
    if (terme < 0) return criteres;
    press += terme;
  }
  criteres.PRESS = static_cast<double>(press);
  return criteres;
}
