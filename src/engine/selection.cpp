#include "engine/selection.h"

#include <cfloat>
#include <optional>
#include <set>
#include <vector>

#include "data/checked.h"
#include "data/number_text.h"
#include "engine/report.h"

namespace {

constexpr double kVNiveauStart = 9.0E95;

// The residual share Mat[n][n] below which the equation fits Y exactly up to the rounding of the
// sums: a double's precision relative to Y's uncorrected sum of squares, read while the
// degrees of freedom are still N - 1 and Y's spread is whole.
double ResiduArrondi(const TEtatCalcul& state, std::int32_t n) {
  const Extended moyenne = state.Moy[n], ecart = state.RacSCE[n];
  const Extended series = static_cast<Extended>(state.DDL) + 1;
  return Store(DBL_EPSILON * (1 + series * moyenne * moyenne / (ecart * ecart)));
}

// V of design variable i in the current matrix: negative for a member of the equation.
double V(const TEtatCalcul& state, std::int32_t i, std::int32_t n) {
  return Store(Divide(static_cast<Extended>(state.Mat[i][n]) * state.Mat[n][i], state.Mat[i][i]));
}

// The equation fits exactly: its residual share is below arrondi, and an accurate fit of the
// same variables, when the hooks have one, finds no residual either.
bool Exacte(const TEtatCalcul& state, std::int32_t n, double arrondi, const SelectionHooks& hooks) {
  if (state.Mat[n][n] > arrondi) return false;
  if (!hooks.ResiduNul) return true;
  std::vector<std::int32_t> membres;
  for (int i = 1; i <= n - 1; ++i)
    if (state.Mat[i][i] > kTolerance && V(state, i, n) < 0) membres.push_back(i);
  return hooks.ResiduNul(membres);
}

// One pass: the equation of the current matrix. onMember and onNonMember do the
// procedure's own bookkeeping for each design variable that passes the tolerance.
// Returns whether the equation fits exactly.
template <typename Member, typename NonMember>
bool Passe(TEtatCalcul& state, std::int32_t n, TReportLines& report, double arrondi,
           const SelectionHooks& hooks, Member onMember, NonMember onNonMember) {
  for (int j = 1; j <= n; ++j) state.Coef[j] = state.ErrCoef[j] = 0;
  const bool exact = Exacte(state, n, arrondi, hooks);
  const double ecartY = exact ? 0 : EcartTypeY(state, n);
  state.EcartY = ecartY;
  for (int i = 1; i <= n - 1; ++i) {
    if (state.Mat[i][i] <= kTolerance) continue;
    const double v = V(state, i, n);
    if (v < 0) {
      state.Coef[i] =
          Store(Divide(static_cast<Extended>(state.Mat[i][n]) * state.RacSCE[n], state.RacSCE[i]));
      state.ErrCoef[i] = Store(Divide(SquareRoot(state.Mat[i][i]) * ecartY, state.RacSCE[i]));
      onMember(i, v);
    } else {
      onNonMember(i, v);
    }
  }
  state.Coef[0] = state.Moy[n];
  for (int i = 1; i <= n - 1; ++i)
    state.Coef[0] = Store(static_cast<Extended>(state.Coef[0]) -
                          static_cast<Extended>(state.Coef[i]) * state.Moy[i]);
  if (state.Pas > 0) EcritPas(report, state, n, ecartY, exact);
  return exact;
}

// The sets of design variables the equation has had, one bit per variable.
class EquationsVues {
 public:
  // True when pivoting k would bring the equation back to a set it has already had.
  bool Revient(std::int32_t k) const { return vues_.contains(courante_ ^ Bit(k)); }
  void Pivote(std::int32_t k) {
    courante_ ^= Bit(k);
    vues_.insert(courante_);
  }

 private:
  static std::uint32_t Bit(std::int32_t k) { return std::uint32_t{1} << k; }
  std::uint32_t courante_ = 0;
  std::set<std::uint32_t> vues_;
};

}  // namespace

std::string MessageSelectionBoucle(std::int32_t variable) {
  return " La sélection boucle : la variable X(" + std::to_string(variable) +
         ") entre puis sort de l'équation.\r\nAugmenter F1 ou diminuer F2.";
}

bool LimiteDegre(TEtatCalcul& state, const std::string& text) {
  const std::int32_t degree = ReadInteger(text);
  if (degree >= 10) return false;
  state.DegreMax = degree;
  state.DegreLimite = true;
  return true;
}

bool LitNiveauxF(TEtatCalcul& state, const std::string& f1Text, const std::string& f2Text) {
  state.F1 = StoreSingle(ReadNumber(f1Text));
  state.F2 = StoreSingle(ReadNumber(f2Text));
  return state.F1 >= state.F2 && state.F1 != 0;
}

void Pivote(TEtatCalcul& state, std::int32_t k, std::int32_t n) {
  auto& m = state.Mat;
  for (int i = 1; i <= n; ++i) {
    if (i == k) continue;
    for (int j = 1; j <= n; ++j)
      if (j != k)
        m[i][j] = Store(m[i][j] - Divide(static_cast<Extended>(m[i][k]) * m[k][j], m[k][k]));
  }
  for (int i = 1; i <= n; ++i)
    if (i != k) m[i][k] = Store(Divide(-static_cast<Extended>(m[i][k]), m[k][k]));
  for (int j = 1; j <= n; ++j)
    if (j != k) m[k][j] = Store(Divide(m[k][j], m[k][k]));
  m[k][k] = Store(Divide(1, m[k][k]));
}

void AnalyseBrute(TEtatCalcul& state, std::int32_t n, TReportLines& report,
                  const SelectionHooks& hooks) {
  state.Pas = 0;
  std::int32_t highest = 0;
  const double arrondi = ResiduArrondi(state, n);
  EnteteRapport(hooks.Kind, report, state, n);
  // With a degree limit, a variable above it is no candidate.
  const auto candidat = [&state](int i) { return !state.DegreLimite || i <= state.DegreMax; };
  for (;;) {
    std::int32_t varSortie = 0;
    const bool exact = Passe(
        state, n, report, arrondi, hooks,
        [&](int i, double v) {
          state.VNiveau = v;
          highest = i;
        },
        [&](int i, double) {
          state.Coef[i] = 0;
          if (varSortie == 0 && candidat(i)) varSortie = i;
        });
    if (exact) {
      hooks.Information(kMessageAjustementExact);
      return;
    }
    if (state.DegreLimite && state.DegreMax <= highest) return;
    if (varSortie == 0) return;
    state.VarPivot = varSortie;
    Pivote(state, state.VarPivot, n);
    --state.DDL;
    if (state.DDL == 0) return;
    ++state.Pas;
  }
}

namespace {

// The candidates of an optimisation step: the member of least |V| to leave (V in VNiveau), and
// the non-member of largest positive V to enter (V in VMax).
struct Candidats {
  bool Exacte = false;
  std::int32_t Sortie = 0, Entree = 0;
};

Candidats PasseOptimisee(TEtatCalcul& state, std::int32_t n, TReportLines& report, double arrondi,
                         const SelectionHooks& hooks) {
  state.VNiveau = kVNiveauStart;
  state.VMax = 0;
  Candidats candidats;
  candidats.Exacte = Passe(
      state, n, report, arrondi, hooks,
      [&](int i, double v) {
        if (std::fabs(v) < std::fabs(state.VNiveau)) {
          state.VNiveau = v;
          candidats.Sortie = i;
        }
      },
      [&](int i, double v) {
        if (v > 0 && v > state.VMax) {
          state.VMax = v;
          candidats.Entree = i;
          state.Coef[i] = 0;
        }
      });
  return candidats;
}

// How many variables the equation holds, and whether every one has been in.
struct Decompte {
  std::int32_t DansEquation = 0;
  bool Complet = false;
};

// The variable the step pivots on: the member to leave when its level is below F2, else the
// candidate to enter when its level passes F1 (or it would leave no residual, or it is the
// first step); none when the selection ends here. Counts the equation's variables.
std::optional<std::int32_t> Choisit(TEtatCalcul& state, std::int32_t n, double arrondi,
                                    const Candidats& candidats, Decompte& decompte,
                                    const SelectionHooks& hooks) {
  if (NiveauF(state.VNiveau, state, n) < static_cast<Extended>(state.F2)) {
    ++state.DDL;
    --decompte.DansEquation;
    return candidats.Sortie;
  }
  // With no candidate there is nothing to enter, whatever F1 is.
  if (candidats.Entree == 0) {
    if (state.Pas == 0) hooks.Information(kMessageAucuneVariable);
    return std::nullopt;
  }
  // A candidate that would leave no residual has an unbounded level: it enters.
  const Extended reste = static_cast<Extended>(state.Mat[n][n]) - state.VMax;
  if (!(reste <= arrondi || state.Pas == 0 ||
        Divide(static_cast<Extended>(state.DDL) * state.VMax, reste) >
            static_cast<Extended>(state.F1)))
    return std::nullopt;
  --state.DDL;
  if (++decompte.DansEquation == n - 1) decompte.Complet = true;
  return candidats.Entree;
}

}  // namespace

void Optimisation(TEtatCalcul& state, std::int32_t n, TReportLines& report,
                  const SelectionHooks& hooks) {
  state.Pas = 0;
  Decompte decompte;
  EquationsVues vues;
  const double arrondi = ResiduArrondi(state, n);
  for (;;) {
    const Candidats candidats = PasseOptimisee(state, n, report, arrondi, hooks);
    if (candidats.Exacte) {
      hooks.Information(kMessageAjustementExact);
      return;
    }
    if (decompte.Complet && decompte.DansEquation < n - 1) return;
    const std::optional<std::int32_t> pivot =
        Choisit(state, n, arrondi, candidats, decompte, hooks);
    if (!pivot) return;
    state.VarPivot = *pivot;
    if (state.DDL == 0) return;
    // With F1 = F2 a variable can enter and leave forever; the last equation reported stands.
    // Once every variable has been in, the next removal ends the selection anyway.
    if (!decompte.Complet && vues.Revient(state.VarPivot)) {
      hooks.Information(MessageSelectionBoucle(state.VarPivot));
      return;
    }
    Pivote(state, state.VarPivot, n);
    vues.Pivote(state.VarPivot);
    if (state.Pas > 0 && decompte.DansEquation == 0) {
      hooks.Information(kMessageF1TropEleve);
      return;
    }
    ++state.Pas;
  }
}
