#include <nlohmann/json.hpp>
#include <ostream>

#include "batch/commands.h"
#include "engine/calcul.h"
#include "stats/texte_statistiques.h"

namespace {

// Keys in the order a reader expects them.
using json = nlohmann::ordered_json;

// The calculation of calc, up to the end of the selection, on a report of its own that is
// thrown away: no file is written.
// The selection the calculation would make; its report and coefficients are not kept.
void Selection(const TSeriesData& data, CalcSettings& settings, std::ostream& err) {
  TReportLines report;
  TCoefVector coefficients;
  CalculRequest request{.Data = data,
                        .State = settings.State,
                        .Report = report,
                        .Coefficients = coefficients,
                        .Family = settings.Family,
                        .F1Text = settings.F1,
                        .F2Text = settings.F2,
                        .Hooks = BatchHooks(err)};
  Selectionne(request);
}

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
  const TSeriesData data =
      LoadDataFile(settings.Family.FileName(FileRole::Data), settings.Family.Kind);
  Selection(data, settings, err);
  const TStatistiques stats = CalculStatistiques(data, settings.State);
  if (line.Flag("--json")) {
    out << Document(stats, settings.Family.Kind).dump(2) << '\n';
  } else {
    for (const std::string& ligne : TexteStatistiques(stats)) out << ligne << '\n';
  }
  if (const auto warning = AvertissementPrecision(stats)) PrintBoxText(*warning, err);
  return 0;
}
