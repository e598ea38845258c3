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
  if (!text.empty() &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const std::size_t position = text.size() > 6 ? 0 : std::stoul(std::string(text));
    if (position < 1 || position > width)
      throw RegressionsError("Il n'y a pas de colonne " + std::string(text) +
                             " : le fichier en a " + IntegerText(static_cast<long long>(width)));
    return position - 1;
  }
  for (std::size_t column = 0; column < names.size(); ++column)
    if (names[column] == text) return column;
  std::optional<std::size_t> found;
  for (std::size_t column = 0; column < names.size(); ++column) {
    if (!SameLetters(names[column], text)) continue;
    if (found)
      throw RegressionsError("Plusieurs colonnes s'appellent « " + std::string(text) + " »");
    found = column;
  }
  if (!found) throw RegressionsError("Aucune colonne ne s'appelle « " + std::string(text) + " »");
  return *found;
}

}  // namespace

ChosenColumns ExportedTable::Choose(RegressionKind kind, const ColumnChoice& choice) const {
  if (width_ == 0) throw RegressionsError("Aucune série de données à importer");
  ChosenColumns columns;
  columns.Y = choice.Y ? ColumnOf(*choice.Y, width_, names_) : width_ - 1;
  for (const std::string& reference : choice.X)
    columns.X.push_back(ColumnOf(reference, width_, names_));
  if (choice.X.empty())
    for (std::size_t column = 0; column < width_; ++column)
      if (column != columns.Y) columns.X.push_back(column);
  std::vector<std::size_t> all = columns.X;
  all.push_back(columns.Y);
  std::sort(all.begin(), all.end());
  if (auto twice = std::adjacent_find(all.begin(), all.end()); twice != all.end())
    throw RegressionsError("La " + ColumnName(*twice) + " est choisie deux fois");

  const std::string line =
      "Ligne " + IntegerText(static_cast<long long>(LineNumber(firstRow_))) + " : ";
  const std::string where = choice.X.empty() ? line : "";
  if (kind == rkPolynomial && columns.X.size() != 1)
    throw RegressionsError(where + "une série polynomiale s'écrit X Y");
  if (kind == rkMultiple && !IsVariableCountInRange(static_cast<long long>(columns.X.size() + 1)))
    throw RegressionsError(where + "il faut de " + IntegerText(kMinVariableCount - 1) + " à " +
                           IntegerText(kMaxVariableCount - 1) +
                           " variables indépendantes suivies de Y");
  return columns;
}
