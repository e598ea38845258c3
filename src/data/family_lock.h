#pragma once

#include <chrono>
#include <string>

#include "data/errors.h"

// Another calculation or save holds the family.
class FamilyInUseError : public RegressionsError {
 public:
  explicit FamilyInUseError(const std::string& baseName);
};

// The lock of a family cannot be taken: nothing of the family is read or written.
class FamilyLockError : public RegressionsError {
 public:
  FamilyLockError(const std::string& baseName, const std::string& reason);
};

// An advisory lock on the family of a base name, held while a calculation or a save reads
// and writes its files, so that two programs never work on one family at once: the later
// one waits a moment, then gives up with FamilyInUseError before it has read or written
// anything. The lock is a hidden file beside the family, ".BASE.lck", removed when the lock
// is released. It is never skipped: where it cannot be taken (the file cannot be made, a
// folder of that name, a base name too long for it) FamilyLockError says so. Whoever takes
// it first puts back what an interrupted action of the family left (data/transaction.h).
class FamilyLock {
 public:
  static constexpr std::chrono::milliseconds kPatience{2000};

  explicit FamilyLock(const std::string& baseName, std::chrono::milliseconds patience = kPatience);
  FamilyLock(const FamilyLock&) = delete;
  FamilyLock& operator=(const FamilyLock&) = delete;
  ~FamilyLock();

  const std::string& BaseName() const { return baseName_; }
  // Whether this process holds the lock of the family of baseName.
  static bool IsHeld(const std::string& baseName);

 private:
  void Release();

  std::string baseName_;
  std::string path_;
  int descriptor_ = -1;
};
