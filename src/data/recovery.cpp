#include "data/recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "data/file_calls.h"
#include "data/transaction.h"

namespace {

// Cuts a target appended in place back to its earlier size, durably. A target that is no
// longer a regular file, or is already shorter, is left as it is.
int CutBack(const std::string& target, off_t size) {
  const int descriptor = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return errno == ENOENT ? 0 : -1;
  struct stat info {};
  bool done = fstat(descriptor, &info) == 0;
  if (done && !S_ISREG(info.st_mode)) done = (errno = EINVAL, false);
  if (done && info.st_size > size)
    done = ftruncate(descriptor, size) == 0 && SyncFile(descriptor, target) == 0;
  const int error = errno;
  close(descriptor);
  errno = error;
  return done ? 0 : -1;
}

// Puts back the target of one entry; returns false (errno set) when it stays.
bool UndoEntry(const JournalEntry& entry) {
  if (entry.AppendedFrom >= 0) return CutBack(entry.Target, entry.AppendedFrom) == 0;
  if (!entry.Old.empty()) {
    struct stat info {};
    const bool kept = lstat(entry.Old.c_str(), &info) == 0;
    if (!kept && errno != ENOENT) return false;
    // A target not yet replaced is the old name's own file: the rename changes nothing.
    if (kept && (RenameFile(entry.Old, entry.Target) != 0 || UnlinkFile(entry.Old) != 0))
      return false;
  } else if (UnlinkFile(entry.Target) != 0) {
    return false;
  }
  return entry.New.empty() || UnlinkFile(entry.New) == 0;
}

}  // namespace

void UndoEntries(const std::vector<JournalEntry>& entries, const std::string& journal) {
  std::vector<std::string> folders;
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    if (!UndoEntry(*entry)) {
      // The undo opens no link (O_NOFOLLOW): one planted there is said to be one.
      if (errno == ELOOP) throw FileCreateError(entry->Target, SymbolicLinkReason(entry->Target));
      throw FileCreateError(entry->Target, errno);
    }
    if (entry->AppendedFrom < 0) folders.push_back(FolderOf(entry->Target));
  }
  if (entries.empty()) return;
  for (const std::string& folder : folders)
    if (const int error = SyncFolder(folder)) throw FileCreateError(entries.front().Target, error);
  if (UnlinkFile(journal) != 0) throw FileCreateError(entries.front().Target, errno);
  SyncFolder(FolderOf(journal));
}

void UndoInterrupted(const std::string& journal, const std::string& baseName) {
  struct stat info {};
  if (lstat(journal.c_str(), &info) == 0)
    return UndoEntries(ReadJournal(journal, baseName), journal);
  // A name too long for a journal is that of a family that never needed one.
  if (errno != ENOENT && errno != ENAMETOOLONG) throw FileOpenError(journal, errno);
}

void RemoveStale(const std::string& folder, const std::vector<std::string>& names, bool oldNames,
                 bool locked) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const bool stale = std::any_of(names.begin(), names.end(), [&](const std::string& file) {
      return IsTemporaryOf(name, file, kNewMark) ||
             (oldNames && IsTemporaryOf(name, file, kOldMark));
    });
    if (!stale) continue;
    const std::string path = entry.path().string();
    if (locked) {
      UnlinkFile(path);
      continue;
    }
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) continue;
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) UnlinkFile(path);
    close(descriptor);
  }
}

void RecoverFamily(const std::string& baseName) {
  const std::string journal = JournalName(baseName);
  UndoInterrupted(journal, baseName);
  std::vector<std::string> names = FamilyNames(baseName);
  names.push_back(NameOf(journal).substr(1));
  RemoveStale(FolderOf(journal), names, true, true);
}
