#include "data/errors.h"

#include <cerrno>

ConversionError ConversionError::Real(const std::string& text) {
  return ConversionError("'" + text + "' n'est pas une valeur en virgule flottante correcte");
}

ConversionError ConversionError::Integer(const std::string& text) {
  return ConversionError("'" + text + "' n'est pas une valeur entière correcte");
}

ListIndexError::ListIndexError(long index)
    : RegressionsError("Indice de liste hors limites (" + std::to_string(index) + ")") {}

FileOpenError::FileOpenError(const std::string& path, int errorNumber)
    : RegressionsError("Impossible d'ouvrir le fichier \"" + path + "\". " +
                       SystemReason(errorNumber)) {}

FileCreateError::FileCreateError(const std::string& path, int errorNumber)
    : FileCreateError(path, SystemReason(errorNumber)) {}

FileCreateError::FileCreateError(const std::string& path, const std::string& reason)
    : RegressionsError("Impossible de créer le fichier \"" + path + "\". " + reason) {}

std::string ErrorBoxText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::string SystemReason(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
      return "Le fichier spécifié est introuvable";
    case ENOTDIR:
      return "Le chemin d'accès spécifié est introuvable";
    case EACCES:
    case EPERM:
    case EROFS:
      return "Accès refusé";
    case EISDIR:
      return "Le nom désigne un dossier";
    case ENOSPC:
      return "Espace insuffisant sur le disque";
    case EMFILE:
    case ENFILE:
      return "Trop de fichiers ouverts";
    case ENAMETOOLONG:
      return "Le nom du fichier est trop long";
    case EFBIG:
      return "Le fichier est trop volumineux";
    case EIO:
      return "Erreur d'entrée/sortie";
    default:
      return "Erreur système " + std::to_string(errorNumber);
  }
}
