// The columns the user chooses, by position or header name.
#include <algorithm>

#include "data/errors.h"
#include "data/number_text.h"
#include "importing/exported_table.h"
#include "importing/table_fields.h"

using namespace table_fields;

namespace {

// A column the user names: its position from 1, or its header name, as written or else in
// capitals or small letters alike.
std::size_t ColumnOf(std::string_view reference, std::size_t width,
                     const std::vector<std::string>& names) {
  const std::string_view text = Trimmed(reference);
  // Text made only of digits is a position, never a name: "2024" in a table of 3 columns is
  // refused even if a header reads 2024.
  if (!text.empty() &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // More than 6 digits become 0, which the range test refuses, so stoul cannot overflow.
    const std::size_t position = text.size() > 6 ? 0 : std::stoul(std::string(text));
    if (position < 1 || position > width)
      throw RegressionsError("Il n'y a pas de colonne " + std::string(text) +
                             " : le fichier en a " + IntegerText(static_cast<long long>(width)));
    return position - 1;
  }
  // An exact match wins before letter case is ignored, so columns "x" and "X" can each be named;
  // of two identical names the first is taken.
  for (std::size_t column = 0; column < names.size(); ++column)
    if (names[column] == text) return column;
  std::optional<std::size_t> found;
  for (std::size_t column = 0; column < names.size(); ++column) {
    if (!SameLetters(names[column], text)) continue;
    // Without an exact match, the name must fit a single column.
    if (found)
      throw RegressionsError("Plusieurs colonnes s'appellent « " + std::string(text) + " »");
    found = column;
  }
  if (!found) throw RegressionsError("Aucune colonne ne s'appelle « " + std::string(text) + " »");
  return *found;
}

}  // namespace

// An empty result means the column can serve as data: DefaultY and DefaultX both test for it. Row
// numbers are tested first, because DefaultX may still take them.
std::string ExportedTable::LeftOutReason(std::size_t column) const {
  const ColumnSample& sample = samples_[column];
  const bool unnamed = format_.Header && (column >= names_.size() || names_[column].empty());
  if (sample.Index) return "numéros de lignes";
  if (sample.Text) return column == 0 && unnamed ? "noms de lignes" : "texte";
  if (unnamed) return "sans nom dans l'en-tête";
  return {};
}

std::string ExportedTable::ColumnLabel(std::size_t column) const {
  if (format_.Header && (column >= names_.size() || names_[column].empty()))
    return "colonne " + IntegerText(static_cast<long long>(column + 1)) + " (sans nom)";
  return ColumnName(column);
}

// The last usable column, or the last of all when none is usable. The width must not be 0, or the
// subtraction would wrap; Choose checks it first.
std::size_t ExportedTable::DefaultY() const {
  for (std::size_t column = width_; column-- > 0;)
    if (LeftOutReason(column).empty()) return column;
  return width_ - 1;
}

// columns.Y must already be set, since that column is skipped here.
void ExportedTable::DefaultX(ChosenColumns& columns) const {
  std::vector<std::size_t> indexes;
  for (std::size_t column = 0; column < width_; ++column) {
    if (column == columns.Y) continue;
    const std::string reason = LeftOutReason(column);
    if (reason.empty()) {
      columns.X.push_back(column);
      continue;
    }
    if (samples_[column].Index) indexes.push_back(column);
    columns.LeftOut.push_back(ColumnLabel(column) + " : " + reason + ", ignorée");
  }
  // Numbers of rows are still numbers: when nothing else is left, they are X.
  if (columns.X.empty() && !indexes.empty()) {
    columns.X = indexes;
    // These columns are now used, so their notes go. They are found by the wording of
    // LeftOutReason: the two texts must change together.
    std::erase_if(columns.LeftOut, [](const std::string& note) {
      return note.find("numéros de lignes") != std::string::npos;
    });
  }
}

ChosenColumns ExportedTable::Choose(RegressionKind kind, const ColumnChoice& choice) const {
  if (width_ == 0) throw RegressionsError("Aucune série de données à importer");
  ChosenColumns columns;
  columns.Y = choice.Y ? ColumnOf(*choice.Y, width_, names_) : DefaultY();
  for (const std::string& reference : choice.X)
    columns.X.push_back(ColumnOf(reference, width_, names_));
  if (choice.X.empty()) DefaultX(columns);
  // A sorted copy brings duplicates side by side and leaves the order of X as chosen: X 2, 0 with
  // Y 2 gives 0, 2, 2, so a Y also chosen as X is caught too.
  std::vector<std::size_t> all = columns.X;
  all.push_back(columns.Y);
  std::sort(all.begin(), all.end());
  if (auto twice = std::adjacent_find(all.begin(), all.end()); twice != all.end())
    throw RegressionsError("La " + ColumnName(*twice) + " est choisie deux fois");

  // The columns the default took, for the user to choose others.
  std::string where;
  // When the user named the X columns, this prefix stays empty and the errors below stand alone.
  if (choice.X.empty()) {
    where = "Ligne " + IntegerText(static_cast<long long>(LineNumber(firstRow_))) + " : ";
    for (std::size_t k = 0; k < columns.X.size(); ++k)
      where += (k == 0 ? "X pris en " : ", ") + ColumnName(columns.X[k]);
    where += columns.X.empty() ? "aucune colonne de nombres pour X, " : " ; ";
  }
  // By default three usable columns give two X and one Y, which ends here for a polynomial, with
  // the columns taken named in the message.
  if (kind == rkPolynomial && columns.X.size() != 1)
    throw RegressionsError(where + "une série polynomiale s'écrit X Y");
  // The added 1 counts Y among the variables; the message takes it off again to speak of X alone.
  if (kind == rkMultiple && !IsVariableCountInRange(static_cast<long long>(columns.X.size() + 1)))
    throw RegressionsError(where + "il faut de " + IntegerText(kMinVariableCount - 1) + " à " +
                           IntegerText(kMaxVariableCount - 1) +
                           " variables indépendantes suivies de Y");
  return columns;
}

std::string ExportedTable::ColumnsDescription(const ChosenColumns& columns) const {
  std::string text = "X : ";
  for (std::size_t k = 0; k < columns.X.size(); ++k)
    text += (k == 0 ? "" : ", ") + ColumnName(columns.X[k]);
  text += " ; Y : " + ColumnName(columns.Y);
  for (const std::string& note : columns.LeftOut) text += " ; " + note;
  return text;
}
