/*
 * Builds the French texts that report failures to the user. The exception constructors compose
 * their whole message when they are created, quoting bad input through the escaping helpers and
 * explaining a failed file operation through PathReason, which falls back on SystemReason. When an
 * error is to be shown, ErrorMessage turns whatever exception was caught into one text, and
 * ErrorBoxText finishes its punctuation. Nothing here keeps state between calls.
 */
#include "data/errors.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

#include "data/cp1252.h"

namespace {

// Control bytes are made visible, but a quote inside the text stays as it is: 12 followed by a
// form feed gives '12\x0C'.
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted += EscapedText(text);
  quoted += "'";
  return quoted;
}

}  // namespace

ConversionError ConversionError::Real(const std::string& text) {
  return ConversionError(Quoted(text) + " n'est pas une valeur en virgule flottante correcte");
}

ConversionError ConversionError::Integer(const std::string& text) {
  return ConversionError(Quoted(text) + " n'est pas une valeur entière correcte");
}

// The high four bits choose the first digit and the low four the second: 0x0C gives 0 and 12,
// hence \x0C. The unsigned parameter keeps both indexes within 0 to 15; a negative char would
// index before the table.
std::string EscapedByte(unsigned char byte) {
  static const char kHex[] = "0123456789ABCDEF";
  return {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
}

std::string EscapedText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (IsControlByte(c))
      out += EscapedByte(static_cast<unsigned char>(c));
    else
      out += c;
  }
  return out;
}

ListIndexError::ListIndexError(long index)
    : RegressionsError("Indice de liste hors limites (" + std::to_string(index) + ")") {}

// The error number arrives by value, so the file system checks in PathReason cannot disturb it
// even if they change errno.
FileOpenError::FileOpenError(const std::string& path, int errorNumber)
    : FileOpenError(path, PathReason(path, errorNumber)) {}

FileOpenError::FileOpenError(const std::string& path, const std::string& reason)
    : RegressionsError("Impossible d'ouvrir le fichier \"" + path + "\". " + reason) {}

FileCreateError::FileCreateError(const std::string& path, int errorNumber)
    : FileCreateError(path, PathReason(path, errorNumber)) {}

FileCreateError::FileCreateError(const std::string& path, const std::string& reason)
    : RegressionsError("Impossible de créer le fichier \"" + path + "\". " + reason) {}

// "." is 46, so letters and digits get a full stop, while a final ")" (41), "!" (33) or "." does
// not. The cast matters for accented letters: their bytes are above 127 and would compare as
// negative where char is signed. The empty test comes first because back() needs at least one
// character.
std::string ErrorBoxText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::string ErrorBoxText(const std::exception& error) { return ErrorBoxText(ErrorMessage(error)); }

// The reasons carry no final full stop, since they end longer messages that ErrorBoxText
// completes.
std::string SystemReason(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
      return "Le fichier spécifié est introuvable";
    case ENOTDIR:
      return "Le chemin d'accès spécifié est introuvable";
    case EACCES:
    case EPERM:
      return "Accès refusé";
    case EROFS:
      return "Système de fichiers en lecture seule";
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
    case EDQUOT:
      return "Quota d'espace disque dépassé";
    case EXDEV:
      return "Le fichier ne peut pas être déplacé vers un autre disque";
    case EBUSY:
    case ETXTBSY:
      return "Le fichier est utilisé par un autre processus";
    case ELOOP:
      return "Trop de liens symboliques dans le chemin d'accès";
    case EEXIST:
      return "Le fichier existe déjà";
    case EAGAIN:
      return "Ressource temporairement indisponible";
    case ENOLCK:
      return "Aucun verrou de fichier disponible";
    case EINTR:
      return "L'opération a été interrompue";
    case EINVAL:
      return "Le nom du fichier, du dossier ou de volume est incorrect";
    case ENOMEM:
      return "Mémoire insuffisante";
    case EOVERFLOW:
      return "Le fichier est trop volumineux";
    case ENXIO:
    case ENODEV:
      return "Le périphérique n'est pas prêt";
    case ESTALE:
      return "Le fichier n'est plus disponible sur le réseau";
    case ENOTSUP:
      return "Opération non prise en charge par le système de fichiers";
    case EMLINK:
      return "Trop de liens vers le fichier";
    case EBADF:
      return "Descripteur de fichier incorrect";
    case ETIMEDOUT:
      return "Le délai d'attente a expiré";
    // An unlisted number stays in the text, so the failure can still be identified.
    default:
      return "Erreur système " + std::to_string(errorNumber);
  }
}

std::string NotRegularFileReason(const std::string& path) {
  return "\"" + path + "\" n'est pas un fichier ordinaire";
}

std::string SymbolicLinkReason(const std::string& path) {
  return "\"" + path + "\" est un lien symbolique, qui n'est pas suivi pour écrire";
}

std::string PathReason(const std::string& path, int errorNumber) {
  // ENOENT covers both a missing file and a missing folder, so the parent is checked to tell them
  // apart. A bare name such as "a.txt" has an empty parent and goes straight to SystemReason. The
  // error_code overload keeps the check from throwing while a message is being built; a check that
  // fails counts as a missing folder.
  if (errorNumber == ENOENT) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
      return "Le dossier \"" + folder.string() + "\" n'existe pas";
  }
  return SystemReason(errorNumber);
}

// The order of the tests matters: filesystem_error derives from system_error, so testing the base
// first would lose the path.
std::string ErrorMessage(const std::exception& error) {
  if (dynamic_cast<const RegressionsError*>(&error)) return error.what();
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "Mémoire insuffisante";
  if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&error))
    return "Erreur sur le fichier \"" + file->path1().string() + "\". " +
           PathReason(file->path1().string(), file->code().value());
  if (const auto* system = dynamic_cast<const std::system_error*>(&error))
    return "Erreur système : " + SystemReason(system->code().value());
  if (dynamic_cast<const std::length_error*>(&error))
    return "Capacité dépassée : les données sont trop grandes";
  if (dynamic_cast<const std::out_of_range*>(&error)) return "Indice hors limites";
  return std::string("Erreur inattendue (") + error.what() + ")";
}
