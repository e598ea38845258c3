/*
 * Runs the window that shows, edits, exports and deletes the files of a data family, with Mode
 * deciding what each control does. Choosing a file reads its lines into DisplayLines and names the
 * family's files; the editing modes then load DataLines as well and set FamilleChargee, without
 * which no edit is accepted. The OK button hands the text typed to the method for the mode, and
 * the save button writes both lists through SaveEdits. EditionsNonEnregistrees makes closing ask
 * first, and is cleared by a save, a new choice of file or the closing itself.
 */
#include "manage/reg_affich.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

#include "data/csv_export.h"
#include "data/family_lock.h"
#include "data/letter_case.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "data/series_lines.h"
#include "print/listing_layout.h"
#include "print/print_listing.h"

namespace {

const std::string kCaption = "FRegAff  -  GESTION des DONNEES";

// Suffix appends from this table and WithoutSuffix strips by it, so a text changed here stays
// consistent in both. No suffix is the ending of another, so the order of the entries does not
// matter.
const std::array<std::pair<AffMode, const char*>, 6> kSuffixes = {{
    {amAdd, " - AJOUTER"},
    {amModify, " - MODIFIER"},
    {amDelete, " - SUPPRIMER"},
    {amDisplay, " - AFFICHAGE"},
    {amDeleteFiles, " - SUPPRIMER DES FICHIERS"},
    {amModifyTitle, " - MODIFIER le TITRE"},
}};

std::string Suffix(AffMode mode) {
  for (const auto& [suffixMode, suffix] : kSuffixes)
    if (suffixMode == mode) return suffix;
  return {};
}

// Removes one suffix at most; a caption that ends with none of them comes back unchanged.
std::string WithoutSuffix(std::string_view caption) {
  for (const auto& [mode, suffix] : kSuffixes) {
    if (caption.ends_with(suffix)) {
      caption.remove_suffix(std::string_view(suffix).size());
      break;
    }
  }
  return std::string(caption);
}

std::string FileNameOnly(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The file of that name, or the one whose name differs from it only in letter case: a family
// copied from a system that ignores letter case may spell its extensions otherwise.
std::string AsSpelledOnDisk(const std::string& path) {
  namespace fs = std::filesystem;
  // An exact match wins without reading the folder, even if another file differs from it only in
  // case.
  if (FileExists(path)) return path;
  std::error_code error;
  const fs::path wanted(path);
  const std::string name = LowerWithAccents(wanted.filename().string());
  // A bare name has no parent path, so the current folder is searched and a match comes back with
  // "." as its folder.
  const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  // With the error code passed, a folder that cannot be opened gives an empty walk instead of an
  // exception, and the path is returned as asked.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    if (LowerWithAccents(entry.path().filename().string()) == name)
      return (folder / entry.path().filename()).string();
  // Nothing matches: the path may name no file, so callers test for existence where it matters.
  return path;
}

}  // namespace

TFRegAff::TFRegAff() {
  SetCaption(kCaption);
  SetClientSize(488, 456);
  SetFont(ui::Font::Points("MS Sans Serif", 8));

  ui::LayOut({
      {Label2, "Fichier", {8, 6}},
      {MemAff, "", {8, 22, 160, 100}, "", false},
      {Label1, "    SELECTIONNER   un  Fichier    :   ", {172, 6}},
      {FlbAff, "", {180, 24, 145, 98}},
      {BtEnregModif, "ENREG.MODIF", {340, 30, 89, 25}, "", false},
      {BtImp, "IMPRIMER", {340, 70, 89, 25}, "", false},
      {BtExport,
       "Exporter en CSV…",
       {340, 99, 110, 25},
       "Écrire les données en tableau CSV",
       false},
      {LiBAff, "", {9, 128, 470, 265}},
      {EdTrait, "", {9, 402, 425, 21}},
      {BtTrait, " OK", {436, 401, 45, 23}, "Enregistrer la modif"},
  });
  MemAff.SetFont(ui::Font::Points("MS Sans Serif", 7));
  MemAff.SetWordWrap(false);
  MemAff.SetVerticalScrollBar(false);
  MemAff.SetLines({" *.pya   Reg. Poly. Affich.données", " *.pyd            Données à traiter",
                   "*.coef           Coefficients du polyn.", " *.pyr             Résultats",
                   " *.mua   Reg.Multiple Aff.données", " *.mud            Données à traiter",
                   " *.mur             Résultats"});
  LiBAff.SetFont(ui::Font::Points("Courier New", 9));

  // The handlers capture this, so the window must stay at the same address for as long as they can
  // be called.
  OnActivate = [this] { FormActivate(); };
  OnClose = [this] { FormClose(); };
  OnCloseQuery = [this] {
    return !EditionsNonEnregistrees || ui::Confirm(ui::kAbandonnerModifications);
  };
  SetShortcut(ui::kEscapeKey, [this] { CloseByUser(); });
  FlbAff.OnClick = [this] { FlbAffClick(); };
  LiBAff.OnClick = [this] { LiBAffClick(); };
  BtTrait.OnClick = [this] { BtTraitClick(); };
  BtEnregModif.OnClick = [this] { BtEnregModifClick(); };
  BtImp.OnClick = [this] { BtImpClick(); };
  BtExport.OnClick = [this] { BtExportClick(); };
}

void TFRegAff::FormActivate() {
  // Stripping the old suffix first keeps a second activation, perhaps in another mode, from piling
  // one suffix on another.
  BaseCaption = WithoutSuffix(Caption());
  FlbAff.Refresh();
  SetCaption(BaseCaption + Suffix(Mode));
  // The save button is hidden here for display and, below, for deleting files; the other modes
  // leave it as it was.
  if (Mode == amDisplay) BtEnregModif.Hide();
  if (Mode == amDisplay)
    BtExport.Show();
  else
    BtExport.Hide();
  if (Mode == amDeleteFiles) {
    BtImp.Hide();
    BtEnregModif.Hide();
  }
}

void TFRegAff::FormClose() {
  // Edits not saved are given up with the window.
  EditionsNonEnregistrees = false;
  BtEnregModif.Hide();
  EdTrait.Clear();
  BtTrait.Hide();
  LiBAff.Clear();
  // BaseCaption was set by FormActivate, so the caption loses the mode's suffix.
  SetCaption(BaseCaption);
  SetStatus("");
}

// The read lock taken here lasts until the method returns, so the display lines and the data lines
// come from the same committed state.
void TFRegAff::FlbAffClick() {
  const std::string path = FlbAff.FileName();
  if (path.empty()) return;
  // The display and data files are read as the family's last action left them committed.
  const FamilyReadLock committed(path, FamilyReadLock::OfFile{});
  Label2.SetCaption(FileNameOnly(path));
  App().Work(StbAff, [&](ui::WorkProgress& progress) {
    progress.Set(" Lecture du fichier " + FileNameOnly(path) + "...");
    DisplayLines = ReadLines(path).ToVector();
  });
  AfficheLignes();
  NommeFamille(path);
  // Stays false until the data are read, so that BtTraitClick refuses edits if loading stops
  // halfway.
  FamilleChargee = false;
  EditionsNonEnregistrees = false;
  SelectedLine = -1;
  switch (Mode) {
    case amDisplay:
      // Replaces the display file that NommeFamille has just set: this mode shows the file picked,
      // whichever of the family it is, and printing uses its name. It must therefore come after
      // that call.
      DisplayFileName = path;
      BtTrait.Hide();
      return;
    case amDeleteFiles:
      // The family's data are not loaded in this mode, so BtTraitClick handles it before testing
      // FamilleChargee.
      EdTrait.SetText(path);
      BtTrait.Show();
      return;
    default:
      break;
  }
  try {
    App().Work(StbAff, [&](ui::WorkProgress& progress) {
      progress.Set(" Lecture du fichier " + FileNameOnly(DataFileName) + "...");
      ChargeDonnees();
    });
  } catch (...) {
    // The lists would hold the display of one family and the data of another.
    BtTrait.Hide();
    // With both buttons hidden and FamilleChargee still false, the mismatched lists can be neither
    // edited nor saved; the error then goes on to the caller.
    BtEnregModif.Hide();
    throw;
  }
  FamilleChargee = true;
  InviteSelonMode();
}

void TFRegAff::NommeFamille(const std::string& path) {
  const TLastLetterFamily family = FamilyByLastLetter(path);
  BaseName = family.Family.BaseName;
  Kind = family.Family.Kind;
  // The three names are looked up on disk, so a family with extensions in capitals is still found.
  DataFileName = AsSpelledOnDisk(family.DataFile);
  DisplayFileName = AsSpelledOnDisk(family.DisplayFile);
  ResultFileName = AsSpelledOnDisk(family.ResultsFile);
}

void TFRegAff::ChargeDonnees() {
  const TDataFileLines data = LoadDataFileLines(DataFileName);
  // Checked before any member changes, so a refusal leaves DataLines, Title and the counts as they
  // were. Changing the title needs no numbered line, hence the exception.
  if (Kind == rkPolynomial && Mode != amModifyTitle && !FirstSeriesLine(DisplayLines))
    throw DataFileError("Le fichier \"" + DisplayFileName +
                        "\" n'a pas de ligne de DONNEES numérotée 1");
  // SaveEdits writes DataLines as the data file, so the order matters: the values, then the series
  // count, the variable count and the title as the last three entries.
  DataLines = data.Values.ToVector();
  DataLines.push_back(IntegerText(data.SeriesCount));
  DataLines.push_back(IntegerText(data.VariableCount));
  DataLines.push_back(data.Title);
  Title = data.Title;
  VariableCount = data.VariableCount;
  SeriesCount = data.SeriesCount;
}

// Called only once the family is loaded, after the display and file deletion modes have returned,
// so the default case is the deletion of a series. Adding and changing the title show the OK
// button at once; the other two leave that to LiBAffClick.
void TFRegAff::InviteSelonMode() {
  switch (Mode) {
    case amModifyTitle:
      SetStatus("  Modifier le titre");
      EdTrait.SetText(Title);
      BtTrait.Show();
      break;
    case amModify:
      SetStatus("Sélectionner une ligne de DONNEES puis modifier X et/ou Y, puis ENRG.MODIF ");
      EdTrait.Clear();
      break;
    case amAdd:
      SetStatus("  Rentrer le N° de Séries puis X et Y  (espacés par des blancs)");
      // Proposes the number after the last: a family of 12 series gets " 13" in the field.
      ProposeSerie(SeriesCount + 1);
      BtTrait.Show();
      break;
    default:
      SetStatus(" Sélectionner une ligne de DONNEES à supprimer puis OK");
      EdTrait.Clear();
      break;
  }
  EdTrait.SetFocus();
}

void TFRegAff::ProposeSerie(std::int64_t numero) {
  EdTrait.SetText(std::string(1, ' ').append(IntegerText(numero)));
}

void TFRegAff::LiBAffClick() {
  if (Mode == amDisplay || LiBAff.ItemIndex() < 0) return;
  const std::string text = LiBAff.Items()[LiBAff.ItemIndex()];
  EdTrait.SetText(text);
  const std::string folded = LowerWithAccents(text);
  // The line is found again by its text, ignoring letter case. SelectedLine is thus an index into
  // DisplayLines, the first match, or -1 when there is none.
  const auto found =
      std::find_if(DisplayLines.begin(), DisplayLines.end(),
                   [&](const std::string& line) { return LowerWithAccents(line) == folded; });
  SelectedLine =
      found == DisplayLines.end() ? -1 : static_cast<std::int32_t>(found - DisplayLines.begin());
  if (FamilleChargee || Mode == amDeleteFiles) BtTrait.Show();
  // The line chosen is worked on in the field below.
  EdTrait.SetFocus();
}

void TFRegAff::BtImpClick() {
  // The lines passed are those in memory, so edits not yet saved are printed too.
  PrintListing(App(), FileNameOnly(DisplayFileName), ListingHeading(Kind), DisplayFileName,
               ListLines(TextList(DisplayLines)));
}

void TFRegAff::BtExportClick() {
  // The name is empty until a file has been chosen. The data file is tested on disk because
  // display mode names it without ever reading it.
  if (DataFileName.empty() || !FileExists(DataFileName)) {
    ui::ErrorBox("Choisir d'abord un fichier d'une famille qui a son fichier de données");
    return;
  }
  const std::optional<std::string> chemin =
      ui::AskSaveFileName({"Exporter en CSV", NomFamille() + ".csv", {"Tableaux CSV (*.csv)"}});
  if (!chemin) return;
  ExportCsv({BaseName, Kind}, *chemin);
  SetStatus(" Données exportées dans " + *chemin);
}

void TFRegAff::BtEnregModifClick() {
  if (Mode == amModifyTitle) return;
  // Cancelled, the edits are still to save.
  if (!SaveEdits()) return;
  // Reached only after a successful save: if SaveEdits throws, the button and the flag stay, and
  // the edits can be saved again.
  BtEnregModif.Hide();
  EditionsNonEnregistrees = false;
}

void TFRegAff::BtTraitClick() {
  switch (Mode) {
    case amDisplay:
      return;
    case amDeleteFiles:
      SupprimeFichiers();
      return;
    case amModifyTitle:
      if (FamilleChargee) ModifieTitre();
      return;
    default:
      break;
  }
  if (!FamilleChargee) return;
  // LineValues gets one zero per expected value before ParseDataLine runs; when that returns
  // false, no series is touched.
  LineValues.assign(ValeursAttendues(), 0.0);
  if (!ParseDataLine(EdTrait.Text())) return;
  if (Mode == amAdd) {
    AjouteSerie();
  } else if (Mode == amModify) {
    // The modes for display, files and title have returned above, so the last branch is left with
    // deleting a series.
    ModifieSerie();
  } else {
    SupprimeSerie();
  }
}

void TFRegAff::SupprimeFichiers() {
  // Returns normally even when the user declines, so the list and the field are emptied either way
  // and a file must be picked again.
  DeleteFamilyFiles();
  LiBAff.Clear();
  EdTrait.SetText("  ");
  BtTrait.Hide();
  FlbAff.Refresh();
}

void TFRegAff::AfficheLignes() { LiBAff.SetItems(DisplayLines); }
