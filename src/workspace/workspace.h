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

// What a calculation takes from the window or the command line that runs it.
struct CalculOptions {
  // The F levels as typed, for the F levels line.
  std::string F1Text = TexteNiveauFParDefaut(), F2Text = TexteNiveauFParDefaut();
  SelectionHooks Hooks = {};
  // Told at each stage of the calculation.
  std::function<void(const std::string&)> Progress = {};
  // Rapport does not keep the Y table's series lines: LignesAjoutees tells where they are.
  bool ValeursYHorsRapport = false;
};

// A data set just entered and saved by an entry window: its family, the data, and the
// report that shows it (the lines of its display file).
struct TSaisie {
  TFamily Famille;
  TSeriesData Donnees;
  TReportLines Rapport;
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
  const TReportLines& Rapport() const { return rapport_; }
  // Where the lines the last calculation appended to the report, Y table included, are in the
  // results file; for a calculation with ValeursYHorsRapport.
  const TFileSpan& LignesAjoutees() const { return lignesAjoutees_; }
  const TCoefVector& Coefficients() const { return coefficients_; }
  TEtatCalcul& Etat() { return etat_; }
  const TEtatCalcul& Etat() const { return etat_; }
  // The statistics of the last calculation; none before, or when they could not be made.
  const std::optional<TStatistiques>& Statistiques() const { return statistiques_; }
  // The family is locked until another data file is chosen or the workspace forgets it.
  bool HoldsFamily() const { return lock_ != nullptr; }

  // Forgets the data set, its report, coefficients and statistics and releases the family,
  // which becomes the default one of its kind again.
  void Forget();
  void ForgetStatistics();

  // Chooses a data file of the workspace's kind, all or nothing: the previous data set is
  // forgotten first; the family, its lock, the data set and its report change together once
  // the data file and the report (results file, else display file) have been read.
  // Throws DataFileError when the name is not that of a data file of the kind.
  void ChooseDataFile(const std::string& path, const Progress& progress = {});

  // Takes a data set an entry window has saved; its family is locked by each calculation only.
  void TakeDataSet(const TSaisie& saisie);

  // Opens the family for one calculation without a window, in this order: locks the family,
  // refuses a results or coefficient file that cannot be replaced, reads the data file, and
  // refuses a report that cannot be read. The report stays in its file: Rapport receives
  // only the lines the calculation adds, and the results file is that report followed by them.
  void OpenForOneCalculation();
  // Reads the data file of the family alone, for a selection that writes nothing.
  void ReadDataFile();

  // One calculation of the data set (brute or optimised after Etat().ModeBrut): the family
  // is locked while it runs unless it is held already, results and coefficient files that
  // cannot be replaced are refused before anything is written, then the sums, the selection,
  // the report block, the coefficient file, the final tables and the results file. A fault
  // abandons it with the system's error; the lines already appended stay in the report.
  // The statistics of the selected equation are made meanwhile, for CalculateStatistics.
  void Calculate(const CalculOptions& options);
  // The sums and the selection alone, on a report of their own thrown away; nothing written.
  void SelectOnly(const CalculOptions& options);
  // The statistics of the calculation just made. Throws RegressionsError when they cannot
  // be calculated, and then there are none.
  void CalculateStatistics();

  // Reads the coefficient file of the family back into Coefficients and Etat; false when
  // there is none.
  bool LoadCoefficients();

 private:
  // A request on the data set and state, its report and coefficients those given.
  CalculRequest Request(TReportLines& report, TCoefVector& coefficients,
                        const CalculOptions& options);

  TFamily family_;
  std::unique_ptr<FamilyLock> lock_;
  TSeriesData donnees_;
  TReportLines rapport_;
  TFileSpan lignesAjoutees_;
  bool rapportDansFichier_ = false;
  TCoefVector coefficients_;
  TEtatCalcul etat_;
  std::optional<TStatistiques> statistiques_;
  // Made from donnees_ while the last calculation wrote its files: waited for before the
  // data set changes.
  std::future<TStatistiques> statistiquesEnCours_;
};
