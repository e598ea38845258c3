#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/family_lock.h"
#include "data/held_file.h"
#include "data/series_data.h"

// The files of one action are replaced as one transaction: every target or none, whichever
// system call fails and at whatever instant the program is killed.
//
// Each new file is written under a temporary name beside the file it replaces,
// ".NAME.nouveau-XXXXXX" (mkostemp), and synced. One file alone is then renamed over its
// target: that rename is the commit. Several files, which are always one family's, are
// committed through the family's undo journal:
//   1. every target that exists gets a second name, ".NAME.ancien-XXXXXX" (a hard link);
//   2. the journal ".BASE.journal", naming each (new file, target, old name), is written under
//      a temporary name, synced, renamed into place, and the folder synced;
//   3. the new files are renamed over their targets, and their folders synced;
//   4. the journal is removed: that is the commit. The old names go after it.
// A target appended in place (a results file that grows by one calculation) has no new file:
// the journal names it with its earlier size before it is written, and undoing cuts it back.
// A fault before the commit undoes what was done (the old names renamed back, the targets
// that did not exist removed) and is reported; nothing has changed then. A kill leaves the
// journal: the next holder of the family's lock undoes it before anything is read, and
// removes the temporary files and old names that any interrupted action left. A fault after
// the commit (syncing the folder, removing the old names) is not reported: the files are
// written, only their durability across a power cut is in doubt.
//
// No write follows a symbolic link: a target that is one is refused, and names are made with
// O_EXCL, so that nothing is created through a dangling link. A journal names only its
// family's own files (data/journal.h); any other is refused.
//
// The files of a family are written under its lock (data/family_lock.h), taken here for the
// action when this process does not hold it; only that lock's holder reads or undoes the
// family's journal. A file outside any family (a PDF, a picture) is written alone, without
// a journal; its own stale temporary files are removed when it is next written.

struct JournalEntry;

// A temporary file that will replace a target; or, appended in place, the target itself,
// which the transaction cuts back to its earlier size when it does not commit.
class NewFile {
 public:
  explicit NewFile(const std::string& target);
  struct InPlace {};
  NewFile(const std::string& target, InPlace);
  // The removal of target, which exists.
  NewFile(const std::string& target, bool removal);
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile();

  const std::string& Target() const { return target_; }
  // The temporary name, which another writer may write through.
  const std::string& Path() const { return path_; }
  // Throws FileCreateError naming the target.
  void WriteAt(std::string_view bytes, off_t at) const;
  // Sets the disk writing bytes [at, at + count) without waiting for it; the sync at the
  // commit still checks that they are written.
  void StartWriteback(off_t at, off_t count) const;
  // Copies the bytes [from, from + count) of the open file source to the same place in the
  // file, in the kernel: they never enter the process. Returns where the copy ended (sooner
  // when source is shorter). Throws FileOpenError naming sourcePath, or FileCreateError
  // naming the target.
  off_t CopyFrom(int source, off_t from, off_t count, const std::string& sourcePath) const;
  // The size of a target appended in place when it was added; -1 for a new file.
  off_t AppendedFrom() const { return appendedFrom_; }

 private:
  friend class FileTransaction;
  [[noreturn]] void Fail(int error) const;
  off_t CopyThroughBuffer(int source, off_t from, off_t end, const std::string& sourcePath) const;

  std::string target_;
  std::string path_;
  std::string oldName_;  // the second name of the replaced file, while the action keeps one
  int descriptor_ = -1;
  off_t appendedFrom_ = -1;
  bool renamed_ = false;
  bool existed_ = false;
  bool removal_ = false;            // the target goes, and no file replaces it
  std::unique_ptr<HeldFile> held_;  // the file replaced or removed, while the action lasts
};

class FileTransaction {
 public:
  FileTransaction();
  FileTransaction(const FileTransaction&) = delete;
  FileTransaction& operator=(const FileTransaction&) = delete;
  // Without Commit, the temporary files are removed and no target has changed.
  ~FileTransaction();

  // The file that will replace target. Throws FileCreateError when target may not be
  // replaced (a symbolic link, a folder, no write permission, not a regular file) or when its
  // temporary file cannot be made. Every target of a transaction is of one family, or the
  // transaction has one target.
  NewFile& Add(const std::string& target);
  // A file made for its target before the transaction began, taken as Add(file->Target())
  // would have made it; file is left as it was when joining the transaction throws.
  NewFile& Add(std::unique_ptr<NewFile>&& file);
  // The target itself, to be written after its last byte: its old bytes are neither read nor
  // copied. The journal that cuts it back is written before any byte is, so that a kill
  // while it is written is undone by the next holder of the family's lock. Throws
  // FileCreateError when target may not be written, or cannot be opened.
  NewFile& AddInPlace(const std::string& target);
  // Removes target with the other files of the action; a file that does not exist is no
  // fault, a folder is refused at once.
  void Remove(const std::string& target);
  // Replaces (or removes) every target, or none: throws FileCreateError naming the file whose fault
  // stopped it, every target as it was.
  void Commit();

 private:
  void CommitOne(NewFile& file);
  void CommitAll();
  void ReplaceAll();
  void KeepOldNames();
  void WriteJournal();
  void JoinFamilyOf(const std::string& target, bool inPlace);
  void Undo();
  bool HasInPlace() const;
  std::vector<JournalEntry> Entries() const;

  std::optional<FamilyLock> lock_;
  std::optional<std::string> family_;  // the base name of the family of the targets
  std::vector<std::unique_ptr<NewFile>> files_;
  std::string journal_;
  bool journalWritten_ = false;
  bool oldNamesKept_ = false;
  bool committed_ = false;
  bool keptForRecovery_ = false;
};

// Undoes the action of the family of baseName that a kill interrupted, and removes the
// temporary files and old names left in its folder. Called with the family's lock held.
// Throws FileCreateError when a target cannot be put back, JournalRefusedError
// (data/journal.h) when the journal is not to be trusted: nothing is changed then.
void RecoverFamily(const std::string& baseName);

// Throws FileCreateError "Le nom du fichier est trop long" naming the family's data file
// when a file the family needs (its lock, journal or temporary files) could not be named
// beside it. Lets a window or a command refuse the name before anything is written.
void CheckFamilyName(const TFamily& family);
// Whether every file the family of baseName needs can be named.
bool IsFamilyNameShortEnough(const std::string& baseName);

// The calls that order a transaction, told to an observer as they are made: "fsync" of a
// file, "rename", "fsyncdir" of a folder, "link", "unlink". The observer returns 0 to make
// the call, or the error it fails with. Lets a test check their order and fail each.
struct FileSystemCall {
  std::string Name;
  std::string Path;
  std::string To;
};
void ObserveFileSystemCalls(std::function<int(const FileSystemCall&)> observer);
