/*
 * Makes the file system calls a transaction depends on, after offering each to one observer shared
 * by the whole process. The observer answers 0 to let the real call go ahead; another value is
 * left in errno and the call fails without touching the disk. FolderOf and NameOf only split
 * paths.
 */
#include "data/file_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "data/transaction.h"

namespace {

std::function<int(const FileSystemCall&)>& Observer() {
  static std::function<int(const FileSystemCall&)> observer;
  return observer;
}

// The error the observer makes the call fail with, 0 to make it.
int Tell(const char* name, const std::string& path, const std::string& to = {}) {
  const int error = Observer() ? Observer()({name, path, to}) : 0;
  errno = error;
  return error;
}

}  // namespace

void ObserveFileSystemCalls(std::function<int(const FileSystemCall&)> observer) {
  Observer() = std::move(observer);
}

int SyncFile(int descriptor, const std::string& path) {
  if (Tell("fsync", path)) return -1;
  return fsync(descriptor);
}

int RenameFile(const std::string& from, const std::string& to) {
  if (Tell("rename", from, to)) return -1;
  return rename(from.c_str(), to.c_str());
}

int LinkFile(const std::string& from, const std::string& to) {
  if (Tell("link", from, to)) return -1;
  return link(from.c_str(), to.c_str());
}

int UnlinkFile(const std::string& path) {
  if (Tell("unlink", path)) return -1;
  return unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : -1;
}

int SyncFolder(const std::string& folder) {
  if (const int error = Tell("fsyncdir", folder)) return error;
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  const int synced = fsync(descriptor);
  // Kept before close, which may overwrite errno.
  const int error = errno;
  close(descriptor);
  // EINVAL and ENOTSUP mean that the file system cannot flush a folder, which counts as success.
  return synced != 0 && error != EINVAL && error != ENOTSUP ? error : 0;
}

std::string FolderOf(const std::string& file) {
  const std::string folder = std::filesystem::path(file).parent_path().string();
  // A bare name has an empty parent path, which open would refuse; "." is the same folder.
  return folder.empty() ? "." : folder;
}

std::string NameOf(const std::string& file) {
  return std::filesystem::path(file).filename().string();
}
