/*
 * Brings a variable name to the form the family's files can hold, and carries names between memory
 * and the names file. VariableNameLines and LoadVariableNames share one order, the X names then Y.
 * Loading passes every line through KeptVariableName again, so a file with longer names or stray
 * bytes still yields names within the limits.
 */
#include "data/variable_names.h"

#include <algorithm>

#include "data/cp1252.h"
#include "data/line_file.h"
#include "data/number_text.h"

bool TVariableNames::Empty() const {
  return Y.empty() &&
         std::all_of(X.begin(), X.end(), [](const std::string& x) { return x.empty(); });
}

std::string TVariableNames::XName(std::size_t k) const { return k < X.size() ? X[k] : ""; }

std::string KeptVariableName(std::string_view name) {
  std::string kept;
  for (const char c : Trimmed(name))
    if (!IsControlByte(c)) kept += c;
  std::string cp1252;
  if (AppendUtf8AsCp1252(kept, cp1252)) return {};
  // Cut in Windows-1252, where a character is one byte, so that the cut cannot split a UTF-8
  // sequence. The last Trimmed drops a blank the cut may leave at the end.
  if (cp1252.size() > kMaxVariableName) {
    cp1252.resize(kMaxVariableName);
    kept.clear();
    AppendCp1252AsUtf8(cp1252, kept);
  }
  return std::string(Trimmed(kept));
}

std::string NameStart(const std::string& name, std::size_t characters) {
  std::string start;
  std::size_t count = 0;
  for (const char c : name) {
    // A character starts at a byte that does not continue one.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && count++ == characters) break;
    start += c;
  }
  return start;
}

std::vector<std::string> VariableNameLines(const TVariableNames& names) {
  if (names.Empty()) return {};
  std::vector<std::string> lines = names.X;
  lines.push_back(names.Y);
  return lines;
}

TVariableNames LoadVariableNames(const TFamily& family, std::size_t xCount) {
  const std::string path = family.FileName(FileRole::Names);
  if (!FileExists(path)) return {};
  const TextList lines = ReadLines(path);
  if (lines.size() != xCount + 1) return {};
  TVariableNames names;
  for (std::size_t k = 0; k < xCount; ++k) names.X.push_back(KeptVariableName(lines[k]));
  names.Y = KeptVariableName(lines[xCount]);
  return names;
}

std::size_t XVariableCount(RegressionKind kind, std::int32_t variableCount) {
  if (kind == rkPolynomial) return 1;
  // Y is one of the counted variables: 4 give 3 X. A count of 0 or below gives 0 instead of
  // wrapping round in the unsigned result.
  return variableCount > 1 ? static_cast<std::size_t>(variableCount - 1) : 0;
}
