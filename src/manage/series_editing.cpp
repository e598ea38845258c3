// The OK action of the data management window in the modes that edit a family's lines and
// title.
#include <cmath>

#include "data/errors.h"
#include "data/family_lock.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "data/series_lines.h"
#include "manage/reg_affich.h"

namespace {

const std::string kPasUneDonnee = "La ligne selectionnée n'est pas une DONNEES";

// Why a text of the edited line is no value: the conversion's message, and the decimal
// separator expected when the text would read with the other one.
std::string PasUneValeur(std::string_view texte) {
  // An empty text leaves nothing to quote, so the bare message is enough.
  if (texte.empty()) return kPasUneDonnee;
  std::string message = kPasUneDonnee + " :\r\n" + ConversionError::Real(EscapedText(texte)).what();
  const char separateur = DecimalSeparator();
  // The hint is added only when swapping the separator makes the text readable: with a comma in
  // force, "3.5" gets it and "abc" does not.
  if (ReadsWithSeparator(texte, separateur == '.' ? ',' : '.'))
    message += std::string(" (le séparateur décimal est « ") + separateur + " »)";
  return message;
}

}  // namespace

// The caller sizes LineValues to the count it expects, and that size is what the line is checked
// against: with size 3, two texts are too few and four too many. Values are stored as they are
// read, so after a false return LineValues may hold a mix of new and earlier numbers.
bool TFRegAff::ParseDataLine(const std::string& text) {
  std::string_view rest = Trimmed(text);
  std::size_t k = 0;
  // The test comes at the end so that a blank line still passes through the conversion once
  // instead of being taken for a line without values.
  do {
    const std::size_t blank = rest.find(' ');
    const std::string_view token = rest.substr(0, blank);
    double value = 0;
    try {
      value = ReadNumber(token);
    } catch (const ConversionError&) {
      ui::Warning(PasUneValeur(token));
      return false;
    }
    // Checked after the conversion, so an unreadable extra text is reported as unreadable rather
    // than as one value too many.
    if (k == LineValues.size()) {
      Refuse("Trop de valeurs dans la ligne");
      return false;
    }
    LineValues[k++] = value;
    // Trimming what follows the blank makes a run of blanks count as one separator; without a
    // further blank the rest becomes empty and the loop ends.
    rest = blank == std::string_view::npos ? std::string_view() : Trimmed(rest.substr(blank));
  } while (!rest.empty());
  if (k < LineValues.size()) {
    Refuse("Il manque une/des valeurs");
    return false;
  }
  return true;
}

void TFRegAff::RenumberLine(std::size_t i) { DisplayLines[i] = RenumberedLine(DisplayLines[i]); }

// The new lines are gathered apart and replace DataLines at the very end, so the exception below
// leaves the former data in place. LineValues is reused for each line and does not keep what the
// user typed.
void TFRegAff::RebuildDataLines() {
  const std::optional<std::size_t> first = FirstSeriesLine(DisplayLines);
  if (!first) throw DataFileError("Aucune ligne de DONNEES numérotée 1 : données non modifiées");
  std::vector<std::string> lines;
  std::int32_t series = 0;
  for (std::size_t i = *first; i < DisplayLines.size(); ++i) {
    LineValues.assign(ValeursAttendues(), 0.0);
    // A line that does not parse or overflows is told and left out; the others stand.
    App().Dispatch([&] {
      if (!ParseDataLine(DisplayLines[i])) return;
      const std::vector<std::string> values = ValeursDonnees();
      lines.insert(lines.end(), values.begin(), values.end());
      ++series;
    });
  }
  // Counts the lines that were converted, not those displayed, so that the count written below
  // agrees with the values kept.
  SeriesCount = series;
  lines.push_back(IntegerText(SeriesCount));
  lines.push_back(IntegerText(VariableCount));
  lines.push_back(Title);
  DataLines = std::move(lines);
}

std::size_t TFRegAff::ValeursAttendues() const {
  // A polynomial line is typed as a number and two values whatever VariableCount is; otherwise 4
  // variables make 5 values.
  return Kind == rkPolynomial ? 3 : static_cast<std::size_t>(VariableCount) + 1;
}

std::int64_t TFRegAff::NumeroSerie() const {
  // 2.9 counts as series 2. The bound keeps the conversion to an integer within range, and a NaN
  // fails the comparison too, giving 0.
  const double number = std::trunc(LineValues[0]);
  // Far beyond any series: the range checks refuse it.
  return std::fabs(number) < 1e9 ? static_cast<std::int64_t>(number) : 0;
}

std::vector<std::string> TFRegAff::TextesValeurs() const {
  std::vector<std::string> values;
  for (std::size_t j = 1; j < LineValues.size(); ++j) values.push_back(NumberText(LineValues[j]));
  return values;
}

// Callers have already checked numero against SeriesCount, so narrowing it to 32 bits keeps its
// value.
std::string TFRegAff::LigneAffichage(std::int64_t numero) const {
  return FormatSeriesLine(static_cast<std::int32_t>(numero), TextesValeurs(), 18);
}

std::vector<std::string> TFRegAff::ValeursDonnees() const {
  if (Kind == rkPolynomial)
    return PolynomialSeriesValues(LineValues[1], LineValues[2], VariableCount);
  return TextesValeurs();
}

void TFRegAff::Refuse(const std::string& message) {
  ui::ShowMessage(message);
  EdTrait.SetFocus();
}

bool TFRegAff::DesigneLigneChoisie(std::int64_t numero) {
  // This test must come first because the later ones index DisplayLines with SelectedLine, which
  // is -1 after a deletion until another line is chosen.
  if (SelectedLine < 0 || SelectedLine >= static_cast<std::int32_t>(DisplayLines.size())) {
    Refuse("Aucune ligne choisie : cliquer une ligne de DONNEES dans la liste");
    return false;
  }
  if (numero < 1 || numero > SeriesCount) {
    Refuse("Le N° de série doit être compris entre 1 et " + IntegerText(SeriesCount));
    return false;
  }
  // The list may also hold lines that are not series, so the chosen one must yield a number before
  // it is compared with the typed one.
  const std::optional<std::int32_t> choisi = LineSeriesNumber(DisplayLines[SelectedLine]);
  if (!choisi) {
    ui::Warning(kPasUneDonnee + " :\r\n" + DisplayLines[SelectedLine]);
    EdTrait.SetFocus();
    return false;
  }
  if (*choisi != numero) {
    Refuse("Le N° de série doit rester celui de la ligne choisie : " + IntegerText(*choisi));
    return false;
  }
  return true;
}

// Works on LineValues as ParseDataLine left it. Numbers stay consecutive: after 12 series only 13
// is accepted.
void TFRegAff::AjouteSerie() {
  const std::int64_t numero = NumeroSerie();
  if (SeriesCount >= kMaxEditedSeries)
    return Refuse("La gestion des lignes est limitée à " + IntegerText(kMaxEditedSeries) +
                  " séries");
  if (numero != SeriesCount + 1)
    return Refuse("Le N° de la nouvelle série doit être " + IntegerText(SeriesCount + 1));
  // Computed before anything changes, so that a power beyond the range of a double
  // refuses the line.
  const std::vector<std::string> values = ValeursDonnees();
  const std::string line = LigneAffichage(numero);
  if (!ui::Confirm("Enregistrer les données : \r\n" + line)) return EdTrait.SetFocus();
  if (Kind == rkPolynomial) {
    ++SeriesCount;
    DisplayLines.push_back(line);
    // Set here as well as in FinEdition, because the return for another series skips that call.
    EditionsNonEnregistrees = true;
    AfficheLignes();
    if (ui::Confirm("Ajouter d'autres données  ?")) {
      SetStatus("  Pour AJOUTER une nouvelle série donner les 3 valeurs et OK");
      ProposeSerie(numero + 1);
      // The data lines are rebuilt at the end of the loop only: until then they do not
      // match the display.
      BtEnregModif.Hide();
      return EdTrait.SetFocus();
    }
    RebuildDataLines();
    SetStatus(" Enregistrer les modifications");
  } else {
    // The last three lines are the series count, the variable count and the title; they are cut,
    // then written again after the new values. With 10 series of 4 variables, 43 lines become 40,
    // then 44, then 47.
    DataLines.resize(DataLines.size() - 3);
    DataLines.insert(DataLines.end(), values.begin(), values.end());
    ++SeriesCount;
    DataLines.push_back(IntegerText(SeriesCount));
    DataLines.push_back(IntegerText(VariableCount));
    DataLines.push_back(Title);
    DisplayLines.push_back(line);
  }
  FinEdition();
}

void TFRegAff::ModifieSerie() {
  const std::int64_t numero = NumeroSerie();
  if (!DesigneLigneChoisie(numero)) return;
  // The typed line is stored as it is: its number must stand where the editing reads it.
  if (Kind == rkPolynomial && LineSeriesNumber(EdTrait.Text()) != numero)
    return Refuse("Le N° de série doit occuper les 3 premiers caractères de la ligne");
  const std::vector<std::string> values = ValeursDonnees();
  // A polynomial line keeps the user's own spacing, hence the check on its number above; another
  // kind is laid out afresh from the parsed values.
  const std::string line = Kind == rkPolynomial ? EdTrait.Text() : LigneAffichage(numero);
  if (!ui::Confirm("Enregistrer la serie : \r\n" + EdTrait.Text())) return EdTrait.SetFocus();
  // Each series takes VariableCount consecutive lines: with 4 variables, series 3 starts at index
  // 8. The copy overwrites in place, so values must hold exactly that many texts.
  const std::size_t first = static_cast<std::size_t>(numero - 1) * VariableCount;
  std::copy(values.begin(), values.end(), DataLines.begin() + static_cast<std::ptrdiff_t>(first));
  DisplayLines[SelectedLine] = line;
  FinEdition();
}

void TFRegAff::SupprimeSerie() {
  const std::int64_t numero = NumeroSerie();
  if (!DesigneLigneChoisie(numero)) return;
  // At least one series must remain, since RebuildDataLines throws when it finds no first series
  // line.
  if (SeriesCount <= 1) return Refuse("La dernière série ne peut pas être supprimée");
  if (SeriesCount > kMaxEditedSeries)
    return Refuse("La gestion des lignes est limitée à " + IntegerText(kMaxEditedSeries) +
                  " séries");
  if (!ui::Confirm("Supprimer les données : \r\n" + EdTrait.Text())) return EdTrait.SetFocus();
  DisplayLines.erase(DisplayLines.begin() + SelectedLine);
  // Closes the gap in the numbering: after series 2 of 4 is deleted, 3 and 4 become 2 and 3.
  for (std::size_t i = SelectedLine; i < DisplayLines.size(); ++i) RenumberLine(i);
  // The index now designates the following line or the end of the list, so a further deletion
  // requires a new choice.
  SelectedLine = -1;
  --SeriesCount;
  EditionsNonEnregistrees = true;
  if (Kind == rkPolynomial) {
    AfficheLignes();
    if (ui::Confirm("Supprimer d'autres données ?")) {
      SetStatus("  Supprimer une nouvelle série ");
      BtEnregModif.Hide();
      return EdTrait.SetFocus();
    }
    RebuildDataLines();
    SetStatus(" Enregistrer les modifications");
  } else {
    // The offset uses the number typed, not the lowered count: with 3 variables, deleting series 2
    // removes indices 3 to 5.
    const auto first = DataLines.begin() + (numero - 1) * VariableCount;
    DataLines.erase(first, first + VariableCount);
    // Of the three closing lines only the series count, the third from the end, changes.
    DataLines[DataLines.size() - 3] = IntegerText(SeriesCount);
  }
  EdTrait.Clear();
  FinEdition();
}

void TFRegAff::FinEdition() {
  EditionsNonEnregistrees = true;
  AfficheLignes();
  // Shown before it takes the focus, since the adding and deleting loops may have hidden it.
  BtEnregModif.Show();
  BtEnregModif.SetFocus();
}

// Unlike the other edits, this one goes straight to the files. It works on copies, and the members
// take them over only once WriteFilesTogether has returned, so an exception leaves the lists and
// Title as they were.
void TFRegAff::ModifieTitre() {
  const std::string titre = EdTrait.Text();
  if (!ui::Confirm("Modifier le Titre : \r\n" + titre)) return;
  std::vector<std::string> display = DisplayLines;
  if (display.empty()) display.emplace_back();
  display[0] = titre;
  LiBAff.SetItems(display);
  if (!ui::Confirm("Enregistrer le nouveau TITRE : \r\n" + titre)) return;
  std::vector<std::string> data = DataLines;
  // The title closes the data file, whereas it opens the display and results files.
  data.back() = titre;
  std::vector<FileLines> files = {{DisplayFileName, TextList(display)},
                                  {DataFileName, TextList(data)}};
  // Taken after the last question, so the lock is not held while the user thinks, and before the
  // results are read, so that reading and writing fall under the same lock.
  const FamilyLock lock(BaseName);
  if (FileExists(ResultFileName)) {
    std::vector<std::string> results = ReadLines(ResultFileName).ToVector();
    if (results.empty()) results.emplace_back();
    results[0] = titre;
    files.push_back({ResultFileName, TextList(results)});
  }
  WriteFilesTogether(files);
  DisplayLines = std::move(display);
  DataLines = std::move(data);
  Title = titre;
  SetStatus("   Mise à jour Modif. Titre faite");
  BtEnregModif.Hide();
}
