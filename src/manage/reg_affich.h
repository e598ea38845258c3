#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/series_data.h"
#include "ui/ui.h"

// The working mode of the data management window, set by the menu before it shows it.
enum AffMode {
  amAdd = 0,
  amModify = 1,
  amDelete = 2,
  amDisplay = 3,
  amDeleteFiles = 4,
  amModifyTitle = 5
};

// The data management window: displays and prints any file of a family, adds, modifies
// and deletes series lines, changes a title, saves the edits under the family's name or a
// new one, and deletes a family's results or all its files. It works on its own lists of
// file lines; the menu sets its mode, mask and the visibility of its controls.
class TFRegAff : public ui::Form {
 public:
  TFRegAff();

  AffMode Mode = amDisplay;
  RegressionKind Kind = rkPolynomial;
  std::string BaseName;  // the chosen family's path without its extension
  std::string DisplayFileName;
  std::string DataFileName;
  std::string ResultFileName;
  std::vector<std::string> DisplayLines;
  std::vector<std::string> DataLines;
  std::string Title;
  std::int32_t VariableCount = 0;
  std::int32_t SeriesCount = 0;
  std::int32_t SelectedLine = -1;
  std::vector<double> LineValues;
  std::string BaseCaption;

  ui::Label Label2{*this, "Label2"};
  ui::Memo MemAff{*this, "MemAff"};
  ui::Label Label1{*this, "Label1"};
  ui::FileListBox FlbAff{*this, "FlbAff"};
  ui::Button BtEnregModif{*this, "BtEnregModif"};
  ui::Button BtImp{*this, "BtImp"};
  ui::Button BtExport{*this, "BtExport"};
  ui::ListBox LiBAff{*this, "LiBAff"};
  ui::Edit EdTrait{*this, "EdTrait"};
  ui::Button BtTrait{*this, "BtTrait"};
  ui::StatusBar StbAff{*this, "StbAff"};

  void FormActivate();
  void FormClose();
  void FlbAffClick();
  void LiBAffClick();
  void BtTraitClick();
  void BtEnregModifClick();
  void BtImpClick();
  // Writes the chosen family's data set as a CSV table (data/csv_export.h).
  void BtExportClick();

  // Splits a line into LineValues (sized beforehand); tells the user why it fails.
  bool ParseDataLine(const std::string& text);
  // Lowers by one the series number at the start of DisplayLines[i].
  void RenumberLine(std::size_t i);
  // Regenerates the data lines of a polynomial family from its display lines.
  void RebuildDataLines();
  // False when the user cancelled the new name: nothing was written.
  bool SaveEdits();
  void DeleteFamilyFiles();

 private:
  // Loading a chosen file: the family's names and kind, then the data file in the modes
  // that edit it. The files are read as work away from the windows; ChargeDonnees touches
  // no control.
  void NommeFamille(const std::string& path);
  std::string NomFamille() const;
  void ChargeDonnees();
  void InviteSelonMode();
  // The edit line proposes the number of the series to add: a blank, then the number.
  void ProposeSerie(std::int64_t numero);

  // The OK actions.
  void AjouteSerie();
  void ModifieSerie();
  void SupprimeSerie();
  void ModifieTitre();
  void SupprimeFichiers();
  // What every completed edit ends with.
  void FinEdition();

  // The number of values an edited line holds: series number, then the series' values.
  std::size_t ValeursAttendues() const;
  // The series number of the parsed line: LineValues[0] truncated toward zero.
  std::int64_t NumeroSerie() const;
  // The number texts of the parsed values, series number left out.
  std::vector<std::string> TextesValeurs() const;
  // The display line of the parsed series, fields of 18 characters.
  std::string LigneAffichage(std::int64_t numero) const;
  // The data lines of the parsed series, in the order of the data file.
  std::vector<std::string> ValeursDonnees() const;
  // A line to modify or delete designates the series of the line chosen in the list.
  bool DesigneLigneChoisie(std::int64_t numero);
  // Tells the user why the line is refused; the focus goes back to the edit line.
  void Refuse(const std::string& message);
  void AfficheLignes();
  void SetStatus(const std::string& text) { StbAff.SetSimpleText(text); }

  // Whether the user agrees to the deletion of those of these results and coefficients files
  // that exist; true when none does.
  bool ConfirmeSuppressionResultats(const std::vector<std::string>& paths);
  // The new name of SaveEdits, asked again while it cannot be used; none on Annuler.
  std::optional<std::string> NouveauNom(std::string nom, const std::string& extension);
  // Deletes files of the family, all or none; the one that stays is named in an error box.
  void Supprime(const std::vector<std::string>& paths);

  // The data file of the names held was read: the edits apply to one family.
  bool FamilleChargee = false;
  // Lines were changed since the last save: closing asks before they are given up.
  bool EditionsNonEnregistrees = false;
};
