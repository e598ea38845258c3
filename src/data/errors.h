#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The system's errors. what() is the French text the general error box shows.
class RegressionsError : public std::runtime_error {
 public:
  explicit RegressionsError(const std::string& message, int helpContext = 0)
      : std::runtime_error(message), helpContext_(helpContext) {}
  int HelpContext() const { return helpContext_; }

 private:
  int helpContext_;
};

// A text that does not read as a number or as an integer.
class ConversionError : public RegressionsError {
 public:
  using RegressionsError::RegressionsError;
  static ConversionError Real(
      const std::string& text);  // "'%s' n'est pas une valeur en virgule flottante correcte"
  static ConversionError Integer(
      const std::string& text);  // "'%s' n'est pas une valeur entière correcte"
};

class ZeroDivideError : public RegressionsError {
 public:
  ZeroDivideError() : RegressionsError("Division par zéro en virgule flottante") {}
};

class OverflowError : public RegressionsError {
 public:
  OverflowError() : RegressionsError("Débordement en virgule flottante") {}
};

class InvalidOperationError : public RegressionsError {
 public:
  InvalidOperationError() : RegressionsError("Opération en virgule flottante incorrecte") {}
};

// "Indice de liste hors limites (%d)"
class ListIndexError : public RegressionsError {
 public:
  explicit ListIndexError(long index);
};

// "Impossible d'ouvrir le fichier \"%s\". %s", the reason taken from errno; the second form
// gives the reason in words.
class FileOpenError : public RegressionsError {
 public:
  FileOpenError(const std::string& path, int errorNumber);
  FileOpenError(const std::string& path, const std::string& reason);
};

// "Impossible de créer le fichier \"%s\". %s"; the second form gives the reason in words.
class FileCreateError : public RegressionsError {
 public:
  FileCreateError(const std::string& path, int errorNumber);
  FileCreateError(const std::string& path, const std::string& reason);
};

// A data file whose counts do not describe a data set the calculation can hold.
class DataFileError : public RegressionsError {
 public:
  using RegressionsError::RegressionsError;
};

// A list of texts asked to hold a text of 32 MiB or more, or more than it can hold.
class TextListFull : public RegressionsError {
 public:
  explicit TextListFull(bool itemTooLong = true)
      : RegressionsError(itemTooLong ? "Texte trop long (32 Mio au plus)"
                                     : "Liste de textes pleine"),
        itemTooLong_(itemTooLong) {}
  bool ItemTooLong() const { return itemTooLong_; }

 private:
  bool itemTooLong_;
};

// Cancels an action silently after the user has been told why.
class EAnnuler : public RegressionsError {
 public:
  EAnnuler() : RegressionsError("Annuler action") {}
};

// The French text of any error: what() of the system's errors, the system's words for
// those of the standard library and the platform.
std::string ErrorMessage(const std::exception& error);
inline const std::string kErreurInattendue = "Erreur inattendue";

// The text of the general error box: the message, with a full stop added when its last
// character sorts after ".".
std::string ErrorBoxText(const std::string& message);
// The text of the general error box for an error, wherever it was raised: its ErrorMessage.
std::string ErrorBoxText(const std::exception& error);

// A byte as a message shows it: \xNN.
std::string EscapedByte(unsigned char byte);
// A text as a message shows it: every control byte (a NUL, a form feed, ...) as \xNN.
std::string EscapedText(std::string_view text);

// The system's reason for a failed file operation, in French.
std::string SystemReason(int errorNumber);

// Why a FIFO, a device or a socket is neither read nor replaced.
std::string NotRegularFileReason(const std::string& path);

// Why a file that is a symbolic link is not written: no write follows a link.
std::string SymbolicLinkReason(const std::string& path);

// The reason for a failed operation on path: a missing folder is named as such.
std::string PathReason(const std::string& path, int errorNumber);
