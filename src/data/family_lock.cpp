/*
 * Guards a family of files with flock on a hidden file beside it. The constructor retries until it
 * holds the lock or its patience runs out, records the name in a list shared by the whole process,
 * then runs the recovery. Release undoes this in reverse, and IsHeld only consults the list, which
 * a mutex protects.
 */
#include "data/family_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "data/transaction.h"

namespace {

// "data/essai" gives "data/.essai.lck"; a base name without a folder gives a lock file in the
// current one.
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
  return fstat(descriptor, &held) == 0 && lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The locks this process holds, by the full name of their file.
struct HeldLocks {
  std::mutex Mutex;
  std::vector<std::string> Names;
};
HeldLocks& Held() {
  static HeldLocks held;
  return held;
}

// Makes different spellings comparable: "a/../b" and "b" give the same name. Symbolic links are
// not resolved.
std::string FullName(const std::string& path) {
  return std::filesystem::absolute(path).lexically_normal().string();
}

}  // namespace

FamilyInUseError::FamilyInUseError(const std::string& baseName)
    : RegressionsError("Les fichiers \"" + baseName +
                       "\" sont utilisés par un autre calcul.\r\nRéessayer quand il sera "
                       "terminé.") {}

FamilyLockError::FamilyLockError(const std::string& baseName, const std::string& reason)
    : RegressionsError("Impossible de verrouiller les fichiers \"" + baseName + "\" (verrou \"" +
                       LockFileName(baseName) + "\"). " + reason) {}

FamilyLock::FamilyLock(const std::string& baseName, std::chrono::milliseconds patience)
    : baseName_(baseName), path_(LockFileName(baseName)) {
  // Tested before open, so a refused name leaves no lock file behind.
  if (!IsFamilyNameShortEnough(baseName_))
    throw FamilyLockError(baseName_, SystemReason(ENAMETOOLONG));
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    descriptor_ = open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor_ < 0) throw FamilyLockError(baseName_, PathReason(path_, errno));
    // LOCK_NB returns at once, leaving the waiting to the deadline below. A lock held elsewhere or
    // an interrupting signal leads to another try.
    if (flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
      // The holder before us may have removed the file between our open and our lock.
      if (SameFile(descriptor_, path_)) break;
    } else if (errno != EWOULDBLOCK && errno != EINTR) {
      // Saved first because close may change errno.
      const int error = errno;
      close(descriptor_);
      throw FamilyLockError(baseName_, SystemReason(error));
    }
    close(descriptor_);
    descriptor_ = -1;
    // Checked after a try, so even zero patience gets one attempt.
    if (std::chrono::steady_clock::now() >= deadline) throw FamilyInUseError(baseName_);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  {
    const std::lock_guard guard(Held().Mutex);
    Held().Names.push_back(FullName(path_));
  }
  // A constructor that throws never reaches its destructor, so the lock must be released here.
  try {
    RecoverFamily(baseName_);
  } catch (...) {
    Release();
    throw;
  }
}

FamilyLock::~FamilyLock() { Release(); }

void FamilyLock::Release() {
  if (descriptor_ < 0) return;
  {
    const std::lock_guard guard(Held().Mutex);
    auto& names = Held().Names;
    names.erase(std::find(names.begin(), names.end(), FullName(path_)));
  }
  // Unlinked while still locked: closing first would let another program lock this file and then
  // lose its name.
  unlink(path_.c_str());
  close(descriptor_);
  descriptor_ = -1;
}

bool FamilyLock::IsHeld(const std::string& baseName) {
  const std::string name = FullName(LockFileName(baseName));
  const std::lock_guard guard(Held().Mutex);
  const auto& names = Held().Names;
  return std::find(names.begin(), names.end(), name) != names.end();
}
