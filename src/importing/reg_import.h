#pragma once

#include <memory>
#include <optional>
#include <string>

#include "calc/regres_poly.h"
#include "importing/exported_table.h"
#include "ui/ui.h"

// The import window: a table exported by a spreadsheet or a statistics program becomes a new
// data set of the calculation window's kind. The user chooses the file, checks how it is read
// on its first rows, chooses the Y and X columns, then IMPORTER writes the data and display
// files as the entry windows do and hands the data set over to the calculation window.
class TFRegImport : public ui::Form {
 public:
  // calcul: the calculation window of kind, which receives the data set.
  TFRegImport(TFCalculPoly& calcul, RegressionKind kind);

  ui::Label LaFichier{*this, "LaFichier"};
  ui::Edit EdFichier{*this, "EdFichier"};
  ui::Button BtColler{*this, "BtColler"};
  ui::Button BtChoisir{*this, "BtChoisir"};
  ui::Label LaFeuille{*this, "LaFeuille"};
  ui::ComboBox CbFeuille{*this, "CbFeuille"};
  ui::Label LaSeparateur{*this, "LaSeparateur"};
  ui::ComboBox CbSeparateur{*this, "CbSeparateur"};
  ui::Label LaDecimal{*this, "LaDecimal"};
  ui::ComboBox CbDecimal{*this, "CbDecimal"};
  ui::CheckBox CkEntete{*this, "CkEntete"};
  ui::Label LaLecture{*this, "LaLecture"};
  ui::Table TbApercu{*this, "TbApercu"};
  ui::Label LaY{*this, "LaY"};
  ui::ComboBox CbY{*this, "CbY"};
  ui::Label LaX{*this, "LaX"};
  ui::Edit EdX{*this, "EdX"};
  ui::Label LaColonnesX{*this, "LaColonnesX"};
  ui::CheckBox CkIncompletes{*this, "CkIncompletes"};
  ui::Label LaIncompletes{*this, "LaIncompletes"};
  ui::Label LaTitre{*this, "LaTitre"};
  ui::Edit EdTitre{*this, "EdTitre"};
  ui::Label LaNom{*this, "LaNom"};
  ui::Edit EdNom{*this, "EdNom"};
  ui::Button BtImporter{*this, "BtImporter"};
  ui::StatusBar StbImport{*this, "StbImport"};

  void FormActivate();
  void BtChoisirClick();
  // The text on the clipboard (cells copied from a spreadsheet, or any table) is imported.
  void BtCollerClick();
  // A file dropped on the window is imported.
  void FichierDepose(const std::string& path);
  void CbFeuilleChange();
  // The file the window opens when it is shown (a file dropped on the main window).
  void OuvreAuDepart(std::string path) { Depart = std::move(path); }
  void EdFichierKeyDown(int key);
  void CbSeparateurChange();
  void CbDecimalChange();
  void CkEnteteClick();
  void ColonnesChange();
  void BtImporterClick();

  // The rows shown in the preview.
  static constexpr std::size_t kLignesApercu = 20;
  // Up to this size a table's rows are counted without showing the work.
  static constexpr std::size_t kTexteCompteSurLeChamp = std::size_t{4} << 20;

 private:
  // Reads the file named in EdFichier and shows how it reads; a workbook's chosen sheet.
  void Charge();
  void ChargeFeuille();
  // Reads the text of the table, from a file or the clipboard, as the user imposes nothing.
  void Lit(std::string texte, const TableOptions& imposes);
  // The separators of a text file, or the sheet of a workbook.
  void MontreSource(bool classeur);
  // Reads the text again with what the user imposes, and shows it.
  void Relit();
  void MontreLecture();
  // The columns chosen in the window; throws when they do not fit the kind.
  ChosenColumns Colonnes() const;
  // Counts the rows that miss a chosen value, and shows what the columns chosen give.
  void Recompte();

  TFCalculPoly& Calcul;
  const RegressionKind Genre;
  std::string Texte;
  std::string Depart;
  // Where the text came from, before the sentence that tells how it reads: the clipboard.
  std::string Source;
  TableOptions Imposes;
  std::unique_ptr<ExportedTable> Table;
};
