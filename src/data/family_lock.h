#pragma once

#include <chrono>
#include <memory>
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
  // The lock file is another user's: "… le verrou … appartient à un autre utilisateur".
  static FamilyLockError Foreign(const std::string& baseName);

 private:
  explicit FamilyLockError(const std::string& message) : RegressionsError(message) {}
};

// An advisory lock on the family of a base name, held while a calculation or a save reads
// and writes its files, so that two programs never work on one family at once: the later
// one waits a moment, then gives up with FamilyInUseError before it has read or written
// anything. The lock is a hidden file beside the family, ".BASE.lck", removed when the lock
// is released. It is never skipped: where it cannot be taken (the file cannot be made, a
// folder of that name, a base name too long for it, a link, another user's file)
// FamilyLockError says so. Whoever takes it first puts back what an interrupted action of
// the family left (data/transaction.h).
class FamilyLock {
 public:
  static constexpr std::chrono::milliseconds kPatience{2000};

  explicit FamilyLock(const std::string& baseName, std::chrono::milliseconds patience = kPatience);
  FamilyLock(const FamilyLock&) = delete;
  FamilyLock& operator=(const FamilyLock&) = delete;
  ~FamilyLock();

  const std::string& BaseName() const { return baseName_; }
  // Whether this process holds the lock of the family of baseName, to write it.
  static bool IsHeld(const std::string& baseName);

 private:
  friend class FamilyReadLock;
  enum class Kind { Exclusive, Shared };
  FamilyLock(const std::string& baseName, Kind kind, std::chrono::milliseconds patience);
  bool TryLock();
  bool Open();
  void Release();

  std::string baseName_;
  std::string path_;
  int descriptor_ = -1;
  Kind kind_ = Kind::Exclusive;
};

// The family's lock shared by readers (a graph, a listing, the statistics, a window that
// shows the family): they see a committed family only. Readers wait for a writer, never for
// each other; an action a kill interrupted is undone first, as by FamilyLock. Within a
// process that holds the family's lock already, it is that lock. A folder where the lock
// cannot be made (read only) is read without it when no action of the family is left to undo.
class FamilyReadLock {
 public:
  explicit FamilyReadLock(const std::string& baseName,
                          std::chrono::milliseconds patience = FamilyLock::kPatience);
  // The lock of the family whose file path is, its extension in any case; none for a file of
  // no family.
  struct OfFile {};
  FamilyReadLock(const std::string& path, OfFile);
  FamilyReadLock(const FamilyReadLock&) = delete;
  FamilyReadLock& operator=(const FamilyReadLock&) = delete;
  ~FamilyReadLock();

 private:
  void Take(const std::string& baseName, std::chrono::milliseconds patience);

  std::unique_ptr<FamilyLock> lock_;
};
