#include "data/transaction.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <random>
#include <vector>

#include "data/errors.h"
#include "data/line_file.h"
#include "data/regular_file.h"

namespace {

const std::string kNewMark = ".nouveau-";
const std::string kOldMark = ".ancien-";
const std::string kInPlaceMark = "+";  // in a journal, the new file of a target appended in place
constexpr std::size_t kSuffixLength = 6;  // the XXXXXX of a temporary name
// The longest name the family of a base name needs beyond it: ".BASE.journal.nouveau-XXXXXX".
constexpr std::size_t kFamilyNameMargin = 1 + 8 + 9 + kSuffixLength;

}  // namespace

struct JournalEntry {
  std::string New, Target, Old;
  off_t AppendedFrom = -1;  // a target appended in place: its size before
};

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

// A file already gone is no fault.
int UnlinkFile(const std::string& path) {
  if (Tell("unlink", path)) return -1;
  return unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : -1;
}

std::string FolderOf(const std::string& file) {
  const std::string folder = std::filesystem::path(file).parent_path().string();
  return folder.empty() ? "." : folder;
}

std::string NameOf(const std::string& file) {
  return std::filesystem::path(file).filename().string();
}

// Flushes the folder's entries, so that a rename survives a power cut. Returns the error.
int SyncFolder(const std::string& folder) {
  if (const int error = Tell("fsyncdir", folder)) return error;
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  const int synced = fsync(descriptor);
  const int error = errno;
  close(descriptor);
  return synced != 0 && error != EINVAL && error != ENOTSUP ? error : 0;
}

// The file a path names once its symbolic links are followed; the path itself when it is
// no link. A link may name a file that does not exist yet.
std::string LinkTarget(const std::string& path) {
  std::filesystem::path current = path;
  for (int links = 0;; ++links) {
    struct stat info {};
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current.string();
    if (links == 40) throw FileCreateError(path, ELOOP);
    std::error_code error;
    const std::filesystem::path next = std::filesystem::read_symlink(current, error);
    if (error) throw FileCreateError(path, error.value());
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// The file that writing target replaces, through its links, and the permissions the new
// file takes. Throws FileCreateError when that file is a folder, no regular file, or may
// not be written.
struct Replaced {
  std::string Path;
  mode_t Mode;
  bool Exists;
};
Replaced ReplacedFile(const std::string& target) {
  Replaced replaced{LinkTarget(target), 0, false};
  struct stat info {};
  if (stat(replaced.Path.c_str(), &info) != 0) {
    if (errno != ENOENT) throw FileCreateError(target, errno);
    replaced.Mode = 0666 & ~CurrentUmask();
    return replaced;
  }
  if (S_ISDIR(info.st_mode)) throw FileCreateError(target, EISDIR);
  if (!S_ISREG(info.st_mode)) throw FileCreateError(target, NotRegularFileReason(target));
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
      access(replaced.Path.c_str(), W_OK) != 0)
    throw FileCreateError(target, EACCES);
  replaced.Mode = info.st_mode & 07777;
  replaced.Exists = true;
  return replaced;
}

// ".NAME.nouveau-" or ".NAME.ancien-", NAME cut short when the name would not fit.
std::string TemporaryPrefix(const std::string& name, const std::string& mark) {
  std::string prefix = ".";
  prefix.append(name, 0, NAME_MAX - 1 - mark.size() - kSuffixLength);
  return prefix + mark;
}

bool IsTemporaryOf(const std::string& entry, const std::string& name, const std::string& mark) {
  const std::string prefix = TemporaryPrefix(name, mark);
  return entry.size() == prefix.size() + kSuffixLength && entry.rfind(prefix, 0) == 0;
}

// Removes the temporary files (and, with old names, the second names) of the files named in
// folder that an interrupted action left. Without the family's lock, a temporary file still
// being written (it is locked) is left alone.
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
    if (!locked) {
      const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (descriptor < 0) continue;
      const bool free = flock(descriptor, LOCK_EX | LOCK_NB) == 0;
      if (free) UnlinkFile(path);
      close(descriptor);
    } else {
      UnlinkFile(path);
    }
  }
}

std::string JournalName(const std::string& baseName) {
  const std::filesystem::path base(baseName);
  std::string name = ".";
  name += base.filename().string();
  name += ".journal";
  return (base.parent_path() / name).string();
}

// Every file name a family of that base name has, both kinds.
std::vector<std::string> FamilyNames(const std::string& baseName) {
  std::vector<std::string> names = {NameOf(JournalName(baseName)).substr(1)};
  for (RegressionKind kind : {rkPolynomial, rkMultiple})
    for (FileRole role : {FileRole::Data, FileRole::Display, FileRole::Results})
      names.push_back(NameOf(FamilyFileName(baseName, kind, role)));
  names.push_back(NameOf(FamilyFileName(baseName, rkPolynomial, FileRole::Coefficients)));
  // Files named with capital extensions are written as the family's too.
  const std::size_t base = NameOf(baseName).size();
  for (std::size_t i = 1, count = names.size(); i < count; ++i) {
    std::string capitals = names[i];
    for (std::size_t k = base; k < capitals.size(); ++k)
      capitals[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(capitals[k])));
    names.push_back(capitals);
  }
  return names;
}

// A journal names its files by their name alone when they lie in its folder.
std::string JournalPath(const std::string& path, const std::string& journal) {
  if (path.empty()) return path;
  const auto absolute = [](const std::string& p) {
    return std::filesystem::absolute(p).lexically_normal();
  };
  if (absolute(FolderOf(path)) == absolute(FolderOf(journal))) return NameOf(path);
  return absolute(path).string();
}

std::string FromJournal(const std::string& name, const std::string& journal) {
  if (name.empty() || name.find('/') != std::string::npos) return name;
  return (std::filesystem::path(FolderOf(journal)) / name).string();
}

// Cuts a target appended in place back to its earlier size, durably.
int CutBack(const std::string& target, off_t size) {
  const int descriptor = open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (descriptor < 0) return errno == ENOENT ? 0 : -1;
  const bool done = ftruncate(descriptor, size) == 0 && SyncFile(descriptor, target) == 0;
  const int error = errno;
  close(descriptor);
  errno = error;
  return done ? 0 : -1;
}

// Puts back every target of the entries: the old name renamed over its target, a target
// that did not exist removed; then the new files and the journal go. Every step can be
// taken again after a kill. Throws FileCreateError naming the target that stays.
void UndoEntries(const std::vector<JournalEntry>& entries, const std::string& journal) {
  std::vector<std::string> folders;
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    struct stat info {};
    if (entry->AppendedFrom >= 0) {
      if (CutBack(entry->Target, entry->AppendedFrom) != 0)
        throw FileCreateError(entry->Target, errno);
      continue;
    }
    if (!entry->Old.empty()) {
      const bool kept = lstat(entry->Old.c_str(), &info) == 0;
      if (!kept && errno != ENOENT) throw FileCreateError(entry->Target, errno);
      if (kept) {
        // A target not yet replaced is the old name's own file: the rename changes nothing.
        if (RenameFile(entry->Old, entry->Target) != 0 || UnlinkFile(entry->Old) != 0)
          throw FileCreateError(entry->Target, errno);
      }
    } else if (UnlinkFile(entry->Target) != 0) {
      throw FileCreateError(entry->Target, errno);
    }
    if (!entry->New.empty() && UnlinkFile(entry->New) != 0)
      throw FileCreateError(entry->Target, errno);
    folders.push_back(FolderOf(entry->Target));
  }
  if (entries.empty()) return;
  for (const std::string& folder : folders)
    if (const int error = SyncFolder(folder)) throw FileCreateError(entries.front().Target, error);
  if (UnlinkFile(journal) != 0) throw FileCreateError(entries.front().Target, errno);
  SyncFolder(FolderOf(journal));
}

// The journal's bytes: each entry's new file, target and old name (empty when the target
// did not exist) ended by a NUL, then "fin". A target appended in place has no new file and
// its earlier size in place of the old name.
std::string JournalText(const std::vector<JournalEntry>& entries, const std::string& journal) {
  std::string text;
  for (const JournalEntry& entry : entries) {
    if (entry.AppendedFrom >= 0) {
      text += kInPlaceMark + '\0' + JournalPath(entry.Target, journal) + '\0' +
              std::to_string(entry.AppendedFrom) + '\0';
      continue;
    }
    text += JournalPath(entry.New, journal) + '\0';
    text += JournalPath(entry.Target, journal) + '\0';
    text += JournalPath(entry.Old, journal) + '\0';
  }
  return text + "fin";
}

std::vector<JournalEntry> ReadJournal(const std::string& journal, const std::string& family) {
  const RegularFile file(journal);
  std::string text(static_cast<std::size_t>(file.Size()), '\0');
  if (pread(file.Descriptor(), text.data(), text.size(), 0) != file.Size())
    throw FileOpenError(journal, errno);
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\0', at)) != std::string::npos; at = end + 1)
    fields.push_back(text.substr(at, end - at));
  const auto unreadable = [&] {
    return FileCreateError(family, "Le journal \"" + journal + "\" est illisible");
  };
  if (text.substr(at) != "fin" || fields.size() % 3 != 0 || fields.empty()) throw unreadable();
  std::vector<JournalEntry> entries;
  for (std::size_t i = 0; i < fields.size(); i += 3) {
    if (fields[i] != kInPlaceMark) {
      entries.push_back({FromJournal(fields[i], journal), FromJournal(fields[i + 1], journal),
                         FromJournal(fields[i + 2], journal)});
      continue;
    }
    const std::string& size = fields[i + 2];
    if (size.empty() || size.find_first_not_of("0123456789") != std::string::npos)
      throw unreadable();
    entries.push_back({"", FromJournal(fields[i + 1], journal), "", std::stoll(size)});
  }
  return entries;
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

void UndoInterrupted(const std::string& journal, const std::string& baseName) {
  struct stat info {};
  if (lstat(journal.c_str(), &info) == 0)
    return UndoEntries(ReadJournal(journal, baseName), journal);
  // A name too long for a journal is that of a family that never needed one.
  if (errno != ENOENT && errno != ENAMETOOLONG) throw FileOpenError(journal, errno);
}

}  // namespace

NewFile::NewFile(const std::string& target) : target_(target) {
  const Replaced replaced = ReplacedFile(target);
  replaced_ = replaced.Path;
  existed_ = replaced.Exists;
  RemoveStale(FolderOf(replaced_), {NameOf(replaced_)}, false, false);
  path_ = FolderOf(replaced_) + "/" + TemporaryPrefix(NameOf(replaced_), kNewMark) + "XXXXXX";
  descriptor_ = mkostemp(path_.data(), O_CLOEXEC);
  if (descriptor_ < 0) throw FileCreateError(target_, errno);
  // Locked while it lives, so that no one takes it for a file an interrupted action left.
  flock(descriptor_, LOCK_EX | LOCK_NB);
  if (fchmod(descriptor_, replaced.Mode) != 0) Fail(errno);
}

NewFile::NewFile(const std::string& target, InPlace) : target_(target) {
  const Replaced replaced = ReplacedFile(target);
  replaced_ = path_ = replaced.Path;
  existed_ = true;
  renamed_ = true;  // the target itself: never removed
  descriptor_ = open(replaced_.c_str(), O_WRONLY | O_CLOEXEC);
  if (descriptor_ < 0) throw FileCreateError(target_, errno);
  struct stat info {};
  if (fstat(descriptor_, &info) != 0) Fail(errno);
  appendedFrom_ = info.st_size;
}

NewFile::NewFile(const std::string& target, bool removal)
    : target_(target), replaced_(target), renamed_(true), existed_(true), removal_(removal) {}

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

off_t NewFile::CopyFrom(int source, off_t count, const std::string& sourcePath) const {
  off_t from = 0, to = 0;
  while (from < count) {
    const ssize_t copied =
        copy_file_range(source, &from, descriptor_, &to, static_cast<std::size_t>(count - from), 0);
    if (copied > 0) continue;
    if (copied == 0) break;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
      if (errno == EIO || errno == EBADF) throw FileOpenError(sourcePath, errno);
      Fail(errno);
    }
    // Files the kernel cannot copy between are copied through a buffer.
    std::vector<char> buffer(1 << 20);
    while (from < count) {
      const ssize_t read =
          pread(source, buffer.data(),
                static_cast<std::size_t>(std::min<off_t>(buffer.size(), count - from)), from);
      if (read < 0 && errno == EINTR) continue;
      if (read < 0) throw FileOpenError(sourcePath, errno);
      if (read == 0) break;
      WriteAt(std::string_view(buffer.data(), static_cast<std::size_t>(read)), to);
      from += read;
      to += read;
    }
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
  LockFamilyOf(target);
  files_.push_back(std::make_unique<NewFile>(target, NewFile::InPlace{}));
  WriteJournal();
  return *files_.back();
}

bool FileTransaction::HasInPlace() const {
  return std::any_of(files_.begin(), files_.end(),
                     [](const auto& file) { return file->appendedFrom_ >= 0; });
}

void FileTransaction::LockFamilyOf(const std::string& target) {
  if (const std::optional<TFamilyFile> family = FamilyByExtension(target)) {
    // The lock first: taking it clears what earlier actions left, which this one must not be.
    const std::string& baseName = family->Family.BaseName;
    if (!lock_ && !FamilyLock::IsHeld(baseName)) lock_.emplace(baseName);
  }
  if (!journal_.empty()) return;
  // The files written together are one family's: the journal is named by their base name.
  const std::string baseName = std::filesystem::path(target).replace_extension().string();
  journal_ = JournalName(baseName);
  // A holder of the lock whose earlier action could not be undone undoes it now, before the
  // journal is needed again.
  UndoInterrupted(journal_, baseName);
}

NewFile& FileTransaction::Add(const std::string& target) {
  LockFamilyOf(target);
  files_.push_back(std::make_unique<NewFile>(target));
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
  LockFamilyOf(target);
  files_.push_back(std::make_unique<NewFile>(target, true));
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

namespace {

// Renames a new file over its target, or removes the target.
int Replace(const std::string& path, const std::string& target) {
  return path.empty() ? UnlinkFile(target) : RenameFile(path, target);
}

}  // namespace

void FileTransaction::CommitOne(NewFile& file) {
  if (Replace(file.path_, file.replaced_) != 0) file.Fail(errno);
  file.renamed_ = true;
  SyncFolder(FolderOf(file.replaced_));
}

void FileTransaction::KeepOldNames() {
  for (auto& file : files_)
    if (file->existed_ && file->appendedFrom_ < 0) file->oldName_ = LinkOldName(file->replaced_);
}

void FileTransaction::WriteJournal() {
  const std::string& first = files_.front()->target_;
  std::string temporary = journal_ + kNewMark + "XXXXXX";
  const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) throw FileCreateError(first, errno);
  try {
    WriteAll(descriptor, JournalText(Entries(), journal_), first);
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
      entries.push_back({"", file->replaced_, "", file->appendedFrom_});
    else if (oldNamesKept_)
      entries.push_back({file->path_, file->replaced_, file->oldName_});
  }
  return entries;
}

void FileTransaction::Undo() {
  if (!journalWritten_) return;
  UndoEntries(Entries(), journal_);
  journalWritten_ = false;
}

void FileTransaction::CommitAll() {
  try {
    KeepOldNames();
    oldNamesKept_ = true;
    WriteJournal();
    for (auto& file : files_) {
      if (file->appendedFrom_ >= 0) continue;
      if (Replace(file->path_, file->replaced_) != 0) file->Fail(errno);
      file->renamed_ = true;
    }
    for (auto& file : files_)
      if (const int error = SyncFolder(FolderOf(file->replaced_))) file->Fail(error);
    if (UnlinkFile(journal_) != 0) files_.front()->Fail(errno);
    journalWritten_ = false;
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

void RecoverFamily(const std::string& baseName) {
  const std::string journal = JournalName(baseName);
  UndoInterrupted(journal, baseName);
  RemoveStale(FolderOf(journal), FamilyNames(baseName), true, true);
}

bool IsFamilyNameShortEnough(const std::string& baseName) {
  return NameOf(baseName).size() + kFamilyNameMargin <= NAME_MAX;
}

void CheckFamilyName(const TFamily& family) {
  if (!IsFamilyNameShortEnough(family.BaseName))
    throw FileCreateError(family.FileName(FileRole::Data), ENAMETOOLONG);
}

void ObserveFileSystemCalls(std::function<int(const FileSystemCall&)> observer) {
  Observer() = std::move(observer);
}

void CheckReplaceable(const std::string& path) { ReplacedFile(path); }
