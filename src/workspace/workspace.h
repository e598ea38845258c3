#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "data/family_lock.h"
#include "data/result_files.h"
#include "data/series_data.h"
#include "engine/calcul.h"
#include "engine/etat_calcul.h"
#include "engine/selection.h"
#include "stats/statistiques.h"
#include "workspace/rapport.h"

// What one calculation gives: where its block is in the results file (the Y table and the
// lines of abandoned calculations before it included), its coefficients, the prompt it
// leaves, and its statistics, made while its files were written.
struct TCalcul {
  TFileSpan Lignes;
  TCoefVector Coefficients;
  std::string Invite;
  std::future<TStatistiques> Statistiques;
};

inline const std::string kLectureDonnees = " Lecture du fichier données...";
inline const std::string kLectureRapport = " Lecture du fichier affichage ou résultats...";

// A family under calculation: its data set, report, coefficients, engine state and
// statistics, and the lock that keeps other programs off the family while it is held. The
// calculation windows and the command line run the same sequence through it: choosing or
// receiving a data set, calculating, writing the results.
class TWorkspace {
 public:
  using Progress = std::function<void(const std::string&)>;

  // Holds no data set yet; its family is the given one until a data set is chosen or taken.
  explicit TWorkspace(TFamily family);

  const TFamily& Family() const { return family_; }
  const TSeriesData& Donnees() const { return donnees_; }
  // The report, read from its file when asked.
  const TRapport& Rapport() const { return rapport_; }
  const TCoefVector& Coefficients() const { return coefficients_; }
  TEtatCalcul& Etat() { return etat_; }
  const TEtatCalcul& Etat() const { return etat_; }
  // The statistics of the last calculation retained; none before, or when they could not be
  // made.
  const std::optional<TStatistiques>& Statistiques() const { return statistiques_; }
  // The family is locked until another data file is chosen or the workspace forgets it.
  bool HoldsFamily() const { return lock_ != nullptr; }

  // Forgets the data set, its report, coefficients and statistics and releases the family,
  // which becomes the default one of its kind again.
  void Forget();
  void ForgetStatistics();
  // Frees the data set once the statistics of calcul, its last calculation, are made; the
  // family stays held. For a program that only shows what the calculation wrote before it
  // ends.
  void ForgetDataSet(const TCalcul& calcul);

  // Chooses a data file of the workspace's kind, all or nothing: the previous data set is
  // forgotten first; the family, its lock, the data set and its report change together once
  // the data file and the report (results file, else display file) have been read.
  // Throws DataFileError when the name is not that of a data file of the kind.
  void ChooseDataFile(const std::string& path, const Progress& progress = {});

  // Takes the data set an entry or import window has just saved, as a data file is chosen:
  // the family is locked, then its data file and its report are read.
  void TakeDataSet(const TFamily& family, const Progress& progress = {});

  // Opens the family for one calculation without a window, in this order: locks the family,
  // refuses a results or coefficient file that cannot be replaced, reads the data file, and
  // refuses a report that cannot be read. The report stays in its file.
  void OpenForOneCalculation();
  // Reads the data file of the family alone, for a selection that writes nothing.
  void ReadDataFile();

  // One calculation of the data set (brute or optimised after Etat().ModeBrut): the family
  // is locked while it runs unless it is held already, results and coefficient files that
  // cannot be replaced are refused before anything is written, then the sums, the selection,
  // the report block and the files: the block is appended to the family's report file. The
  // statistics of the selected equation are made meanwhile. It changes Etat() and the files
  // only, so that it may run away from the window that shows Rapport(); Retient then takes
  // its result, or RetientAbandon what a failed one appended.
  TCalcul Calculate(const CalculRequest& request);
  // The calculation's block, indexed in the results file (Rapport().Suite(calcul.Lignes)), joins
  // the report; its coefficients and its statistics (none when they could not be made) become
  // the workspace's.
  void Retient(const TCalcul& calcul, IndexedLines block, std::optional<TStatistiques> stats);
  // The lines a failed calculation appended join the report; the next calculation writes
  // them before its own.
  void RetientAbandon();
  // The sums and the selection alone, on a report of their own thrown away; nothing written.
  void SelectOnly(const CalculRequest& request);
  // The statistics of the selection just made, the requested fit through the origin when
  // sansConstante. Throws RegressionsError when they cannot be calculated, and then there are
  // none.
  void CalculateStatistics(bool sansConstante = false);
  // The requested fit alone, when the selection failed for raison.
  void CalculateRequestedStatistics(const std::string& raison, bool sansConstante = false);

  // Reads the coefficient file of the family back into Coefficients and Etat; false when
  // there is none.
  bool LoadCoefficients();

 private:
  // Releases the family and forgets its data set, before another is taken.
  void Release();
  // The statistics with the names the family keeps for its variables.
  TStatistiques Nommees(TStatistiques stats) const;

  TFamily family_;
  std::unique_ptr<FamilyLock> lock_;
  TSeriesData donnees_;
  TRapport rapport_;
  // Opened for one calculation, whose files have been checked already.
  bool fichiersVerifies_ = false;
  // The display file being copied into the new results file of the calculation to come.
  std::unique_ptr<StartedCopy> copieResultats_;
  // What the last calculation, abandoned, had appended after them.
  TReportLines abandonnees_;
  TCoefVector coefficients_;
  TEtatCalcul etat_;
  std::optional<TStatistiques> statistiques_;
};
