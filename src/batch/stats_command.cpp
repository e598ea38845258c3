/*
 * Computes the statistics of a family's fit and shows them as text or as one JSON document, with
 * optional predictions, diagnostics, a comparison of models and a residuals file. StatsCommand
 * reads the data under a lock, fits it in the workspace, and computes the optional parts from that
 * one result. The small functions above it each turn one result structure into JSON. The residuals
 * file is written before anything is shown, so a fault in showing is told apart from one in
 * computing.
 */
#include <nlohmann/json.hpp>
#include <ostream>

#include "batch/commands.h"
#include "batch/file_names.h"
#include "data/family_lock.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "stats/texte_diagnostics.h"
#include "stats/texte_statistiques.h"

namespace {

// Keys in the order a reader expects them.
using json = nlohmann::ordered_json;

// Narrows to double, the type the JSON library keeps for real numbers. A NaN or an infinity would
// be dumped as null.
json Number(Extended value) { return static_cast<double>(value); }

json Optional(const std::optional<Extended>& value) {
  return value ? Number(*value) : json(nullptr);
}

json Coefficient(const TCoefficientStat& c, const std::vector<std::string>& names) {
  json object = json::object();
  // Variable 0 stands for no variable, so the object then has neither "variable" nor "name".
  // Variables count from 1 and names from 0: variable 2 takes names[1]. A missing or empty name
  // just leaves the key out.
  if (c.Variable != 0) object["variable"] = c.Variable;
  if (c.Variable != 0 && static_cast<std::size_t>(c.Variable) <= names.size() &&
      !names[c.Variable - 1].empty())
    object["name"] = names[c.Variable - 1];
  object["coefficient"] = Number(c.Valeur);
  object["standard_error"] = Number(c.EcartType);
  object["t"] = Optional(c.T);
  object["p_value"] = Optional(c.ProbabiliteT);
  // A braced pair of numbers becomes a JSON array; a pair that starts with a string would be read
  // as a key and its value when nested in a list of such pairs.
  object["ci95"] = {Number(c.Inferieur), Number(c.Superieur)};
  object["report_coefficient"] = c.Rapport;
  return object;
}

// The keys every fit has, in the document's order; the note of an exact fit after them.
void AddFit(json& document, const TAjustementStat& fit, const std::vector<std::string>& names) {
  // Used both for the report's fit and for the requested one, so the two share the same keys. Keys
  // keep the order in which they are first assigned, so moving a line here moves it in the output.
  json in = json::array();
  for (const TCoefficientStat& c : fit.DansEquation) in.push_back(Coefficient(c, names));
  // Stays null when the fit has no F test; the key is written all the same.
  json f = nullptr;
  if (fit.F)
    f = {{"value", Number(fit.F->Valeur)},
         {"df1", fit.F->DDL1},
         {"df2", fit.F->DDL2},
         {"p_value", Number(fit.F->Probabilite)}};
  document["series"] = fit.Series;
  document["residual_df"] = fit.DDL;
  document["residual_sd"] = Number(fit.EcartTypeResiduel);
  document["r_squared"] = Number(fit.R2);
  document["adjusted_r_squared"] = Number(fit.R2Ajuste);
  document["f"] = f;
  // null tells a fit through the origin from one whose constant happens to be 0.
  document["constant"] = fit.SansConstante ? json(nullptr) : Coefficient(fit.Constante, names);
  document["in_equation"] = in;
  document["estimated_digits"] = fit.ChiffresEstimes;
}

void AddNote(json& document, const TAjustementStat& fit) {
  // Apart from AddFit because the callers add keys of their own in between, and the note must
  // follow them. The key is absent when the fit is not exact.
  if (fit.Exact) document["note"] = kNoteAjustementExact;
}

json Requested(const TStatistiques& stats) {
  json requested = json::object();
  AddFit(requested, stats.Demande, stats.NomsX);
  requested["condition_number"] = Optional(stats.Demande.Conditionnement);
  requested["differs_from_report"] = stats.DemandeDiffere;
  requested["through_origin"] = stats.Demande.SansConstante;
  requested["dependent"] = stats.Demande.Dependantes;
  AddNote(requested, stats.Demande);
  return requested;
}

json Prediction(const TPrevision& p) {
  // One X is written as a plain number and several as an array: 3.5 alone gives 3.5, while 3.5 and
  // 2 give [3.5, 2.0].
  return {{"x", p.X.size() == 1 ? json(p.X.front()) : json(p.X)},
          {"y", Number(p.Y)},
          {"standard_error", Number(p.EcartType)},
          {"ci95", {Number(p.IcInferieur), Number(p.IcSuperieur)}},
          {"pi95", {Number(p.IpInferieur), Number(p.IpSuperieur)}},
          {"extrapolation", p.Extrapolation}};
}

json Optional(const std::optional<double>& value) { return value ? json(*value) : json(nullptr); }

json Series(const TDiagnosticSerie& s) {
  return {{"series", s.Serie},
          {"data_file_line", s.Ligne},
          {"fitted", s.Ajuste},
          {"residual", s.Residu},
          {"standardized", Optional(s.Standardise)},
          {"studentized", Optional(s.Studentise)},
          {"leverage", s.Levier},
          {"cooks_distance", Optional(s.Cook)},
          {"outlier", s.Aberrante},
          {"high_leverage", s.LevierFort},
          {"influential", s.Influente}};
}

// Only the series that stand out are listed: the whole table, one line per series, is the
// residuals file's (--residuals) and would make the document grow with the family.
json Diagnostics(const TDiagnostics& d) {
  json series = json::array();
  std::int64_t outliers = 0, highLeverage = 0, influential = 0;
  for (const TDiagnosticSerie& s : d.Series) {
    // Each flag adds 0 or 1. A series that is both an outlier and influential counts once in each
    // total but is listed once, so the three totals can add up to more than "any".
    outliers += s.Aberrante;
    highLeverage += s.LevierFort;
    influential += s.Influente;
    if (s.Aberrante || s.LevierFort || s.Influente) series.push_back(Series(s));
  }
  json normality = nullptr;
  if (d.Normalite)
    normality = {
        {"test", "shapiro-wilk"}, {"w", d.Normalite->W}, {"p_value", d.Normalite->Probabilite}};
  json vif = json::array();
  // Inflation and Variables run in parallel: the factor at j belongs to the variable at j.
  for (std::size_t j = 0; j < d.Inflation.size(); ++j)
    vif.push_back({{"variable", d.Variables[j]}, {"vif", d.Inflation[j]}});
  json document = {{"variables", d.Variables},  {"durbin_watson", Optional(d.DurbinWatson)},
                   {"normality", normality},    {"condition_number", Optional(d.Conditionnement)},
                   {"aic", Optional(d.AIC)},    {"bic", Optional(d.BIC)},
                   {"press", Optional(d.PRESS)}};
  // The key is left out, not set to null, when there are no inflation factors.
  if (!d.Inflation.empty()) document["vif"] = vif;
  document["flagged_counts"] = {{"outlier", outliers},
                                {"high_leverage", highLeverage},
                                {"influential", influential},
                                {"any", series.size()}};
  document["flagged_series"] = series;
  return document;
}

json Comparison(const TComparaison& c) {
  json rows = json::array();
  for (const TLigneComparaison& l : c.Lignes) {
    json row = {{"variables", l.Variables},
                {"residual_df", l.DDL},
                {"residual_sd", l.EcartTypeResiduel},
                {"r_squared", l.R2},
                {"adjusted_r_squared", l.R2Ajuste},
                {"aic", Optional(l.AIC)},
                {"bic", Optional(l.BIC)},
                {"press", Optional(l.PRESS)}};
    // One variable is added at a time, hence the numerator's fixed 1 degree of freedom; a row
    // without such a test has null.
    row["f_added"] = l.Ajout ? json{{"value", l.Ajout->F},
                                    {"df1", 1},
                                    {"df2", l.Ajout->DDL},
                                    {"p_value", l.Ajout->Probabilite}}
                             : json(nullptr);
    // "cp" appears only for a multiple regression; a polynomial's rows do not have the key at all.
    if (c.Kind == rkMultiple) row["cp"] = Optional(l.Cp);
    rows.push_back(row);
  }
  // A negative position means no best row and becomes null. Position 0 is a real answer and stays
  // 0.
  auto best = [&](int i) { return i < 0 ? json(nullptr) : json(i); };
  return {{"rows", rows},
          {"best_adjusted_r_squared", best(c.MeilleurR2Ajuste)},
          {"best_bic", best(c.MeilleurBIC)},
          {"best_press", best(c.MeilleurPRESS)}};
}

json Document(const TStatistiques& stats, const std::vector<TPrevision>& predictions) {
  json out = json::array();
  for (const TCandidatStat& c : stats.HorsEquation)
    out.push_back({{"variable", c.Variable},
                   {"f_to_enter", Optional(c.FIntroduction)},
                   {"p_value", Optional(c.ProbabiliteF)},
                   {"tolerance", Number(c.Tolerance)}});
  json document = {{"kind", stats.Kind == rkPolynomial ? "polynomial" : "multiple"},
                   {"method", stats.ModeBrut ? "brute" : "optimise"}};
  // stats is itself a fit, the report's, so its keys go at the top level; the fit in stats.Demande
  // goes under "requested".
  AddFit(document, stats, stats.NomsX);
  document["not_in_equation"] = out;
  document["report_agreement_digits"] = stats.ChiffresAccord;
  document["least_accurate_variable"] = stats.VariableMoinsJuste;
  document["report_max_relative_difference"] = Number(stats.EcartRelatifMax);
  document["report_deviation_digits"] = stats.ChiffresEcarts;
  // Either the text that tells why the report could not be made, or null.
  document["report_error"] =
      stats.RapportImpossible ? json(*stats.RapportImpossible) : json(nullptr);
  document["condition_number"] = Optional(stats.Conditionnement);
  document["skipped_powers"] = stats.PuissancesEcartees;
  AddNote(document, stats);
  document["requested"] = Requested(stats);
  // Without --predict the document has no "predictions" key, not an empty list.
  if (!predictions.empty()) {
    json list = json::array();
    for (const TPrevision& p : predictions) list.push_back(Prediction(p));
    document["predictions"] = list;
  }
  return document;
}

// The points of every --predict. A polynomial's point is one value; a multiple one's values are
// separated by ';', or by ',' when it is not the decimal separator.
std::vector<std::vector<double>> Points(const CommandLine& line, const TStatistiques& stats) {
  // With ',' as decimal separator, "1,5;2" is the two values 1,5 and 2. With '.', both "1.5;2" and
  // "1.5,2" give 1.5 and 2.
  const std::string separators = DecimalSeparator() == ',' ? ";" : ";,";
  std::vector<std::vector<double>> points;
  for (const std::string& option : line.Options("--predict")) {
    std::vector<double> point;
    // The condition only keeps a polynomial out of the loop; a multiple regression leaves it by
    // the break, after its last value. There end is npos, and substr cuts the oversized length at
    // the end of the text. An empty part, as in "1;;2", is still handed to ReadNumber.
    for (std::size_t start = 0; stats.Kind == rkMultiple;) {
      const std::size_t end = option.find_first_of(separators, start);
      point.push_back(ReadNumber(option.substr(start, end - start)));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (stats.Kind == rkPolynomial) point.push_back(ReadNumber(option));
    // The expected count comes from the fit: two values where three are needed are refused as bad
    // usage.
    if (static_cast<std::int32_t>(point.size()) != ValeursDePrevision(stats))
      throw UsageError{"--predict attend " + IntegerText(ValeursDePrevision(stats)) +
                       " valeurs, une par variable : " + option};
    points.push_back(point);
  }
  return points;
}

}  // namespace

int StatsCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
  CalcSettings settings = ReadCalcSettings(line, "stats");
  const std::optional<std::string> residuals = line.Option("--residuals");
  if (residuals) CheckOutputName("--residuals", *residuals, {".csv"}, line.Arguments().front());
  TWorkspace& workspace = settings.Workspace;
  // The selection the calculation would make, on a report thrown away: no file is written.
  {
    // The lock covers the read alone and is let go at the end of this block, before the
    // calculation starts.
    const FamilyReadLock committed(workspace.Family().BaseName);
    workspace.ReadDataFile();
  }
  const bool sansConstante = line.Flag("--through-origin");
  // The report's sums can fail where an accurate solve needs none of them.
  const auto seul = [&](const RegressionsError& error) {
    workspace.CalculateRequestedStatistics(error.what(), sansConstante);
  };
  // Both the selection and the statistics can raise these three errors, and either way the
  // fallback runs. Other exceptions leave the command, as does one raised by the fallback itself.
  try {
    workspace.SelectOnly(BatchRequest(settings, err));
    workspace.CalculateStatistics(sansConstante);
  } catch (const InvalidOperationError& error) {
    seul(error);
  } catch (const ZeroDivideError& error) {
    seul(error);
  } catch (const OverflowError& error) {
    seul(error);
  }
  // These references point into the workspace held by settings, which lives until the command
  // returns. The statistics exist by now, since one of the two paths above has completed.
  const TStatistiques& stats = *workspace.Statistiques();
  const TSeriesData& data = workspace.Donnees();
  std::vector<TPrevision> predictions;
  // The points are parsed only after the fit, which tells the kind of regression and how many
  // values each point needs. A malformed --predict is thus refused at this stage, still before any
  // file is written.
  for (const std::vector<double>& point : Points(line, stats))
    predictions.push_back(Prevoit(stats, point));
  const bool asJson = line.Flag("--json");
  // The document tells why the residuals could not be judged; a residuals file asked for
  // fails the command.
  std::optional<TDiagnostics> diagnostics;
  std::string diagnosticsError;
  // With a residuals file the error is let through; with --json alone its text is kept for the
  // document. Plain text without --residuals needs no diagnostics, so none are computed.
  if (residuals) {
    diagnostics = CalculDiagnostics(data, stats);
  } else if (asJson) {
    try {
      diagnostics = CalculDiagnostics(data, stats);
    } catch (const RegressionsError& error) {
      diagnosticsError = error.what();
    }
  }
  std::optional<TComparaison> comparison;
  // Computed before the residuals file is written, so a failure here leaves that file untouched.
  if (line.Flag("--compare"))
    comparison = CalculComparaison(data, DegreComparaison(stats), stats.Demande.SansConstante);
  if (residuals) {
    WriteLines(*residuals, LignesResidus(*diagnostics));
    // Marked only when a file was really written: without --residuals, a later fault keeps exit
    // code 1.
    MarkFilesWritten();
  }
  if (asJson) {
    json document = Document(stats, predictions);
    document["diagnostics"] = diagnostics ? Diagnostics(*diagnostics) : json(nullptr);
    if (!diagnostics) document["diagnostics_error"] = diagnosticsError;
    // When the requested fit differs from the report's, the report gets diagnostics of its own,
    // chosen by the last argument. They are skipped if the first diagnostics failed.
    if (diagnostics && stats.DemandeDiffere)
      document["report_diagnostics"] = Diagnostics(CalculDiagnostics(data, stats, true));
    if (comparison) document["comparison"] = Comparison(*comparison);
    out << document.dump(2) << '\n';
  } else {
    for (const std::string& ligne : TexteStatistiques(stats)) out << ligne << '\n';
    for (const TPrevision& prevision : predictions)
      for (const std::string& ligne : TextePrevision(stats, prevision)) out << ligne << '\n';
    if (comparison)
      for (const std::string& ligne : TexteComparaison(*comparison)) out << ligne << '\n';
  }
  // The warning goes to err, so the JSON on standard output stays a single document, and the exit
  // code remains 0.
  if (const auto warning = AvertissementPrecision(stats)) PrintBoxText(*warning, err);
  return 0;
}
