#include <future>
#include <limits>
#include <ostream>

#include "batch/commands.h"
#include "data/console_text.h"
#include "data/errors.h"
#include "data/number_text.h"
#include "data/text_list.h"
#include "engine/calcul.h"
#include "engine/report.h"
#include "stats/texte_statistiques.h"

namespace {

// The highest degree --degree names: every power of the unlimited analysis.
constexpr int kDegreMaxOption = 10;

TFamily FamilyOfArgument(const std::string& path) {
  const std::optional<TFamily> family = DataFileFamily(path);
  if (!family) throw UsageError{"le fichier de données doit finir par .pyd ou .mud : " + path};
  return *family;
}

// A value of an option that reads as a number but lies outside its range is bad usage; one
// that does not read is left to the window's own check and message.
template <typename Read>
void CheckRange(const std::optional<std::string>& text, Read read, double low, double high,
                const std::string& expected) {
  if (!text) return;
  double value = 0;
  try {
    value = read(*text);
  } catch (const RegressionsError&) {
    return;
  }
  if (value < low || value > high) throw UsageError{expected + " : " + *text};
}

}  // namespace

CalcSettings ReadCalcSettings(const CommandLine& line, const std::string& command) {
  if (line.Arguments().size() != 1) throw UsageError{command + " attend un fichier de données"};
  const bool brute = line.Flag("--brute");
  if (brute == line.Flag("--optimise"))
    throw UsageError{command + " attend --brute ou --optimise, l'un des deux"};
  if (brute && (line.Option("--f1") || line.Option("--f2")))
    throw UsageError{"--f1 et --f2 vont avec --optimise"};
  if (!brute && line.Option("--degree")) throw UsageError{"--degree va avec --brute"};
  CheckRange(
      line.Option("--degree"), [](const std::string& text) { return ReadInteger(text); }, 0,
      kDegreMaxOption, "--degree attend un degré de 0 à " + IntegerText(kDegreMaxOption));
  for (const char* level : {"--f1", "--f2"})
    CheckRange(
        line.Option(level), [](const std::string& text) { return ReadNumber(text); }, 0,
        std::numeric_limits<double>::infinity(),
        std::string(level) + " attend un niveau F positif ou nul");

  CalcSettings settings{TWorkspace(FamilyOfArgument(line.Arguments().front())),
                        line.Option("--f1").value_or(TexteNiveauFParDefaut()),
                        line.Option("--f2").value_or(TexteNiveauFParDefaut())};
  TEtatCalcul& state = settings.Workspace.Etat();
  state.ModeBrut = brute;
  // Where the window shows a box and keeps its settings, a script is refused; the highest
  // degree is the unlimited analysis, every power of the data file.
  const std::optional<std::string> degree = line.Option("--degree");
  if (brute && degree && ReadInteger(*degree) < kDegreMaxOption && !LimiteDegre(state, *degree))
    throw RegressionsError(kMessageDegreTropGrand);
  if (!brute && !LitNiveauxF(state, settings.F1, settings.F2))
    throw RegressionsError(kMessageNiveauxF);
  return settings;
}

CalculRequest BatchRequest(const CalcSettings& settings, std::ostream& err) {
  return {.F1Text = settings.F1,
          .F2Text = settings.F2,
          .Information = [&err](const std::string& text) { PrintBoxText(text, err); }};
}

int CalcCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
  CalcSettings settings = ReadCalcSettings(line, "calc");
  TWorkspace& workspace = settings.Workspace;
  workspace.OpenForOneCalculation();
  TCalcul calcul = workspace.Calculate(BatchRequest(settings, err));
  MarkFilesWritten();
  // The data set goes as soon as its statistics are made, while the block is shown: giving
  // back the memory of millions of series takes a while.
  std::future<void> forgotten =
      std::async(std::launch::async, [&] { workspace.ForgetDataSet(calcul); });
  WriteConsoleText(calcul.Lignes, out);
  forgotten.get();
  // The boxes the window shows after a calculation: its statistics missing, or its warning.
  try {
    if (const auto warning = AvertissementPrecision(calcul.Statistiques.get()))
      PrintBoxText(*warning, err);
  } catch (const RegressionsError& error) {
    PrintBoxText(kStatistiquesNonCalculables + ErrorBoxText(error.what()), err);
  }
  return 0;
}
