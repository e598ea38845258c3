#include "data/file_removal.h"

#include <unistd.h>

#include <cerrno>

#include "data/errors.h"

void DeleteFileIfAny(const std::string& path) {
  // unlink, not remove: a folder of that name is no file to delete.
  if (unlink(path.c_str()) == 0) return;
  const int error = errno;
  if (error == ENOENT) return;
  throw RegressionsError("Impossible de supprimer le fichier \"" + path + "\". " +
                         SystemReason(error));
}
