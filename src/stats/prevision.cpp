#include <boost/math/distributions/students_t.hpp>
#include <cmath>

#include "data/number_text.h"
#include "stats/modele.h"
#include "stats/statistiques.h"

std::shared_ptr<const TModele> Modele(const Ajustement& ajustement, const Donnees& donnees,
                                      const std::vector<std::int32_t>& membres,
                                      const TAjustementStat& stats, RegressionKind kind) {
  auto modele = std::make_shared<TModele>();
  const Eigen::Index p = static_cast<Eigen::Index>(membres.size());
  modele->Kind = kind;
  modele->Membres = membres;
  modele->Moyennes.resize(p);
  modele->Longueurs.resize(p);
  for (Eigen::Index c = 0; c < p; ++c) {
    modele->Moyennes(c) = donnees.Moyennes(membres[c] - 1);
    modele->Longueurs(c) = donnees.Longueurs(membres[c] - 1);
  }
  modele->Coefficients = CoefficientsDonnees(ajustement, donnees, membres);
  modele->MoyenneY = donnees.Moyennes(donnees.Y());
  if (p > 0) {
    modele->Facteur = ajustement.Facteur();
    modele->Ordre = ajustement.Ordre();
  }
  modele->Ecart = stats.EcartTypeResiduel;
  modele->Series = stats.Series;
  modele->DDL = stats.DDL;
  modele->Minimum = donnees.Minimum;
  modele->Maximum = donnees.Maximum;
  return modele;
}

std::int32_t ValeursDePrevision(const TStatistiques& stats) {
  return stats.Kind == rkPolynomial ? 1 : stats.Variables - 1;
}

TPrevision Prevoit(const TStatistiques& stats, const std::vector<double>& x, std::int32_t niveau) {
  const std::int32_t attendues = ValeursDePrevision(stats);
  if (static_cast<std::int32_t>(x.size()) != attendues)
    throw RegressionsError("La prévision demande " + IntegerText(attendues) +
                           (attendues == 1 ? " valeur" : " valeurs") + " de X");
  const TModele& m = *stats.ModeleDemande;
  TPrevision prevision;
  prevision.X = x;
  // The value of design variable k.
  auto valeur = [&](std::int32_t k) {
    return m.Kind == rkPolynomial ? Quad(pow(Quad(x[0]), k)) : Quad(x[k - 1]);
  };
  for (std::size_t j = 0; j < x.size(); ++j)
    if (x[j] < m.Minimum[j] || x[j] > m.Maximum[j]) prevision.Extrapolation = true;

  const Eigen::Index p = static_cast<Eigen::Index>(m.Membres.size());
  Quad y = m.MoyenneY;
  Vecteur ecarts(p);  // from the means, scaled, in the order of the factor
  for (Eigen::Index c = 0; c < p; ++c) {
    const Quad ecart = valeur(m.Membres[c]) - m.Moyennes(c);
    y += m.Coefficients(c) * ecart;
  }
  for (Eigen::Index k = 0; k < p; ++k) {
    const Eigen::Index c = m.Ordre[k];
    ecarts(k) = (valeur(m.Membres[c]) - m.Moyennes(c)) / m.Longueurs(c);
  }
  Quad levier = 1 / Quad(static_cast<double>(m.Series));
  if (p > 0) {
    const Vecteur reduits = m.Facteur.transpose().triangularView<Eigen::Lower>().solve(ecarts);
    levier += reduits.squaredNorm();
  }
  const Quad ecartType = m.Ecart * sqrt(levier);
  const Quad ecartNouvelle = sqrt(m.Ecart * m.Ecart + ecartType * ecartType);
  const Quad quantile = boost::math::quantile(boost::math::students_t_distribution<Extended>(m.DDL),
                                              (100 + niveau) / 200.0L);
  auto garde = [](const Quad& q) { return static_cast<Extended>(Store(Ext(q))); };
  prevision.Y = garde(y);
  prevision.EcartType = garde(ecartType);
  prevision.IcInferieur = garde(y - quantile * ecartType);
  prevision.IcSuperieur = garde(y + quantile * ecartType);
  prevision.IpInferieur = garde(y - quantile * ecartNouvelle);
  prevision.IpSuperieur = garde(y + quantile * ecartNouvelle);
  return prevision;
}
