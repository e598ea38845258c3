/*
 * Finds the example data sets installed with the program and copies them into a working folder
 * without replacing what is there. The folder from DossierExemplesInstalles feeds
 * FichiersExemples, whose sorted list feeds CopieExemples. A folder that cannot be opened counts
 * as empty, whereas a copy that fails throws FileCreateError.
 */
#include "app/exemples.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "data/errors.h"

namespace fs = std::filesystem;

namespace {

std::string ExtensionMinuscule(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

bool EstUn(const fs::path& path, std::initializer_list<const char*> extensions) {
  const std::string extension = ExtensionMinuscule(path);
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](const char* wanted) { return extension == wanted; });
}

// A hard link to a complete copy: refused, and nothing written, when the name is taken.
bool CopieSansRemplacer(const fs::path& source, const fs::path& cible) {
  // Copying "a.pyd" in process 42 goes through ".a.pyd.42". It sits in the target folder because a
  // hard link cannot cross file systems, and its extension keeps a leftover from passing for a
  // data file.
  std::string nom = ".";
  nom.append(cible.filename().string()).append(".").append(std::to_string(getpid()));
  const fs::path temporaire = cible.parent_path() / nom;
  std::error_code erreur;
  fs::copy_file(source, temporaire, fs::copy_options::overwrite_existing, erreur);
  if (!erreur) fs::create_hard_link(temporaire, cible, erreur);
  // The removal has its own error code so that it cannot overwrite the result of the copy or the
  // link, tested below.
  std::error_code ignoree;
  fs::remove(temporaire, ignoree);
  if (erreur == std::errc::file_exists) return false;
  if (erreur) throw FileCreateError(cible.string(), erreur.value());
  return true;
}

}  // namespace

fs::path DossierExemplesInstalles() {
  std::error_code erreur;
  const fs::path programme = fs::read_symlink("/proc/self/exe", erreur);
  if (erreur) return {};
  // Two steps up from the program: /usr/bin/x gives /usr, then /usr/share/regressions/examples.
  return programme.parent_path().parent_path() / "share" / "regressions" / "examples";
}

bool SansFichierDeDonnees(const fs::path& dossier) {
  std::error_code erreur;
  for (const fs::directory_entry& entry : fs::directory_iterator(dossier, erreur))
    if (EstUn(entry.path(), {".pyd", ".mud"})) return false;
  return true;
}

std::vector<fs::path> FichiersExemples(const fs::path& exemples) {
  std::vector<fs::path> fichiers;
  std::error_code erreur;
  for (const fs::directory_entry& entry : fs::directory_iterator(exemples, erreur))
    if (entry.is_regular_file(erreur) && EstUn(entry.path(), {".pyd", ".pya", ".mud", ".mua"}))
      fichiers.push_back(entry.path());
  std::sort(fichiers.begin(), fichiers.end());
  return fichiers;
}

TCopieExemples CopieExemples(const std::vector<fs::path>& fichiers, const fs::path& dossier) {
  TCopieExemples copie;
  for (const fs::path& fichier : fichiers) {
    const std::string nom = fichier.filename().string();
    std::error_code erreur;
    // symlink_status does not follow links, so even a dangling link counts as present. A file that
    // appears after this test is still kept, since the hard link then fails and the name goes to
    // Presents.
    const bool present = fs::exists(fs::symlink_status(dossier / nom, erreur));
    if (!present && CopieSansRemplacer(fichier, dossier / nom))
      copie.Copies.push_back(nom);
    else
      copie.Presents.push_back(nom);
  }
  return copie;
}
