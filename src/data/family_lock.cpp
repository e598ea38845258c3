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
#include <utility>
#include <vector>

#include "data/journal.h"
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

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// The locks this process holds, by the full name of their file, and whether to write.
struct HeldLocks {
  std::mutex Mutex;
  std::vector<std::pair<std::string, bool>> Names;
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

bool HeldHere(const std::string& baseName, bool toWrite) {
  const std::string name = FullName(LockFileName(baseName));
  const std::lock_guard guard(Held().Mutex);
  const auto& names = Held().Names;
  return std::any_of(names.begin(), names.end(), [&](const auto& held) {
    return held.first == name && held.second == toWrite;
  });
}

}  // namespace

FamilyInUseError::FamilyInUseError(const std::string& baseName)
    : RegressionsError("Les fichiers \"" + baseName +
                       "\" sont utilisés par un autre calcul.\r\nRéessayer quand il sera "
                       "terminé.") {}

FamilyLockError::FamilyLockError(const std::string& baseName, const std::string& reason)
    : RegressionsError("Impossible de verrouiller les fichiers \"" + baseName + "\" (verrou \"" +
                       LockFileName(baseName) + "\"). " + reason) {}

FamilyLockError FamilyLockError::Foreign(const std::string& baseName) {
  return FamilyLockError("Impossible de verrouiller les fichiers \"" + baseName +
                         "\" : le verrou \"" + LockFileName(baseName) +
                         "\" appartient à un autre utilisateur");
}

FamilyLock::FamilyLock(const std::string& baseName, std::chrono::milliseconds patience)
    : FamilyLock(baseName, Kind::Exclusive, patience) {}

FamilyLock::FamilyLock(const std::string& baseName, Kind kind, std::chrono::milliseconds patience)
    : baseName_(baseName), path_(LockFileName(baseName)), kind_(kind) {
  if (!IsFamilyNameShortEnough(baseName_))
    throw FamilyLockError(baseName_, SystemReason(ENAMETOOLONG));
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!TryLock()) {
    if (std::chrono::steady_clock::now() >= deadline) throw FamilyInUseError(baseName_);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  {
    const std::lock_guard guard(Held().Mutex);
    Held().Names.emplace_back(FullName(path_), kind_ == Kind::Exclusive);
  }
  if (kind_ == Kind::Shared) return;
  try {
    RecoverFamily(baseName_);
  } catch (...) {
    Release();
    throw;
  }
}

// Opens the lock file, the user's own regular file. Returns false when there is none to
// open, as in a folder where it cannot be made.
bool FamilyLock::Open() {
  descriptor_ = open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  const int error = errno;
  if (descriptor_ < 0 && kind_ == Kind::Shared && (error == EACCES || error == EROFS)) {
    descriptor_ = open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor_ < 0 && errno == ENOENT) return false;
  }
  if (descriptor_ < 0) {
    struct stat info {};
    if (lstat(path_.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
      throw FamilyLockError(baseName_, SymbolicLinkReason(path_));
    if (lstat(path_.c_str(), &info) == 0 && info.st_uid != geteuid())
      throw FamilyLockError::Foreign(baseName_);
    throw FamilyLockError(baseName_, PathReason(path_, error));
  }
  struct stat info {};
  if (fstat(descriptor_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    const bool foreign = S_ISREG(info.st_mode);
    close(descriptor_);
    descriptor_ = -1;
    if (foreign) throw FamilyLockError::Foreign(baseName_);
    throw FamilyLockError(
        baseName_, S_ISDIR(info.st_mode) ? SystemReason(EISDIR) : NotRegularFileReason(path_));
  }
  return true;
}

// Takes the lock, or returns false when another holds it.
bool FamilyLock::TryLock() {
  if (!Open()) {
    // Nothing can be written here, and no writer is at work: the family is read as it is.
    if (Exists(JournalName(baseName_))) throw FamilyLockError(baseName_, SystemReason(EACCES));
    return true;
  }
  if (flock(descriptor_, (kind_ == Kind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) {
    // The holder before us may have removed the file between our open and our lock.
    if (SameFile(descriptor_, path_)) return true;
  } else if (errno != EWOULDBLOCK && errno != EINTR) {
    const int error = errno;
    close(descriptor_);
    descriptor_ = -1;
    throw FamilyLockError(baseName_, SystemReason(error));
  }
  close(descriptor_);
  descriptor_ = -1;
  return false;
}

FamilyLock::~FamilyLock() { Release(); }

void FamilyLock::Release() {
  {
    const std::lock_guard guard(Held().Mutex);
    auto& names = Held().Names;
    const auto held =
        std::find(names.begin(), names.end(), std::pair(FullName(path_), kind_ == Kind::Exclusive));
    if (held == names.end()) return;
    names.erase(held);
  }
  if (descriptor_ < 0) return;
  // The last reader removes the file, as a writer does; another reader still needs it.
  if (kind_ == Kind::Exclusive ||
      (flock(descriptor_, LOCK_EX | LOCK_NB) == 0 && SameFile(descriptor_, path_)))
    unlink(path_.c_str());
  close(descriptor_);
  descriptor_ = -1;
}

bool FamilyLock::IsHeld(const std::string& baseName) { return HeldHere(baseName, true); }

FamilyReadLock::FamilyReadLock(const std::string& baseName, std::chrono::milliseconds patience) {
  Take(baseName, patience);
}

void FamilyReadLock::Take(const std::string& baseName, std::chrono::milliseconds patience) {
  // A name too long for a lock is that of a family no writer can hold: it is read as it is.
  if (FamilyLock::IsHeld(baseName) || !IsFamilyNameShortEnough(baseName)) return;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    lock_.reset(new FamilyLock(baseName, FamilyLock::Kind::Shared, patience));
    if (lock_->descriptor_ < 0 || !Exists(JournalName(baseName))) return;
    // An action a kill interrupted: its writer's lock undoes it, then the readers may come.
    lock_.reset();
    { const FamilyLock writer(baseName, patience); }
    if (std::chrono::steady_clock::now() >= deadline) throw FamilyInUseError(baseName);
  }
}

FamilyReadLock::FamilyReadLock(const std::string& path, OfFile) {
  if (const std::optional<std::string> baseName = FamilyBaseOf(path))
    Take(*baseName, FamilyLock::kPatience);
}

FamilyReadLock::~FamilyReadLock() = default;
