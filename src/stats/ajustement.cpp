/*
 * Fits Y by least squares on chosen variables and derives the statistics of the fit. A plan
 * gathers the columns, scaled to unit length, with the matrices that lead back to the centred
 * basis and to the reported coefficients; Ajustement solves it by a QR decomposition with column
 * pivoting. Statistiques then fills one result in a fixed order: the degrees of freedom and the
 * exactness come first because the tests read them, and the digit estimate comes last because it
 * reads the constant. Candidat starts from a finished fit and measures what one more variable
 * would bring.
 */
#include "stats/ajustement.h"

#include <algorithm>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace {

// A variable whose share of variance left by the equation's variables is below this lies in
// them up to the rounding of its values: entering it cannot be measured.
constexpr Extended kColineaire = 1e-24L;
// Residuals shorter than this share of Y are those of rounding its values to texts of 15
// digits: the fit is exact.
constexpr double kArrondiDonnees = 8 * DBL_EPSILON;
// Ceiling of the digit estimate, however well conditioned the fit is.
constexpr std::int32_t kChiffresMax = 15;

// The uncentred column of design variable k on the plan's rows, not yet scaled, and its mean.
struct Colonne {
  Vecteur Image;
  // Weights of the variable on the centred basis; the mean here and the plan's VersBase both come
  // from them.
  Vecteur SurBase;
  Quad Moyenne;
};

// Weight of the extra row used without a constant. A row holding sqrt(N) times the mean restores
// what centring removed: for 1 and 3, the centred squares sum to 2, the row adds 2 * 2² = 8, and
// 1² + 3² = 10.
Quad RacineSeries(const Donnees& donnees) {
  return sqrt(Quad(static_cast<double>(donnees.Series)));
}

Colonne ColonneVariable(const Donnees& donnees, std::int32_t k, bool sansConstante) {
  Colonne c{donnees.Colonne(k), donnees.W.col(k - 1), 0};
  // The variable's value where the centred basis is zero, which the basis alone cannot give: with
  // Centre 2, the third power contributes 8.
  const Quad decalage =
      donnees.Kind == rkPolynomial ? Quad(pow(Quad(donnees.Centre), k)) : donnees.Origines(k - 1);
  c.Moyenne = c.SurBase.dot(donnees.MoyennesBase) + decalage;
  if (sansConstante) {
    // conservativeResize keeps the existing entries, which a plain resize would not.
    c.Image.conservativeResize(c.Image.size() + 1);
    c.Image(c.Image.size() - 1) = RacineSeries(donnees) * c.Moyenne;
  }
  return c;
}

Vecteur ColonneY(const Donnees& donnees, bool sansConstante) {
  Vecteur y = donnees.R.col(donnees.Y());
  // Y gets the same extra row as the columns, otherwise their lengths would differ and the
  // residuals could not be formed.
  if (sansConstante) {
    y.conservativeResize(y.size() + 1);
    y(y.size() - 1) = RacineSeries(donnees) * donnees.MoyenneY;
  }
  return y;
}

// Fills the plan from its unscaled columns; conversion maps their coefficients to the members'.
Plan Forme(std::vector<std::int32_t> membres, bool sansConstante,
           const std::vector<Colonne>& colonnes, const Matrice& conversion,
           const Donnees& donnees) {
  Plan plan;
  plan.Membres = std::move(membres);
  plan.SansConstante = sansConstante;
  const Eigen::Index p = static_cast<Eigen::Index>(colonnes.size());
  const Eigen::Index lignes = donnees.R.rows() + (sansConstante ? 1 : 0);
  plan.Z.resize(lignes, p);
  plan.VersBase.resize(donnees.Base(), p);
  plan.Moyennes.resize(p);
  Vecteur echelles(p);
  for (Eigen::Index c = 0; c < p; ++c) {
    const Colonne& colonne = colonnes[static_cast<std::size_t>(c)];
    const Quad longueur = colonne.Image.norm();
    // A column of length zero, such as a variable that is constant once centred, cannot be scaled.
    if (longueur == 0) throw ZeroDivideError();
    echelles(c) = 1 / longueur;
    plan.Z.col(c) = colonne.Image / longueur;
    plan.VersBase.col(c) = colonne.SurBase / longueur;
    plan.Moyennes(c) = colonne.Moyenne / longueur;
  }
  // Undoes the scaling before the conversion: a column of length 5 whose scaled coefficient is 10
  // has the coefficient 2.
  plan.VersMembres = conversion * echelles.asDiagonal();
  plan.Y = ColonneY(donnees, sansConstante);
  return plan;
}

// What the fit is worth as a whole: residual deviation, R², the overall F. Through the origin,
// R² is the share of Y's uncentred sum of squares the fit explains.
void TestGlobal(TAjustementStat& stats, const Ajustement& ajustement) {
  const Quad sce = ajustement.SommeResiduelle(), scr = ajustement.SommeExpliquee();
  const Quad ddl = stats.DDL;
  // Degrees of freedom of Y's total sum of squares: the constant uses one up.
  const Quad libres = static_cast<double>(stats.Series - (stats.SansConstante ? 0 : 1));
  // An exact fit has no residual variance to divide by, so F is left unset.
  if (stats.Exact) {
    stats.EcartTypeResiduel = 0;
    stats.R2 = stats.R2Ajuste = 1;
    return;
  }
  const Quad variance = sce / ddl;
  stats.EcartTypeResiduel = Ext(sqrt(variance));
  const Quad r2 = scr / (scr + sce);
  stats.R2 = Ext(r2);
  // With R² = 0.9, 11 series, 2 variables and a constant, libres is 10 and the DDL 8, giving 1 -
  // 0.1 * 10 / 8 = 0.875.
  stats.R2Ajuste = Ext(1 - (1 - r2) * libres / ddl);
  const std::int32_t p = ajustement.Variables();
  if (p == 0) return;
  const boost::math::fisher_f_distribution<Extended> loi(p, stats.DDL);
  const Extended f = Ext(scr / p / variance);
  // The complement computes the upper tail directly; 1 minus the distribution function would lose
  // the digits of a very small probability.
  stats.F = TTestF{f, p, stats.DDL, boost::math::cdf(boost::math::complement(loi, f))};
}

// Builds the statistics of one coefficient. It keeps references to stats and state, so both must
// outlive it, and DDL and Exact must be set before it is used. The 0.975 quantile, computed once,
// gives two-sided 95% intervals.
class Coefficient {
 public:
  Coefficient(const TAjustementStat& stats, const TEtatCalcul& state)
      : stats_(stats),
        state_(state),
        loi_(stats.DDL),
        quantile_(boost::math::quantile(loi_, 0.975L)) {}

  TCoefficientStat operator()(std::int32_t variable, const Quad& valeur,
                              const Quad& ecartType) const {
    TCoefficientStat c;
    c.Variable = variable;
    c.Valeur = Ext(valeur);
    c.EcartType = Ext(ecartType);
    // In an exact fit the standard error is zero: T and its probability stay unset and the
    // interval shrinks to the value itself.
    if (!stats_.Exact) {
      c.T = Checked(c.Valeur / c.EcartType);
      c.ProbabiliteT = 2 * boost::math::cdf(boost::math::complement(loi_, std::fabs(*c.T)));
    }
    c.Inferieur = c.Valeur - quantile_ * c.EcartType;
    c.Superieur = c.Valeur + quantile_ * c.EcartType;
    // Variable 0 is the constant, so Coef is indexed by the variable's number without a shift.
    c.Rapport = state_.Coef[variable];
    return c;
  }

 private:
  const TAjustementStat& stats_;
  const TEtatCalcul& state_;
  boost::math::students_t_distribution<Extended> loi_;
  Extended quantile_;
};

// B0 is the fit at X = 0: the mean of Y and the coefficients on the centred basis there.
Vecteur BaseEnZero(const Ajustement& ajustement, const Donnees& donnees) {
  const std::vector<Quad> zero(static_cast<std::size_t>(donnees.Base()), Quad(0));
  // VersBase has one column per plan column, so its transpose turns the basis at X = 0 into the
  // value of each scaled column there.
  return ajustement.Colonnes().VersBase.transpose() * donnees.BaseEn(zero);
}

// The coefficients in the data's units, each with its test and interval.
void Coefficients(TAjustementStat& stats, const Ajustement& ajustement, const Donnees& donnees,
                  const TEtatCalcul& state) {
  const Plan& plan = ajustement.Colonnes();
  const Quad ecart = stats.EcartTypeResiduel;
  const Coefficient coefficient(stats, state);
  const Vecteur valeurs = plan.VersMembres * ajustement.Coefficients();
  // The norm of column i, times the residual deviation, is the standard error of member i; the
  // full covariance matrix is never formed.
  const Matrice propages = ajustement.Propage(plan.VersMembres.transpose());
  for (std::size_t c = 0; c < plan.Membres.size(); ++c) {
    const Eigen::Index i = static_cast<Eigen::Index>(c);
    stats.DansEquation.push_back(
        coefficient(plan.Membres[c], valeurs(i), ecart * propages.col(i).norm()));
  }
  if (stats.SansConstante) return;
  const Vecteur zero = BaseEnZero(ajustement, donnees);
  const Quad constante = donnees.MoyenneY + ajustement.Coefficients().dot(zero);
  // Variance factor of the constant: 1/N for the mean of Y, plus the part carried by the
  // coefficients. Without variables, 25 series and a residual deviation of 10 give 10 * sqrt(1/25)
  // = 2.
  const Quad levier = 1 / Quad(static_cast<double>(stats.Series)) +
                      (plan.Z.cols() > 0 ? Quad(ajustement.Propage(zero).squaredNorm()) : Quad(0));
  stats.Constante = coefficient(0, constante, ecart * sqrt(levier));
}

// Digits a figure keeps at most when its terms, of absolute sum somme, add up to valeur.
Quad Amplification(const Quad& somme, const Quad& valeur) {
  // Terms whose absolute values sum to 100 for a result of 1 give 100, hence two digits lost. A
  // zero result from nonzero terms gives 1e30, which leaves at most one digit in the estimate.
  return valeur == 0 ? (somme == 0 ? Quad(1) : Quad(1e30)) : Quad(somme / abs(valeur));
}

// An estimate of the digits every figure keeps: the pass holds the values to about
// N 2^-104 of the columns' spread, which the solve on its sums of products carries times the
// square of the condition number, and the conversion to the reported coefficients times the
// ratio of the sum of its terms to its result.
std::int32_t ChiffresEstimes(const TAjustementStat& stats, const Ajustement& ajustement,
                             const Donnees& donnees) {
  const Plan& plan = ajustement.Colonnes();
  // The floor matters for one or two series only: 2^-104 is about 4.9e-32, so from three series on
  // the second term is larger.
  const Quad precision =
      std::max(Quad(1e-31), Quad(static_cast<double>(stats.Series)) * Quad(ldexp(1.0, -104)));
  const Quad kappa = plan.Z.cols() > 0 ? ajustement.Conditionnement() : Quad(1);
  const Quad erreur = precision * kappa * kappa;
  const Quad taille =
      plan.Z.cols() > 0 ? Quad(ajustement.Coefficients().cwiseAbs().maxCoeff()) : Quad(0);
  Quad pire = erreur;
  for (Eigen::Index k = 0; k < plan.VersMembres.rows(); ++k) {
    const Quad valeur = plan.VersMembres.row(k).dot(ajustement.Coefficients());
    // An upper bound rather than the exact sum of the terms: the largest coefficient stands in for
    // all of them.
    const Quad somme = plan.VersMembres.row(k).cwiseAbs().sum() * taille;
    pire = std::max(pire, erreur * Amplification(somme, valeur));
  }
  if (!stats.SansConstante && plan.Z.cols() > 0) {
    const Vecteur zero = BaseEnZero(ajustement, donnees);
    const Quad somme = abs(donnees.MoyenneY) + zero.cwiseAbs().sum() * taille;
    pire = std::max(pire, erreur * Amplification(somme, Quad(stats.Constante.Valeur)));
  }
  // Small residuals are a difference of large numbers: when their sum of squares is a millionth of
  // Y's, six more digits are lost.
  if (!stats.Exact && ajustement.SommeResiduelle() > 0)
    pire = std::max(pire, erreur * plan.Y.squaredNorm() / ajustement.SommeResiduelle());
  const Quad chiffres = -log10(pire);
  // Rounded down to whole digits: an error of 3e-12 gives 11.5, hence 11.
  return static_cast<std::int32_t>(std::clamp(Quad(floor(chiffres)), Quad(0), Quad(kChiffresMax)));
}

// Eigen returns the singular values in decreasing order, so the ratio is largest over smallest. z
// needs at least one column, which callers check.
Quad ConditionnementDe(const Matrice& z) {
  const Vecteur valeurs = Eigen::JacobiSVD<Matrice>(z).singularValues();
  return valeurs(0) / valeurs(valeurs.size() - 1);
}

}  // namespace

bool EstExact(const Ajustement& ajustement, const Donnees& donnees) {
  // The comparison includes equality, so zero residuals count as exact even when BruteY is zero.
  return sqrt(ajustement.SommeResiduelle()) <= kArrondiDonnees * donnees.BruteY;
}

Plan PlanDesVariables(const Donnees& donnees, const std::vector<std::int32_t>& membres,
                      bool sansConstante) {
  std::vector<Colonne> colonnes;
  for (std::int32_t k : membres) colonnes.push_back(ColonneVariable(donnees, k, sansConstante));
  const Eigen::Index p = static_cast<Eigen::Index>(membres.size());
  // The columns are the variables themselves, so the conversion is the identity and only the
  // scaling has to be undone.
  return Forme(membres, sansConstante, colonnes, Matrice::Identity(p, p), donnees);
}

Plan PlanDeLaBase(const Donnees& donnees, std::int32_t degre, bool sansConstante) {
  std::vector<std::int32_t> membres(static_cast<std::size_t>(degre));
  std::iota(membres.begin(), membres.end(), 1);
  // Position of X = 0 on the centred and scaled axis: Centre 10 and Echelle 5 give -2.
  const Quad t0 = -Quad(donnees.Centre) / donnees.Echelle;
  std::vector<Colonne> colonnes;
  for (std::int32_t j = 1; j <= degre; ++j) {
    Colonne c{donnees.R.leftCols(donnees.Base()).col(j - 1), Vecteur::Unit(donnees.Base(), j - 1),
              donnees.MoyennesBase(j - 1)};
    if (sansConstante) {
      // Without a constant each column must vanish at X = 0, so its value there is subtracted: for
      // t0 = -2 and j = 2, that is 4. The centred rows ignore such a shift; only the mean, and so
      // the extra row, changes.
      c.Moyenne -= pow(t0, j);
      c.Image.conservativeResize(c.Image.size() + 1);
      c.Image(c.Image.size() - 1) = RacineSeries(donnees) * c.Moyenne;
    }
    colonnes.push_back(std::move(c));
  }
  return Forme(membres, sansConstante, colonnes, donnees.VersMonomes(degre), donnees);
}

Plan MeilleurPlan(const Donnees& donnees, const std::vector<std::int32_t>& membres,
                  bool sansConstante) {
  // Relies on distinct members in ascending order: {1, 2, 3} ends with its own count and is a full
  // run of powers, {1, 3} is not.
  const bool suite =
      !membres.empty() && membres.back() == static_cast<std::int32_t>(membres.size());
  if (donnees.Kind == rkPolynomial && suite) {
    Plan plan = PlanDeLaBase(donnees, membres.back(), sansConstante);
    // A trial fit checks the basis; if it finds a dependent column, the plan is built from the
    // variables instead.
    if (Ajustement(plan).Dependantes().empty()) return plan;
  }
  return PlanDesVariables(donnees, membres, sansConstante);
}

Ajustement::Ajustement(Plan plan) : plan_(std::move(plan)) {
  // Without columns the decomposition is never computed, so Resout, Dependantes and Propage test
  // for that case before using it.
  if (plan_.Z.cols() > 0) {
    qr_.setThreshold(kDependante);
    qr_.compute(plan_.Z);
  }
  coefficients_ = Resout(plan_.Y);
  residus_ = plan_.Y - plan_.Z * coefficients_;
}

std::vector<Eigen::Index> Ajustement::Dependantes() const {
  std::vector<Eigen::Index> positions;
  // Pivoting leaves the dependent columns after the first rank ones, and the permutation gives
  // back their places in the plan: with 4 columns of rank 3, the one entry left may well be column
  // 1.
  for (Eigen::Index k = plan_.Z.cols() > 0 ? qr_.rank() : 0; k < plan_.Z.cols(); ++k)
    positions.push_back(qr_.colsPermutation().indices()(k));
  std::sort(positions.begin(), positions.end());
  return positions;
}

// Solves R'w = P'a, where ZP = QR, so the squared norm of a result column is a'(Z'Z)⁻¹a without
// forming that inverse. The whole triangle is used, so the columns of Z must be independent.
Matrice Ajustement::Propage(const Matrice& a) const {
  const Eigen::Index p = plan_.Z.cols();
  if (p == 0) return Matrice(0, a.cols());
  const Matrice facteur = qr_.matrixR().topLeftCorner(p, p).triangularView<Eigen::Upper>();
  const Matrice permutes = qr_.colsPermutation().transpose() * a;
  return facteur.transpose().triangularView<Eigen::Lower>().solve(permutes);
}

Quad Ajustement::Conditionnement() const { return ConditionnementDe(plan_.Z); }

Vecteur Ajustement::Resout(const Vecteur& v) const {
  // The empty vector keeps the product with Z valid, and the residuals are then Y itself.
  return plan_.Z.cols() > 0 ? Vecteur(qr_.solve(v)) : Vecteur::Zero(0);
}

TAjustementStat Statistiques(const Ajustement& ajustement, const Donnees& donnees,
                             const TEtatCalcul& state) {
  const Plan& plan = ajustement.Colonnes();
  TAjustementStat stats;
  stats.Series = donnees.Series;
  stats.SansConstante = plan.SansConstante;
  // 20 series with 3 members and a constant leave 16; at least 1 is required below because the
  // residual variance is divided by it.
  stats.DDL =
      static_cast<std::int32_t>(donnees.Series - static_cast<std::int64_t>(plan.Membres.size()) -
                                (plan.SansConstante ? 0 : 1));
  if (stats.DDL < 1)
    throw RegressionsError("Il faut plus de séries que de variables dans l'équation plus une");
  stats.Exact = EstExact(ajustement, donnees);
  TestGlobal(stats, ajustement);
  Coefficients(stats, ajustement, donnees, state);
  // Reported for the variables' own columns even if the fit was solved on the centred basis;
  // ChiffresEstimes uses the conditioning of the plan actually solved.
  if (!plan.Membres.empty())
    stats.Conditionnement =
        Ext(ConditionnementDe(PlanDesVariables(donnees, plan.Membres, plan.SansConstante).Z));
  stats.ChiffresEstimes = ChiffresEstimes(stats, ajustement, donnees);
  return stats;
}

TCandidatStat Candidat(const TAjustementStat& stats, const Ajustement& ajustement,
                       const Donnees& donnees, std::int32_t variable) {
  TCandidatStat candidat;
  candidat.Variable = variable;
  const Vecteur colonne =
      PlanDesVariables(donnees, {variable}, ajustement.Colonnes().SansConstante).Z.col(0);
  // The column has unit length, so the squared length of what remains is directly the share that
  // the equation's variables leave unexplained.
  const Vecteur reste = ajustement.Reste(colonne);
  const Quad tolerance = reste.squaredNorm();
  candidat.Tolerance = Ext(tolerance);
  // The tolerance is already stored and is returned even when no F can be given, for instance when
  // one more variable would use up the last degree of freedom.
  if (stats.DDL <= 1 || stats.Exact || candidat.Tolerance <= kColineaire) return candidat;
  const Quad projection = reste.dot(ajustement.Residus()) / tolerance;
  const Quad reduction = projection * projection * tolerance;
  // Summed from the new residuals rather than obtained by subtracting reduction, which would lose
  // digits when the variable explains nearly everything.
  const Quad sceAvec = (ajustement.Residus() - projection * reste).squaredNorm();
  if (sceAvec == 0) return candidat;
  const std::int32_t ddl = stats.DDL - 1;
  // With a tolerance of 0.5 and a dot product of 2, projection is 4 and reduction 8; if sceAvec is
  // 20 on 10 degrees of freedom, F is 8 / 2 = 4.
  candidat.FIntroduction = Ext(reduction / (sceAvec / ddl));
  candidat.ProbabiliteF = boost::math::cdf(boost::math::complement(
      boost::math::fisher_f_distribution<Extended>(1, ddl), *candidat.FIntroduction));
  return candidat;
}
