#pragma once

#include <chrono>
#include <string>

#include "data/errors.h"

// Another calculation or save holds the family.
class FamilyInUseError : public RegressionsError {
 public:
  explicit FamilyInUseError(const std::string& baseName);
};

// An advisory lock on the family of a base name, held while a calculation or a save reads
// and writes its files, so that two programs never work on one family at once: the later
// one waits a moment, then gives up with FamilyInUseError before it has written anything.
// The lock is a hidden file beside the family, removed when the lock is released. Where no
// such file can be made (a folder that is read-only or missing) the lock is not taken:
// nothing can be written there either, and the writes say why.
class FamilyLock {
 public:
  static constexpr std::chrono::milliseconds kPatience{2000};

  explicit FamilyLock(const std::string& baseName, std::chrono::milliseconds patience = kPatience);
  FamilyLock(const FamilyLock&) = delete;
  FamilyLock& operator=(const FamilyLock&) = delete;
  ~FamilyLock();

  const std::string& BaseName() const { return baseName_; }

 private:
  std::string baseName_;
  std::string path_;
  int descriptor_ = -1;
};
