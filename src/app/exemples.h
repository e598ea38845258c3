#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The example data sets offered at the first start, in an empty working folder.

// The installed examples: share/regressions/examples beside the program's bin folder.
std::filesystem::path DossierExemplesInstalles();

// True when the folder is read through and holds no data file (.pyd, .mud, letter case
// ignored).
bool SansFichierDeDonnees(const std::filesystem::path& dossier);

// The data and display files of the examples, by name.
std::vector<std::filesystem::path> FichiersExemples(const std::filesystem::path& exemples);

struct TCopieExemples {
  std::vector<std::string> Copies;    // names copied
  std::vector<std::string> Presents;  // names left alone: a file of that name was there
};

// Copies the files into the folder, never over a file of the same name; each copy appears
// whole or not at all.
TCopieExemples CopieExemples(const std::vector<std::filesystem::path>& fichiers,
                             const std::filesystem::path& dossier);
