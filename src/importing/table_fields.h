#pragma once

// How the lines of an exported table split into fields, and what a field holds: the rules that
// recognising the table, reading its rows and making its data set share.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "importing/exported_table.h"

namespace table_fields {

struct Field {
  std::string_view Text;
  bool Quoted = false;
};
using Fields = std::vector<Field>;

bool IsBlank(char c);
char SeparatorChar(FieldSeparator separator);

// The fields of a line; false for a quote left open. A line of blanks holds none.
bool Split(std::string_view line, FieldSeparator separator, char decimal, Fields& fields);
// The fields of the line of the table that starts at at, as the table reads them; next: where
// the next line starts. False for a quote left open.
bool SplitLine(const ExportedTable& table, std::size_t at, std::size_t& next, Fields& fields);
bool SplitLine(const ExportedTable& table, std::size_t at, Fields& fields);
// The last of several fields is empty, after a separator that ends the line.
bool EndsEmpty(const Fields& fields);
// A line of separators alone holds no value.
bool HoldsNothing(const Fields& fields);

// The same letters, capitals or small alike (ASCII).
bool SameLetters(std::string_view a, std::string_view b);
// A missing value: empty, NA, NaN, "." or "-".
bool IsMissing(std::string_view text);

// What a field holds: a number; a missing value; an infinity or a signed NaN, which no
// calculation takes; a number with thousands separators ("1 234,5", "1,234.5"), which the
// system does not read; or a text.
enum class Cell { Number, Missing, NonFinite, Grouped, Text };
Cell CellOf(std::string_view text, char decimal);
// Why a value that is not a number of the system cannot be read, in a row's refusal (an
// infinity, thousands separators, a date); empty for any other, whose refusal is ReadNumber's.
std::string NotANumberReason(std::string_view text, char decimal);

// A field's text as the user reads it: a doubled quote as one, a Windows-1252 text in its
// characters.
std::string ShownText(std::string_view text);

// Appends a number text read with the decimal separator from, written with the system's.
void AppendValueText(std::string& out, std::string_view text, char from);

}  // namespace table_fields
