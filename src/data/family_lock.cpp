#include "data/family_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <thread>

namespace {

std::string LockFileName(const std::string& baseName) {
  const std::filesystem::path base(baseName);
  std::string name = ".";
  name += base.filename().string();
  name += ".lck";
  return (base.parent_path() / name).string();
}

bool SameFile(int descriptor, const std::string& path) {
  struct stat held {
  }, named{};
  return fstat(descriptor, &held) == 0 && stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

FamilyInUseError::FamilyInUseError(const std::string& baseName)
    : RegressionsError("Les fichiers \"" + baseName +
                       "\" sont utilisés par un autre calcul.\r\nRéessayer quand il sera "
                       "terminé.") {}

FamilyLock::FamilyLock(const std::string& baseName, std::chrono::milliseconds patience)
    : baseName_(baseName), path_(LockFileName(baseName)) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    descriptor_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor_ < 0) return;
    if (flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
      // The holder before us may have removed the file between our open and our lock.
      if (SameFile(descriptor_, path_)) return;
    } else if (errno != EWOULDBLOCK && errno != EINTR) {
      close(descriptor_);
      descriptor_ = -1;
      return;
    }
    close(descriptor_);
    descriptor_ = -1;
    if (std::chrono::steady_clock::now() >= deadline) throw FamilyInUseError(baseName_);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

FamilyLock::~FamilyLock() {
  if (descriptor_ < 0) return;
  unlink(path_.c_str());
  close(descriptor_);
}
