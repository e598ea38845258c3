/*
 * Refuses unfit output names with a UsageError, from their text and from what the file system says
 * of them; nothing is written here.
 */
#include "batch/file_names.h"

#include <algorithm>
#include <filesystem>

#include "batch/command_line.h"
#include "data/cp1252.h"
#include "data/errors.h"

namespace {

// The comparison is exact, case included: "a.CSV" does not match ".csv", and a bare ".csv" has no
// extension at all for std::filesystem.
bool EndsWithOneOf(const std::string& name, const std::vector<std::string>& extensions) {
  return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& extension) {
    return std::filesystem::path(name).extension().string() == extension;
  });
}

std::string Alternatives(const std::vector<std::string>& extensions) {
  std::string text;
  // {".svg", ".png"} gives ".svg ou .png".
  for (const std::string& extension : extensions) text += (text.empty() ? "" : " ou ") + extension;
  return text;
}

}  // namespace

void CheckOutputName(const std::string& option, const std::string& output,
                     const std::vector<std::string>& extensions, const std::string& input) {
  namespace fs = std::filesystem;
  if (!EndsWithOneOf(output, extensions))
    throw UsageError{option + " attend un fichier " + Alternatives(extensions) + " : " +
                     EscapedText(output)};
  std::error_code error;
  // Resolves the links of the part of the path that exists: "out.csv" linked to "notes.txt"
  // becomes a path ending in "notes.txt" and is refused, though the name typed passed the first
  // test.
  const fs::path named = fs::weakly_canonical(output, error);
  if (!error && !EndsWithOneOf(named.string(), extensions))
    throw UsageError{option + " " + EscapedText(output) + " désigne \"" +
                     EscapedText(named.string()) + "\", qui n'est pas un fichier " +
                     Alternatives(extensions)};
  // A name that does not exist yet cannot be the input's.
  if (fs::equivalent(output, input, error))
    throw UsageError{option + " ne peut pas remplacer le fichier lu : " + EscapedText(output)};
}

void CheckNewBaseName(const std::string& option, const std::string& baseName) {
  if (baseName.empty() || baseName == "." || baseName == ".." ||
      baseName.find('/') != std::string::npos || HasControlByte(baseName))
    throw UsageError{option +
                     " attend un nom du dossier courant, sans dossier ni caractère de "
                     "contrôle : '" +
                     EscapedText(baseName) + "'"};
}
