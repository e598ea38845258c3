/*
 * Holds one data set with its lock, report, coefficients and statistics, and runs calculations on
 * it. TakeDataSet or OpenForOneCalculation loads the data; Calculate then selects and writes,
 * changing etat_ but not the report held here. Retient after a success, or RetientAbandon after a
 * failure, brings that report up to date.
 */
#include "workspace/workspace.h"

#include <utility>

#include "data/number_text.h"
#include "data/parallel.h"
#include "data/variable_names.h"

namespace {

// The request with the statistics' accurate judge of an exact fit, unless it has its own.
CalculRequest AvecJuge(const CalculRequest& request, const TSeriesData& donnees) {
  CalculRequest avecJuge = request;
  if (!avecJuge.ResiduNul) avecJuge.ResiduNul = JugeAjustementExact(donnees);
  return avecJuge;
}

}  // namespace

TWorkspace::TWorkspace(TFamily family) : family_(std::move(family)) {}

void TWorkspace::Release() {
  ForgetStatistics();
  lock_.reset();
  donnees_ = TSeriesData();
  rapport_.clear();
  coefficients_.clear();
  // A limit set on one data set never governs another.
  etat_.DegreLimite = false;
}

void TWorkspace::Forget() {
  Release();
  // The kind outlives the data set; only the base name returns to the default.
  family_ = {kDefaultBaseName, family_.Kind};
}

void TWorkspace::ChooseDataFile(const std::string& path, const Progress& progress) {
  Release();
  TakeDataSet(FamilyOfDataFile(path, family_.Kind), progress);
}

void TWorkspace::TakeDataSet(const TFamily& family, const Progress& progress) {
  Release();
  // Everything is loaded into locals and moved into the members after the last read. A failure on
  // the way frees the new lock and leaves the workspace empty, still under its former family.
  auto lock = std::make_unique<FamilyLock>(family.BaseName);
  if (progress) progress(kLectureDonnees);
  TSeriesData donnees = LoadDataFile(family.FileName(FileRole::Data), family.Kind);
  if (progress) progress(kLectureRapport);
  IndexedLines rapport = LoadReport(family);
  family_ = family;
  lock_ = std::move(lock);
  donnees_ = std::move(donnees);
  rapport_.Charge(std::move(rapport));
}

void TWorkspace::OpenForOneCalculation() {
  lock_ = std::make_unique<FamilyLock>(family_.BaseName);
  CheckResultFilesReplaceable(family_);
  // The display file is copied into the new results file while the data are read.
  copieResultats_ = StartResultsFile(family_);
  ReadDataFile();
  CheckReportReadable(family_);
  // Set last, so that a failure above leaves Calculate to do its own check. It serves once:
  // Calculate resets it.
  fichiersVerifies_ = true;
}

void TWorkspace::ReadDataFile() {
  // The statistics describe the data about to be replaced.
  ForgetStatistics();
  donnees_ = LoadDataFile(family_.FileName(FileRole::Data), family_.Kind);
}

TCalcul TWorkspace::Calculate(const CalculRequest& request) {
  // Held for this call alone, when no lock is kept in lock_.
  std::optional<FamilyLock> pendantLeCalcul;
  if (!lock_) pendantLeCalcul.emplace(family_.BaseName);
  // A family opened for one calculation had them checked as it opened.
  if (!std::exchange(fichiersVerifies_, false)) CheckResultFilesReplaceable(family_);
  // Else the copy runs while the sums and the selection are made.
  const std::unique_ptr<StartedCopy> copie =
      copieResultats_ ? std::move(copieResultats_) : StartResultsFile(family_);
  // The block begins with the lines of an abandoned calculation, so they are written ahead of the
  // new ones.
  TReportLines block = rapport_.EnAttente();
  abandonnees_.clear();
  try {
    Selectionne(donnees_, etat_, AvecJuge(request, donnees_), block);
    TCalcul calcul;
    // Behind the files: they are wanted once the block is shown.
    calcul.Statistiques = InBackground(
        [this, state = etat_] { return Nommees(CalculStatistiques(donnees_, state)); });
    calcul.Coefficients = CoefficientTexts(etat_, donnees_.VariableCount);
    calcul.Invite = InviteFinCalcul(etat_);
    calcul.Lignes =
        SauveCalcul(donnees_, etat_, family_, block, calcul.Coefficients, request, copie.get());
    return calcul;
  } catch (...) {
    // Keeps what was appended before the error, waiting lines included, for RetientAbandon; the
    // error itself still reaches the caller.
    abandonnees_ = std::move(block);
    throw;
  }
}

void TWorkspace::Retient(const TCalcul& calcul, IndexedLines block,
                         std::optional<TStatistiques> stats) {
  // Also empties the waiting lines, which the block already contains.
  rapport_.Ajoute(std::move(block));
  coefficients_ = calcul.Coefficients;
  statistiques_ = std::move(stats);
}

void TWorkspace::RetientAbandon() {
  // Replacing the waiting lines loses none, as the abandoned block started with them.
  rapport_.Abandonne(std::move(abandonnees_));
  abandonnees_.clear();
}

void TWorkspace::SelectOnly(const CalculRequest& request) {
  // The report lines of the selection are dropped with this block; the result stays in etat_.
  TReportLines block;
  Selectionne(donnees_, etat_, AvecJuge(request, donnees_), block);
}

void TWorkspace::CalculateStatistics(bool sansConstante) {
  // Reset first, so that a failed calculation leaves no statistics rather than outdated ones.
  statistiques_.reset();
  statistiques_ = Nommees(CalculStatistiques(donnees_, etat_, sansConstante));
}

void TWorkspace::CalculateRequestedStatistics(const std::string& raison, bool sansConstante) {
  statistiques_.reset();
  statistiques_ = Nommees(StatistiquesDemandees(donnees_, etat_, raison, sansConstante));
}

void TWorkspace::ForgetStatistics() { statistiques_.reset(); }

void TWorkspace::ForgetDataSet(const TCalcul& calcul) {
  // The task started by Calculate has its own copy of etat_ but reads donnees_ in place, so the
  // data must stay until it ends.
  calcul.Statistiques.wait();
  donnees_ = TSeriesData();
}

TStatistiques TWorkspace::Nommees(TStatistiques stats) const {
  const TVariableNames noms =
      LoadVariableNames(family_, XVariableCount(family_.Kind, donnees_.VariableCount));
  if (noms.Empty()) return stats;
  if (family_.Kind != rkPolynomial) {
    stats.NomsX = noms.X;
    return stats;
  }
  // The powers of a polynomial set's X are named after it.
  const std::string x = noms.XName(0);
  // A name "T" gives "T", "T^2", "T^3" and so on, up to the power kPolynomialVariableCount - 1; an
  // empty name adds nothing.
  for (std::int32_t k = 1; k < kPolynomialVariableCount && !x.empty(); ++k)
    stats.NomsX.push_back(k == 1 ? x : x + "^" + IntegerText(k));
  return stats;
}

bool TWorkspace::LoadCoefficients() {
  // Without a coefficient file, the coefficients and etat_ stay as they were.
  if (!FileExists(family_.FileName(FileRole::Coefficients))) return false;
  coefficients_ = LoadCoefficientFile(family_, static_cast<std::size_t>(donnees_.VariableCount));
  LitCoefficients(etat_, donnees_.VariableCount, coefficients_);
  return true;
}
