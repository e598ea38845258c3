/*
 * Finds the installed example data sets and copies them into a working folder without replacing
 * anything there. The start-up code takes the examples' folder from the running program's path;
 * the main window then asks whether the working folder lacks data files, lists the examples and
 * has them copied. A copy is written and synced under a temporary name, then hard-linked to its
 * final one, so a reader never meets a half-written file under that name.
 */
#include "app/exemples.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <vector>

#include "data/errors.h"
#include "data/regular_file.h"

namespace fs = std::filesystem;

namespace {

std::string ExtensionMinuscule(const fs::path& path) {
  std::string extension = path.extension().string();
  // The character is taken as unsigned because tolower is undefined for negative values other than
  // EOF.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

bool EstUn(const fs::path& path, std::initializer_list<const char*> extensions) {
  const std::string extension = ExtensionMinuscule(path);
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](const char* wanted) { return extension == wanted; });
}

// Copies the bytes of source into the open file, synced. Returns the error, 0 when done.
int CopieOctets(const fs::path& source, int descripteur) {
  const RegularFile lu(source.string());
  std::vector<char> tampon(1 << 16);
  for (off_t at = 0;;) {
    const std::size_t count = lu.ReadAt(tampon.data(), tampon.size(), at);
    if (count == 0) break;
    // write may take fewer bytes than asked, so the rest is sent again from done. A write of zero
    // bytes counts as a full disk, which keeps this loop from spinning.
    for (std::size_t done = 0; done < count;) {
      const ssize_t written = write(descripteur, tampon.data() + done, count - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return written < 0 ? errno : ENOSPC;
      done += static_cast<std::size_t>(written);
    }
    at += static_cast<off_t>(count);
  }
  return fsync(descripteur) == 0 ? 0 : errno;
}

// umask can only be read by setting it, hence the change to 0 and back.
mode_t MasqueCourant() {
  const mode_t masque = umask(0);
  umask(masque);
  return masque;
}

// A hard link to a complete copy made under a fresh name (mkostemp): refused, and nothing
// written, when the name is taken; no link planted in the folder is followed.
bool CopieSansRemplacer(const fs::path& source, const fs::path& cible) {
  // The temporary file sits in the target's own folder because a hard link cannot cross file
  // systems.
  std::string temporaire =
      (cible.parent_path() / ("." + cible.filename().string() + ".nouveau-XXXXXX")).string();
  const int descripteur = mkostemp(temporaire.data(), O_CLOEXEC);
  if (descripteur < 0) throw FileCreateError(cible.string(), errno);
  // mkostemp creates the file as 0600; this gives it the rights of an ordinary new file, 0644
  // under a mask of 022.
  int erreur = fchmod(descripteur, 0666 & ~MasqueCourant()) == 0 ? 0 : errno;
  try {
    if (erreur == 0) erreur = CopieOctets(source, descripteur);
  } catch (...) {
    close(descripteur);
    unlink(temporaire.c_str());
    throw;
  }
  close(descripteur);
  if (erreur == 0 && link(temporaire.c_str(), cible.c_str()) != 0) erreur = errno;
  unlink(temporaire.c_str());
  if (erreur == EEXIST) return false;
  if (erreur != 0) throw FileCreateError(cible.string(), erreur);
  return true;
}

}  // namespace

fs::path DossierExemplesInstalles() {
  std::error_code erreur;
  const fs::path programme = fs::read_symlink("/proc/self/exe", erreur);
  if (erreur) return {};
  return programme.parent_path().parent_path() / "share" / "regressions" / "examples";
}

bool SansFichierDeDonnees(const fs::path& dossier) {
  std::error_code erreur;
  for (const fs::directory_entry& entry : fs::directory_iterator(dossier, erreur))
    if (EstUn(entry.path(), {".pyd", ".mud"})) return false;
  // A folder that cannot be read through is not said to be empty.
  return !erreur;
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
    // symlink_status does not follow links, so a dangling link also counts as present. A name
    // taken after this test makes CopieSansRemplacer return false and ends in Presents too.
    const bool present = fs::exists(fs::symlink_status(dossier / nom, erreur));
    if (!present && CopieSansRemplacer(fichier, dossier / nom))
      copie.Copies.push_back(nom);
    else
      copie.Presents.push_back(nom);
  }
  return copie;
}
