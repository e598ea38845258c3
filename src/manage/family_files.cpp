// Saving the edits of the data management window, and deleting a family's files.
#include <filesystem>

#include "data/cp1252.h"
#include "data/errors.h"
#include "data/family_lock.h"
#include "data/line_file.h"
#include "data/result_files.h"
#include "data/transaction.h"
#include "manage/reg_affich.h"

namespace {

// Why a new name cannot be used, as the caption of the input box that asks again; empty
// when it can. The name is taken as typed and must give files of the current folder that
// the file list shows.
std::string NomRefuse(const std::string& nom, const std::string& extension) {
  if (nom.find_first_not_of(' ') == std::string::npos) return "  Ce NOM est vide";
  for (const char c : nom)
    if (c == '/' || c == '\\' || IsControlByte(c)) return "  Ce NOM contient un caractère interdit";
  if (nom.front() == '.') return "  Ce NOM commence par un point";
  if (!IsFamilyNameShortEnough(nom)) return "  Ce NOM est trop long";
  const std::string kind = extension.substr(0, 3);
  for (const std::string& name : {nom + extension, nom + kind + "d", nom + kind + "r"})
    if (FileExists(name)) return "  Ce NOM existe";
  return {};
}

}  // namespace

// The family's name as the user knows it: without folder and extension.
std::string TFRegAff::NomFamille() const {
  return std::filesystem::path(BaseName).filename().string();
}

bool TFRegAff::SaveEdits() {
  const std::string base = NomFamille();
  const std::string extension = DisplayFileName.substr(BaseName.size());
  SetStatus(" Si le NOM est CONSERVE le F.RESULTATS actuel sera SUPPRIME");
  if (ui::Confirm("Modifier le NOM du FICHIER ?\r\n : " + base)) {
    const std::optional<std::string> nom = NouveauNom(base, extension);
    if (!nom) return false;
    const FamilyLock lock(*nom);
    std::vector<FileLines> files = {{*nom + extension, TextList(DisplayLines)},
                                    {*nom + extension.substr(0, 3) + "d", TextList(DataLines)}};
    // The names of the variables follow the data under the new name.
    const std::string noms = TFamily{BaseName, Kind}.FileName(FileRole::Names);
    const std::string nouveauxNoms = TFamily{*nom, Kind}.FileName(FileRole::Names);
    std::vector<std::string> supprimes;
    if (FileExists(noms))
      files.push_back({nouveauxNoms, ReadLines(noms)});
    else
      supprimes.push_back(nouveauxNoms);
    WriteFilesTogether(files, supprimes);
  } else {
    // The results and coefficients no longer match the data: they go with the same step.
    const std::string coefficients = TFamily{BaseName, Kind}.FileName(FileRole::Coefficients);
    if (!ConfirmeSuppressionResultats({ResultFileName, coefficients})) return false;
    const FamilyLock lock(BaseName);
    WriteFilesTogether(
        {{DisplayFileName, TextList(DisplayLines)}, {DataFileName, TextList(DataLines)}},
        {ResultFileName, coefficients});
  }
  SetStatus(" Mise à jour faite, faire une nouvelle Mise à Jour ou FERMER");
  return true;
}

bool TFRegAff::ConfirmeSuppressionResultats(const std::vector<std::string>& paths) {
  std::string existing;
  for (const std::string& path : paths)
    if (FileExists(path)) existing += "\r\n   " + std::filesystem::path(path).filename().string();
  return existing.empty() ||
         ui::Confirm(
             "Les résultats et les coefficients ne correspondent plus aux données "
             "modifiées : ces fichiers seront SUPPRIMES" +
                 existing + "\r\nEnregistrer les modifications ?",
             ui::BoxIcon::Warning);
}

std::optional<std::string> TFRegAff::NouveauNom(std::string nom, const std::string& extension) {
  std::string caption = "Enregistrer sous un nouveau NOM";
  while (true) {
    std::optional<std::string> typed = ui::InputBox(caption, "  Donner le nouveau NOM ", nom);
    if (!typed) return std::nullopt;
    nom = std::move(*typed);
    caption = NomRefuse(nom, extension);
    if (caption.empty()) return nom;
  }
}

void TFRegAff::DeleteFamilyFiles() {
  SetStatus(" Suppression du fichier résultats OU tous les fichiers");
  const std::string coefficients = TFamily{BaseName, Kind}.FileName(FileRole::Coefficients);
  const bool results = FileExists(ResultFileName);
  if (results && ui::Confirm("Voulez-vous SUPPRIMER le fichier RESULTATS\r\n" + ResultFileName)) {
    const FamilyLock lock(BaseName);
    Supprime({ResultFileName, coefficients});
    return;
  }
  if (ui::Confirm("Voulez-vous SUPPRIMER TOUS les fichiers relatif à\r\n \"" + NomFamille() +
                  "\"")) {
    const FamilyLock lock(BaseName);
    Supprime({DisplayFileName, DataFileName, ResultFileName, coefficients,
              TFamily{BaseName, Kind}.FileName(FileRole::Names)});
  }
  SetStatus("");
}

void TFRegAff::Supprime(const std::vector<std::string>& paths) {
  App().Dispatch([&] {
    FileTransaction removal;
    for (const std::string& path : paths) removal.Remove(path);
    removal.Commit();
  });
}
