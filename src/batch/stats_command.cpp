#include <nlohmann/json.hpp>
#include <ostream>

#include "batch/commands.h"
#include "stats/texte_statistiques.h"

namespace {

// Keys in the order a reader expects them.
using json = nlohmann::ordered_json;

json Number(Extended value) { return static_cast<double>(value); }

json Optional(const std::optional<Extended>& value) {
  return value ? Number(*value) : json(nullptr);
}

json Coefficient(const TCoefficientStat& c) {
  json object = json::object();
  if (c.Variable != 0) object["variable"] = c.Variable;
  object["coefficient"] = Number(c.Valeur);
  object["standard_error"] = Number(c.EcartType);
  object["t"] = Number(c.T);
  object["p_value"] = Number(c.ProbabiliteT);
  object["ci95"] = {Number(c.Inferieur), Number(c.Superieur)};
  object["report_coefficient"] = c.Rapport;
  return object;
}

json Document(const TStatistiques& stats, RegressionKind kind) {
  json in = json::array(), out = json::array();
  for (const TCoefficientStat& c : stats.DansEquation) in.push_back(Coefficient(c));
  for (const TCandidatStat& c : stats.HorsEquation)
    out.push_back({{"variable", c.Variable},
                   {"f_to_enter", Optional(c.FIntroduction)},
                   {"p_value", Optional(c.ProbabiliteF)},
                   {"tolerance", Number(c.Tolerance)}});
  json f = nullptr;
  if (stats.F)
    f = {{"value", Number(stats.F->Valeur)},
         {"df1", stats.F->DDL1},
         {"df2", stats.F->DDL2},
         {"p_value", Number(stats.F->Probabilite)}};
  return {{"kind", kind == rkPolynomial ? "polynomial" : "multiple"},
          {"method", stats.ModeBrut ? "brute" : "optimise"},
          {"series", stats.Series},
          {"residual_df", stats.DDL},
          {"residual_sd", Number(stats.EcartTypeResiduel)},
          {"r_squared", Number(stats.R2)},
          {"adjusted_r_squared", Number(stats.R2Ajuste)},
          {"f", f},
          {"constant", Coefficient(stats.Constante)},
          {"in_equation", in},
          {"not_in_equation", out},
          {"report_agreement_digits", stats.ChiffresAccord},
          {"least_accurate_variable", stats.VariableMoinsJuste},
          {"report_max_relative_difference", Number(stats.EcartRelatifMax)},
          {"condition_number", Optional(stats.Conditionnement)},
          {"skipped_powers", stats.PuissancesEcartees}};
}

}  // namespace

int StatsCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
  CalcSettings settings = ReadCalcSettings(line, "stats");
  TWorkspace& workspace = settings.Workspace;
  // The selection the calculation would make, on a report thrown away: no file is written.
  workspace.ReadDataFile();
  workspace.SelectOnly({settings.F1, settings.F2, BatchHooks(err)});
  workspace.CalculateStatistics();
  const TStatistiques& stats = *workspace.Statistiques();
  if (line.Flag("--json")) {
    out << Document(stats, workspace.Family().Kind).dump(2) << '\n';
  } else {
    for (const std::string& ligne : TexteStatistiques(stats)) out << ligne << '\n';
  }
  if (const auto warning = AvertissementPrecision(stats)) PrintBoxText(*warning, err);
  return 0;
}
