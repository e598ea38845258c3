/*
 * Takes a text from a file, a workbook sheet or the clipboard, shows how it reads as a table and
 * writes the chosen columns as a new data set. The sources meet in Lit, which keeps the text in
 * Texte; Relit builds Table from it with Imposes, MontreLecture fills the controls, then Recompte
 * counts the rows. A change of separator, decimal or header goes back to Relit, a change of
 * columns to Recompte alone. Table is null until a text is read, so the handlers test it first.
 * BtImporterClick reads the rows again before writing them.
 */
#include "importing/reg_import.h"

#include <utility>

#include "data/errors.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "data/series_data.h"
#include "importing/spreadsheet.h"

namespace {

// In the order of FieldSeparator.
const std::vector<std::string> kSeparateurs = {"Blancs", "Point-virgule", "Virgule", "Tabulation"};
// The order matters: CbDecimalChange and MontreLecture both take index 0 for the comma and 1 for
// the point.
const std::vector<std::string> kDecimales = {"Virgule « , »", "Point « . »"};
const std::string kInviteOuverture = " Choisir le fichier à importer";
const std::string kInviteColonnes = "donner le NOM puis IMPORTER";

// The fourth column gives "4 mpg" when the header names it mpg, and "4" when it has no name.
// MontreLecture also compares these titles to tell whether the columns have changed.
std::string TitreColonne(const ExportedTable& table, std::size_t column) {
  std::string titre = IntegerText(static_cast<long long>(column + 1));
  if (column < table.Names().size() && !table.Names()[column].empty())
    titre += " " + table.Names()[column];
  return titre;
}

std::string TexteIncompletes(std::size_t count) {
  if (count == 0) return "(aucune ligne incomplète)";
  return "(" + IntegerText(static_cast<long long>(count)) +
         (count == 1 ? " ligne incomplète)" : " lignes incomplètes)");
}

}  // namespace

TFRegImport::TFRegImport(TFCalculPoly& calcul, RegressionKind kind) : Calcul(calcul), Genre(kind) {
  SetCaption(Genre == rkPolynomial ? "Importer un fichier - REGRESSION POLYNOMIALE"
                                   : "Importer un fichier - REGRESSION MULTIPLE");
  SetClientSize(640, 540);
  SetFont(ui::Font::Points("Tahoma", 8));

  // The sheet's label and list lie where the separator controls are, so the two sets must not show
  // together: MontreSource shows one and hides the other.
  ui::LayOut({
      {LaFichier, " Fichier", {9, 16}},
      {EdFichier, "", {110, 12, 305, 21}, "Nom du fichier puis Enter, ou CHOISIR..."},
      {BtColler,
       "COLLER",
       {425, 10, 100, 25},
       "Importer les cellules copiées dans un tableur (Ctrl+V)"},
      {BtChoisir, "CHOISIR...", {530, 10, 100, 25}, "Choisir le fichier à importer"},
      {LaFeuille, " Feuille", {9, 48}, "", false},
      {CbFeuille, "", {150, 44, 350, 21}, "La feuille du classeur à importer", false},
      {LaSeparateur, " Séparateur de champs", {9, 48}},
      {CbSeparateur, "", {150, 44, 110, 21}},
      {LaDecimal, "Séparateur décimal", {280, 48}},
      {CbDecimal, "", {390, 44, 110, 21}},
      {CkEntete, "Ligne d'en-tête", {520, 46, 110, 17}},
      {LaLecture, "", {9, 76}},
      {TbApercu, "", {9, 96, 622, 260}},
      {LaY, " Colonne Y", {9, 372}},
      {CbY, "", {110, 368, 180, 21}},
      {LaX, "Colonnes X", {310, 372}},
      {EdX,
       "",
       {390, 368, 240, 21},
       "Numéros ou noms séparés par des virgules ; vide : toutes les autres"},
      {LaColonnesX, "", {9, 398}},
      {CkIncompletes, "Ignorer les lignes incomplètes", {9, 422, 200, 17}},
      {LaIncompletes, "", {215, 424}},
      {LaTitre, " TITRE", {9, 456}},
      {EdTitre, "", {110, 452, 520, 21}},
      {LaNom, " Nom du Fichier", {9, 488}},
      {EdNom, kDefaultBaseName, {110, 484, 180, 21}},
      {BtImporter, "IMPORTER", {505, 482, 125, 25}, "Écrire les fichiers et passer au calcul"},
  });
  StbImport.SetBounds(0, 521, 640, 19);
  CbSeparateur.SetItems(kSeparateurs);
  CbDecimal.SetItems(kDecimales);

  ui::TabOrder({EdFichier, BtColler, BtChoisir, CbFeuille, CbSeparateur, CbDecimal, CkEntete, CbY,
                EdX, CkIncompletes, EdTitre, EdNom, BtImporter});

  OnShow = [this] { FormActivate(); };
  // Without a table there is nothing to lose, and the window closes without a question.
  OnCloseQuery = [this] { return !Table || ui::Confirm(ui::kAbandonnerModifications); };
  SetShortcut(ui::kEscapeKey, [this] { CloseByUser(); });
  BtChoisir.OnClick = [this] { BtChoisirClick(); };
  BtColler.OnClick = [this] { BtCollerClick(); };
  SetShortcut(ui::Ctrl('V'), [this] { BtCollerClick(); });
  OnFileDrop = [this](const std::string& path) { FichierDepose(path); };
  CbFeuille.OnChange = [this] { CbFeuilleChange(); };
  EdFichier.OnKeyDown = [this](int key) { EdFichierKeyDown(key); };
  CbSeparateur.OnChange = [this] { CbSeparateurChange(); };
  CbDecimal.OnChange = [this] { CbDecimalChange(); };
  CkEntete.OnClick = [this] { CkEnteteClick(); };
  CbY.OnChange = [this] { ColonnesChange(); };
  // The X list is read when the user leaves the field, so that a list half typed is not refused at
  // each key.
  EdX.OnExit = [this] { ColonnesChange(); };
  CkIncompletes.OnClick = [this] { ColonnesChange(); };
  BtImporter.OnClick = [this] { BtImporterClick(); };
}

void TFRegImport::FormActivate() {
  StbImport.SetSimpleText(kInviteOuverture);
  BtChoisir.SetFocus();
  if (Depart.empty()) return;
  // Depart is emptied as it is taken, so that showing the window again does not load the same file
  // over the user's work.
  EdFichier.SetText(std::exchange(Depart, {}));
  Charge();
}

void TFRegImport::FichierDepose(const std::string& path) {
  EdFichier.SetText(path);
  Charge();
}

void TFRegImport::BtCollerClick() {
  std::string texte = ui::ClipboardText();
  // Tested before anything is changed: a clipboard without cells leaves the current table and its
  // choices as they were.
  if (Trimmed(texte).empty()) {
    ui::ErrorBox("Le presse-papiers ne contient pas de cellules à importer");
    return;
  }
  EdFichier.Clear();
  // The source is set before Lit, because MontreLecture looks at whether CbFeuille shows to choose
  // its sentence, and puts Source in front of it.
  MontreSource(false);
  Source = "Cellules collées : ";
  Lit(std::move(texte), {});
}

void TFRegImport::BtChoisirClick() {
  const std::optional<std::string> path =
      ui::AskOpenFileName({"Importer un fichier",
                           {"Tableaux (*.csv *.txt *.tsv *.dat *.prn)", "Classeurs (*.xlsx *.ods)",
                            "Tous les fichiers (*)"}});
  if (!path) return;
  EdFichier.SetText(*path);
  Charge();
}

void TFRegImport::EdFichierKeyDown(int key) {
  if (key == ui::kEnterKey) Charge();
}

void TFRegImport::Charge() {
  // The former table goes before the new file is opened, so that if the reading fails the window
  // does not show, or import, the old rows under the new name. MontreLecture, finding no Table,
  // blanks the preview and empties the list of Y.
  Table.reset();
  Texte.clear();
  Imposes = {};
  MontreLecture();
  // What the status line told of the earlier choice no longer holds.
  StbImport.SetSimpleText(kInviteOuverture);
  const std::string path(Trimmed(EdFichier.Text()));
  if (path.empty()) return;
  const bool classeur = IsSpreadsheetFile(path);
  MontreSource(classeur);
  Source.clear();
  if (classeur) {
    std::vector<std::string> feuilles;
    ui::Application::Current().Work(StbImport, [&](ui::WorkProgress& progress) {
      progress.Set(" Lecture du classeur...");
      feuilles = SheetNames(path);
    });
    // The first sheet is taken at once; the user may then choose another, which comes back through
    // CbFeuilleChange.
    CbFeuille.SetItems(std::move(feuilles));
    CbFeuille.SetItemIndex(0);
    return ChargeFeuille();
  }
  std::string texte;
  ui::Application::Current().Work(StbImport, [&](ui::WorkProgress& progress) {
    progress.Set(" Lecture du fichier...");
    texte = ReadImportInput(path);
  });
  Lit(std::move(texte), {});
}

void TFRegImport::ChargeFeuille() {
  const std::string path(Trimmed(EdFichier.Text()));
  std::string texte;
  ui::Application::Current().Work(StbImport, [&](ui::WorkProgress& progress) {
    progress.Set(" Lecture de la feuille...");
    texte = SheetTable(path, CbFeuille.Text());
  });
  // Both separators are imposed for a sheet, since they are those its text is made with; the
  // header is left empty, to be recognised.
  Lit(std::move(texte), {kSheetFields, kSheetDecimal, {}});
}

void TFRegImport::CbFeuilleChange() {
  if (CbFeuille.ItemIndex() >= 0) ChargeFeuille();
}

// The options are replaced as a whole, so what the user imposed on the former text does not carry
// over to this one. EdX is cleared for the same reason: its numbers and names belong to the former
// columns.
void TFRegImport::Lit(std::string texte, const TableOptions& imposes) {
  Texte = std::move(texte);
  Imposes = imposes;
  EdX.Clear();
  Relit();
}

void TFRegImport::MontreSource(bool classeur) {
  const auto montre = [](ui::Control& control, bool visible) {
    visible ? control.Show() : control.Hide();
  };
  for (ui::Control* control :
       std::initializer_list<ui::Control*>{&LaSeparateur, &CbSeparateur, &LaDecimal, &CbDecimal})
    montre(*control, !classeur);
  montre(LaFeuille, classeur);
  montre(CbFeuille, classeur);
}

// The format is settled when an ExportedTable is built, so a new option needs a new table; Texte
// is copied into it and stays here for the next reading. MontreLecture must come before Recompte,
// which reads the Y that it selects in CbY.
void TFRegImport::Relit() {
  Table = std::make_unique<ExportedTable>(Texte, Imposes);
  MontreLecture();
  Recompte();
}

void TFRegImport::CbSeparateurChange() {
  // The index is cast as it stands, so kSeparateurs must keep the order of the enumeration.
  Imposes.Fields = static_cast<FieldSeparator>(CbSeparateur.ItemIndex());
  // The comma parts the fields or the decimals, never both: the last choice decides.
  if (Imposes.Fields == FieldSeparator::Comma && Imposes.Decimal == ',') Imposes.Decimal.reset();
  if (Table) Relit();
}

void TFRegImport::CbDecimalChange() {
  Imposes.Decimal = CbDecimal.ItemIndex() == 0 ? ',' : '.';
  // The mirror of CbSeparateurChange: if the comma was imposed between fields and is now chosen
  // for decimals, the field separator is left to be recognised again.
  if (Imposes.Fields == FieldSeparator::Comma && Imposes.Decimal == ',') Imposes.Fields.reset();
  if (Table) Relit();
}

void TFRegImport::CkEnteteClick() {
  Imposes.Header = CkEntete.Checked();
  if (Table) Relit();
}

void TFRegImport::MontreLecture() {
  if (!Table) {
    LaLecture.SetCaption("");
    TbApercu.SetCells({}, {});
    CbY.SetItems({});
    LaColonnesX.SetCaption("");
    LaIncompletes.SetCaption("");
    return;
  }
  const TableFormat& format = Table->Format();
  // The boxes show the format in force, whether recognised or imposed. Imposes is not written
  // here, so a recognised value stays free to change at the next reading.
  CbSeparateur.SetItemIndex(static_cast<int>(format.Fields));
  CbDecimal.SetItemIndex(format.Decimal == ',' ? 0 : 1);
  CkEntete.SetChecked(format.Header);
  // A sheet's cells are parted by the reading itself: only its header is the user's to say.
  const std::string lecture = CbFeuille.Showing()
                                  ? SheetDescription(CbFeuille.Text(), format.Header)
                                  : FormatDescription(format);
  LaLecture.SetCaption(" " + Source + lecture);

  // One title more than the columns: each preview row starts with its line number in the text.
  std::vector<std::string> titres = {"Ligne"};
  std::vector<std::string> colonnes;
  for (std::size_t column = 0; column < Table->Width(); ++column) {
    titres.push_back(TitreColonne(*Table, column));
    colonnes.push_back(TitreColonne(*Table, column));
  }
  std::vector<std::vector<std::string>> lignes;
  for (ExportedTable::PreviewRow& row : Table->Preview(kLignesApercu)) {
    lignes.push_back({IntegerText(static_cast<long long>(row.Line))});
    lignes.back().insert(lignes.back().end(), row.Fields.begin(), row.Fields.end());
  }
  TbApercu.SetCells(std::move(titres), std::move(lignes));
  // The old index and items are read before SetItems replaces them. The Y chosen is kept only if
  // the titles are the same: when clearing the header box turns "2 wt" into "2", they differ and
  // DefaultY is taken. After Charge the list is empty, so a newly opened file starts from DefaultY
  // too.
  const int y = CbY.ItemIndex();
  const bool memesColonnes = CbY.Items() == colonnes;
  CbY.SetItems(std::move(colonnes));
  if (!CbY.Items().empty())
    CbY.SetItemIndex(memesColonnes && y >= 0 ? y : static_cast<int>(Table->DefaultY()));
}

void TFRegImport::ColonnesChange() {
  if (Table) Recompte();
}

// Needs a Table. Y is passed by its position from 1, which holds even when the header gives it no
// name.
ChosenColumns TFRegImport::Colonnes() const {
  ColumnChoice choice;
  if (CbY.ItemIndex() >= 0) choice.Y = IntegerText(CbY.ItemIndex() + 1);
  const std::string& x = EdX.Text();
  // The condition does not change during the loop: it only keeps a blank field from adding an X,
  // which leaves the default to Choose. The way out is the break after the last piece. "2, wt"
  // gives "2" and "wt"; a header name that holds a comma would be cut in two, so such a column is
  // chosen by its number.
  for (std::size_t at = 0; !Trimmed(x).empty();) {
    const std::size_t comma = x.find(',', at);
    choice.X.emplace_back(Trimmed(x.substr(at, comma == std::string::npos ? comma : comma - at)));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return Table->Choose(Genre, choice);
}

// Needs a Table. Both captions are blanked first, so that an early return leaves no count from an
// earlier choice. A choice that does not fit is told in the window, not thrown, as the user may
// still be correcting it.
void TFRegImport::Recompte() {
  LaColonnesX.SetCaption("");
  LaIncompletes.SetCaption("");
  ChosenColumns columns;
  try {
    columns = Colonnes();
  } catch (const RegressionsError& error) {
    LaColonnesX.SetCaption(std::string(" ").append(error.what()));
    StbImport.SetSimpleText(LaColonnesX.Caption());
    return;
  }
  std::string noms = " X : ";
  for (std::size_t k = 0; k < columns.X.size(); ++k)
    noms += (k == 0 ? "" : ", ") + TitreColonne(*Table, columns.X[k]);
  noms += "   Y : " + TitreColonne(*Table, columns.Y);
  std::string ignorees;
  for (const std::string& note : columns.LeftOut) ignorees += "   (" + note + ")";
  LaColonnesX.SetCaption(noms + ignorees);
  TableRows rows;
  std::string faute;
  // The refusal is caught inside the lambda and carried out in faute, so that the direct call and
  // the one under Work end alike.
  auto compte = [&] {
    try {
      // Incomplete rows are skipped here whatever CkIncompletes says, because their number is what
      // is wanted; the box takes effect in BtImporterClick.
      rows = Table->Read(Genre, columns, true);
    } catch (const RegressionsError& error) {
      faute = error.what();
    }
  };
  // A small table is counted at once: a work would drop the click that left EdX.
  if (Texte.size() < kTexteCompteSurLeChamp)
    compte();
  else
    ui::Application::Current().Work(StbImport, [&](ui::WorkProgress& progress) {
      progress.Set(" Lecture des lignes...");
      compte();
    });
  if (!faute.empty()) return StbImport.SetSimpleText(" " + faute);
  LaIncompletes.SetCaption(TexteIncompletes(rows.Incomplete));
  const std::size_t series = rows.Starts.size();
  StbImport.SetSimpleText(" " + IntegerText(static_cast<long long>(series)) +
                          (series == 1 ? " série à importer (" : " séries à importer (") +
                          noms.substr(1) + ") : " + kInviteColonnes);
}

void TFRegImport::BtImporterClick() {
  if (!Table) {
    ui::ErrorBox("Choisir d'abord le fichier à importer");
    BtChoisir.SetFocus();
    return;
  }
  const std::string nom(Trimmed(EdNom.Text()));
  if (nom.empty()) {
    ui::ErrorBox("Donner le NOM du fichier");
    EdNom.SetFocus();
    return;
  }
  const TFamily family{nom, Genre};
  const std::string fichier = family.FileName(FileRole::Data);
  if (FileExists(fichier) &&
      !ui::Confirm("Le fichier " + fichier + " existe déjà.\r\nVoulez vous l'ECRASER ? (O/N)",
                   ui::BoxIcon::Information)) {
    EdNom.SetFocus();
    return;
  }
  // The choice is read again from the controls and may throw; at this point nothing has been
  // written.
  const ChosenColumns columns = Colonnes();
  const std::string titre = TitleInCapitals(EdTitre.Text());
  ui::Application::Current().Work(StbImport, [&](ui::WorkProgress& progress) {
    progress.Set(" Importation...");
    // Recompte does not keep its rows, so they are read again, this time as the box says: when it
    // is not checked, an incomplete row makes Read throw before WriteImportedDataSet is reached.
    const TableRows rows = Table->Read(Genre, columns, CkIncompletes.Checked());
    WriteImportedDataSet(*Table, columns, rows, family, titre);
  });
  // As an entry window hands over the data set it has saved.
  Calcul.OuvreAvecDonnees(*this, family, titre);
}
