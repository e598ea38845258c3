#include "workspace/workspace.h"

TWorkspace::TWorkspace(TFamily family) : family_(std::move(family)) {}

void TWorkspace::Forget() {
  ForgetStatistics();
  lock_.reset();
  family_ = {kDefaultBaseName, family_.Kind};
  donnees_ = TSeriesData();
  rapport_.clear();
  rapportDansFichier_ = false;
  coefficients_.clear();
}

void TWorkspace::ChooseDataFile(const std::string& path, const Progress& progress) {
  ForgetStatistics();
  lock_.reset();
  donnees_ = TSeriesData();
  rapport_.clear();
  const TFamily family = FamilyOfDataFile(path, family_.Kind);
  auto lock = std::make_unique<FamilyLock>(family.BaseName);
  if (progress) progress(kLectureDonnees);
  TSeriesData donnees = LoadDataFile(path, family.Kind);
  if (progress) progress(kLectureRapport);
  TReportLines rapport = LoadReport(family);
  family_ = family;
  lock_ = std::move(lock);
  donnees_ = std::move(donnees);
  rapport_ = std::move(rapport);
  rapportDansFichier_ = false;
}

void TWorkspace::TakeDataSet(const TSaisie& saisie) {
  ForgetStatistics();
  lock_.reset();
  family_ = saisie.Famille;
  donnees_ = saisie.Donnees;
  rapport_ = saisie.Rapport;
  rapportDansFichier_ = false;
}

void TWorkspace::OpenForOneCalculation() {
  lock_ = std::make_unique<FamilyLock>(family_.BaseName);
  CheckResultFilesReplaceable(family_);
  ReadDataFile();
  CheckReportReadable(family_);
  rapport_.clear();
  rapportDansFichier_ = true;
}

void TWorkspace::ReadDataFile() {
  ForgetStatistics();
  donnees_ = LoadDataFile(family_.FileName(FileRole::Data), family_.Kind);
}

CalculRequest TWorkspace::Request(TReportLines& report, TCoefVector& coefficients,
                                  const CalculOptions& options) {
  return {.Data = donnees_,
          .State = etat_,
          .Report = report,
          .ReportInFile = rapportDansFichier_,
          .Coefficients = coefficients,
          .Family = family_,
          .F1Text = options.F1Text,
          .F2Text = options.F2Text,
          .Hooks = options.Hooks,
          .Progress = options.Progress,
          .ValeursYHorsRapport = options.ValeursYHorsRapport};
}

void TWorkspace::Calculate(const CalculOptions& options) {
  std::optional<FamilyLock> pendantLeCalcul;
  if (!lock_) pendantLeCalcul.emplace(family_.BaseName);
  CheckResultFilesReplaceable(family_);
  ForgetStatistics();
  CalculRequest request = Request(rapport_, coefficients_, options);
  std::future<TStatistiques> statistiques;
  request.Selectionnee = [&](const TEtatCalcul& state) {
    statistiques = std::async(std::launch::async,
                              [this, state] { return CalculStatistiques(donnees_, state); });
  };
  CalculeEtSauve(request);
  lignesAjoutees_ = std::move(request.Appended);
  statistiquesEnCours_ = std::move(statistiques);
}

void TWorkspace::SelectOnly(const CalculOptions& options) {
  TReportLines report;
  TCoefVector coefficients;
  CalculRequest request = Request(report, coefficients, options);
  Selectionne(request);
}

void TWorkspace::CalculateStatistics() {
  statistiques_.reset();
  if (!statistiquesEnCours_.valid()) {
    statistiques_ = CalculStatistiques(donnees_, etat_);
    return;
  }
  std::future<TStatistiques> enCours = std::move(statistiquesEnCours_);
  statistiques_ = enCours.get();
}

void TWorkspace::ForgetStatistics() {
  statistiquesEnCours_ = {};
  statistiques_.reset();
}

bool TWorkspace::LoadCoefficients() {
  if (!FileExists(family_.FileName(FileRole::Coefficients))) return false;
  coefficients_ = LoadCoefficientFile(family_, static_cast<std::size_t>(donnees_.VariableCount));
  LitCoefficients(etat_, donnees_.VariableCount, coefficients_);
  return true;
}
