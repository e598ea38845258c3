#include "data/transaction.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <random>
#include <stdexcept>
#include <vector>

#include "data/errors.h"
#include "data/file_calls.h"
#include "data/journal.h"
#include "data/recovery.h"

namespace {

constexpr std::size_t kSuffixLength = 6;  // the XXXXXX of a temporary name
// The longest name the family of a base name needs beyond it: ".BASE.journal.nouveau-XXXXXX".
constexpr std::size_t kFamilyNameMargin = 1 + 8 + 9 + kSuffixLength;

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Whether target is there, and the permissions its new file takes. Throws FileCreateError
// when it is a symbolic link, a folder, no regular file, or may not be written.
struct Replaced {
  mode_t Mode;
  bool Exists;
};
Replaced ReplacedFile(const std::string& target) {
  struct stat info {};
  if (lstat(target.c_str(), &info) != 0) {
    if (errno != ENOENT) throw FileCreateError(target, errno);
    return {static_cast<mode_t>(0666 & ~CurrentUmask()), false};
  }
  if (S_ISLNK(info.st_mode)) throw FileCreateError(target, SymbolicLinkReason(target));
  if (S_ISDIR(info.st_mode)) throw FileCreateError(target, EISDIR);
  if (!S_ISREG(info.st_mode)) throw FileCreateError(target, NotRegularFileReason(target));
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(target.c_str(), W_OK) != 0)
    throw FileCreateError(target, EACCES);
  return {static_cast<mode_t>(info.st_mode & 07777), true};
}

// A fresh name beside path for its second name.
std::string LinkOldName(const std::string& path) {
  static std::mt19937_64 random{std::random_device{}()};
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0;; ++attempt) {
    std::string name = FolderOf(path) + "/" + TemporaryPrefix(NameOf(path), kOldMark);
    for (std::size_t i = 0; i < kSuffixLength; ++i) name += kLetters[random() % 62];
    if (LinkFile(path, name) == 0) return name;
    if (errno != EEXIST || attempt == 100) throw FileCreateError(path, errno);
  }
}

void WriteAll(int descriptor, std::string_view bytes, const std::string& target) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw FileCreateError(target, written < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Renames a new file over its target, or removes the target. A target that became a link
// since it was added is refused: the rename would not follow it, but the link is not ours.
int Replace(const std::string& path, const std::string& target) {
  struct stat info {};
  if (lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return errno = ELOOP, -1;
  return path.empty() ? UnlinkFile(target) : RenameFile(path, target);
}

}  // namespace

NewFile::NewFile(const std::string& target) : target_(target) {
  const Replaced replaced = ReplacedFile(target);
  existed_ = replaced.Exists;
  if (existed_) held_ = HoldFile(target_);
  RemoveStale(FolderOf(target_), {NameOf(target_)}, false, false);
  path_ = FolderOf(target_) + "/" + TemporaryPrefix(NameOf(target_), kNewMark) + "XXXXXX";
  descriptor_ = mkostemp(path_.data(), O_CLOEXEC);
  if (descriptor_ < 0) throw FileCreateError(target_, errno);
  // Locked while it lives, so that no one takes it for a file an interrupted action left.
  flock(descriptor_, LOCK_EX | LOCK_NB);
  if (fchmod(descriptor_, replaced.Mode) != 0) Fail(errno);
}

NewFile::NewFile(const std::string& target, InPlace) : target_(target), path_(target) {
  ReplacedFile(target);
  existed_ = true;
  renamed_ = true;  // the target itself: never removed
  descriptor_ = open(target_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor_ < 0 && errno == ELOOP)
    throw FileCreateError(target_, SymbolicLinkReason(target_));
  if (descriptor_ < 0) throw FileCreateError(target_, errno);
  struct stat info {};
  if (fstat(descriptor_, &info) != 0) Fail(errno);
  if (!S_ISREG(info.st_mode)) throw FileCreateError(target_, NotRegularFileReason(target_));
  appendedFrom_ = info.st_size;
}

NewFile::NewFile(const std::string& target, bool removal)
    : target_(target), renamed_(true), existed_(true), removal_(removal), held_(HoldFile(target)) {}

NewFile::~NewFile() {
  if (descriptor_ >= 0) close(descriptor_);
  if (!renamed_) unlink(path_.c_str());
}

void NewFile::WriteAt(std::string_view bytes, off_t at) const {
  while (!bytes.empty()) {
    const ssize_t written = pwrite(descriptor_, bytes.data(), bytes.size(), at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) Fail(written < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(written));
    at += written;
  }
}

void NewFile::StartWriteback(off_t at, off_t count) const {
  if (count > 0) sync_file_range(descriptor_, at, count, SYNC_FILE_RANGE_WRITE);
}

off_t NewFile::CopyThroughBuffer(int source, off_t from, off_t end,
                                 const std::string& sourcePath) const {
  std::vector<char> buffer(1 << 20);
  off_t to = from;
  while (from < end) {
    const ssize_t read =
        pread(source, buffer.data(),
              static_cast<std::size_t>(std::min<off_t>(buffer.size(), end - from)), from);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) throw FileOpenError(sourcePath, errno);
    if (read == 0) break;
    WriteAt(std::string_view(buffer.data(), static_cast<std::size_t>(read)), to);
    from += read;
    to += read;
  }
  return to;
}

off_t NewFile::CopyFrom(int source, off_t from, off_t count, const std::string& sourcePath) const {
  const off_t end = from + count;
  off_t to = from;
  while (from < end) {
    const ssize_t copied =
        copy_file_range(source, &from, descriptor_, &to, static_cast<std::size_t>(end - from), 0);
    if (copied > 0) continue;
    if (copied == 0) break;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
      if (errno == EIO || errno == EBADF) throw FileOpenError(sourcePath, errno);
      Fail(errno);
    }
    // Files the kernel cannot copy between are copied through a buffer.
    return CopyThroughBuffer(source, from, end, sourcePath);
  }
  return to;
}

void NewFile::Fail(int error) const {
  if (removal_)
    throw RegressionsError("Impossible de supprimer le fichier \"" + target_ + "\". " +
                           SystemReason(error));
  throw FileCreateError(target_, error);
}

FileTransaction::FileTransaction() = default;

FileTransaction::~FileTransaction() {
  if (!committed_ && journalWritten_ && !keptForRecovery_) {
    try {
      Undo();
    } catch (const RegressionsError&) {
      keptForRecovery_ = true;
    }
  }
  if (keptForRecovery_) {
    // The journal undoes the action when the family is next locked; it needs every file.
    for (auto& file : files_) file->renamed_ = true;
    return;
  }
  for (auto& file : files_)
    if (!file->oldName_.empty()) unlink(file->oldName_.c_str());
}

NewFile& FileTransaction::AddInPlace(const std::string& target) {
  JoinFamilyOf(target, true);
  files_.push_back(std::make_unique<NewFile>(target, NewFile::InPlace{}));
  WriteJournal();
  return *files_.back();
}

NewFile& FileTransaction::Add(const std::string& target) {
  JoinFamilyOf(target, false);
  files_.push_back(std::make_unique<NewFile>(target));
  return *files_.back();
}

NewFile& FileTransaction::Add(std::unique_ptr<NewFile>&& file) {
  JoinFamilyOf(file->target_, false);
  files_.push_back(std::move(file));
  return *files_.back();
}

void FileTransaction::Remove(const std::string& target) {
  struct stat info {};
  if (lstat(target.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return;
    throw RegressionsError("Impossible de supprimer le fichier \"" + target + "\". " +
                           SystemReason(errno));
  }
  // A folder keeps no second name for the undo: it is refused before anything goes.
  if (S_ISDIR(info.st_mode))
    throw RegressionsError("Impossible de supprimer le fichier \"" + target + "\". " +
                           SystemReason(EISDIR));
  JoinFamilyOf(target, false);
  files_.push_back(std::make_unique<NewFile>(target, true));
}

bool FileTransaction::HasInPlace() const {
  return std::any_of(files_.begin(), files_.end(),
                     [](const auto& file) { return file->appendedFrom_ >= 0; });
}

void FileTransaction::JoinFamilyOf(const std::string& target, bool inPlace) {
  const std::optional<std::string> family = FamilyBaseOf(target);
  if (!files_.empty() || inPlace) {
    // Only a family has a journal: a file of no family (a PDF, a picture) is written alone.
    if (!family || (!files_.empty() && family != family_))
      throw std::logic_error("one family's files in a transaction, or one file of none");
    if (!files_.empty()) return;
  }
  family_ = family;
  if (!family_) return;
  // The lock first: taking it clears what earlier actions left, which this one must not be.
  if (!FamilyLock::IsHeld(*family_)) lock_.emplace(*family_);
  journal_ = JournalName(*family_);
  // A holder of the lock whose earlier action could not be undone undoes it now, before the
  // journal is needed again.
  UndoInterrupted(journal_, *family_);
}

void FileTransaction::Commit() {
  for (auto& file : files_)
    if (!file->removal_ && SyncFile(file->descriptor_, file->path_) != 0) file->Fail(errno);
  if (files_.size() == 1 && !HasInPlace())
    CommitOne(*files_.front());
  else if (!files_.empty())
    CommitAll();
  committed_ = true;
}

void FileTransaction::CommitOne(NewFile& file) {
  if (Replace(file.path_, file.target_) != 0) file.Fail(errno);
  file.renamed_ = true;
  SyncFolder(FolderOf(file.target_));
}

void FileTransaction::KeepOldNames() {
  for (auto& file : files_)
    if (file->existed_ && file->appendedFrom_ < 0) file->oldName_ = LinkOldName(file->target_);
}

void FileTransaction::WriteJournal() {
  const std::string& first = files_.front()->target_;
  std::string temporary = journal_ + kNewMark + "XXXXXX";
  const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) throw FileCreateError(first, errno);
  try {
    WriteAll(descriptor, JournalText(Entries()), first);
    if (SyncFile(descriptor, temporary) != 0) throw FileCreateError(first, errno);
    if (RenameFile(temporary, journal_) != 0) throw FileCreateError(first, errno);
  } catch (...) {
    close(descriptor);
    unlink(temporary.c_str());
    throw;
  }
  close(descriptor);
  journalWritten_ = true;
  if (const int error = SyncFolder(FolderOf(journal_))) throw FileCreateError(first, error);
}

// What the journal names: the files written so far, or, before the old names are kept, only
// the targets appended in place.
std::vector<JournalEntry> FileTransaction::Entries() const {
  std::vector<JournalEntry> entries;
  for (const auto& file : files_) {
    if (file->appendedFrom_ >= 0)
      entries.push_back({"", file->target_, "", file->appendedFrom_});
    else if (oldNamesKept_)
      entries.push_back({file->path_, file->target_, file->oldName_});
  }
  return entries;
}

void FileTransaction::Undo() {
  if (!journalWritten_) return;
  UndoEntries(Entries(), journal_);
  journalWritten_ = false;
}

void FileTransaction::ReplaceAll() {
  KeepOldNames();
  oldNamesKept_ = true;
  WriteJournal();
  for (auto& file : files_) {
    if (file->appendedFrom_ >= 0) continue;
    if (Replace(file->path_, file->target_) != 0) file->Fail(errno);
    file->renamed_ = true;
  }
  for (auto& file : files_)
    if (const int error = SyncFolder(FolderOf(file->target_))) file->Fail(error);
  if (UnlinkFile(journal_) != 0) files_.front()->Fail(errno);
  journalWritten_ = false;
}

void FileTransaction::CommitAll() {
  try {
    ReplaceAll();
  } catch (...) {
    try {
      Undo();
    } catch (const RegressionsError&) {
      keptForRecovery_ = true;
    }
    throw;
  }
  // Committed: what follows only makes it durable and tidies up.
  SyncFolder(FolderOf(journal_));
  for (auto& file : files_) {
    if (!file->oldName_.empty()) UnlinkFile(file->oldName_);
    file->oldName_.clear();
  }
}

bool IsFamilyNameShortEnough(const std::string& baseName) {
  return NameOf(baseName).size() + kFamilyNameMargin <= NAME_MAX;
}

void CheckFamilyName(const TFamily& family) {
  if (!IsFamilyNameShortEnough(family.BaseName))
    throw FileCreateError(family.FileName(FileRole::Data), ENAMETOOLONG);
}

void CheckReplaceable(const std::string& path) { ReplacedFile(path); }
