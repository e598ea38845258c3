#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/series_data.h"

// The names of a data set's variables, taken from the header of the table it was imported
// from. The family keeps them in its names file (FileRole::Names), one name a line: X1 … Xn,
// then Y; a blank line for a variable without a name. A polynomial set has one X, its powers
// X^2 … X^10 are named after it. A family without the file, or whose file does not fit its
// data set, has no names and behaves as one never imported.
struct TVariableNames {
  std::vector<std::string> X;
  std::string Y;

  // No variable has a name.
  bool Empty() const;
  // The name of X k (from 0), empty when it has none.
  std::string XName(std::size_t k) const;
};

// The longest name kept, in characters.
constexpr std::size_t kMaxVariableName = 40;

// A header name as the family keeps it: blanks around it dropped, control bytes dropped, at
// most kMaxVariableName characters; empty when Windows-1252 cannot hold it, since the
// family's files are Windows-1252.
std::string KeptVariableName(std::string_view name);

// The first characters of a name (UTF-8), for a table's narrow column.
std::string NameStart(const std::string& name, std::size_t characters);

// The lines of the names file; none when no variable has a name.
std::vector<std::string> VariableNameLines(const TVariableNames& names);

// The names of the family's data set of xCount X variables (1 for a polynomial set): none when
// the family has no names file or when its file does not hold xCount + 1 lines. Throws
// FileOpenError when the file exists but cannot be read.
TVariableNames LoadVariableNames(const TFamily& family, std::size_t xCount);

// The number of X variables of a data set of variableCount values (Y counted).
std::size_t XVariableCount(RegressionKind kind, std::int32_t variableCount);
