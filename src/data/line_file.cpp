#include "data/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "data/cp1252.h"
#include "data/errors.h"
#include "data/parallel.h"
#include "data/regular_file.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void AddLine(std::string_view raw, TextList& lines, std::string& scratch) {
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  if (IsAscii(raw)) return lines.push_back(raw);
  scratch.clear();
  AppendCp1252AsUtf8(raw, scratch);
  lines.push_back(scratch);
}

constexpr std::size_t kLinesPerChunk = 1 << 14;
constexpr std::size_t kChunkBytes = 1 << 20;

template <typename Lines>
std::string_view LineAt(const Lines& lines, std::size_t i, std::string&) {
  return lines[i];
}

std::string_view LineAt(const MadeLines& lines, std::size_t i, std::string& scratch) {
  scratch.clear();
  lines.Make(i, scratch);
  return scratch;
}

// Appends the lines [begin, end) with their line ends to bytes. A character Windows-1252
// cannot hold refuses the file.
template <typename Lines>
void Encode(const std::string& path, const Lines& lines, std::size_t begin, std::size_t end,
            std::string& bytes) {
  std::string scratch;
  for (std::size_t i = begin; i < end; ++i) {
    if (auto refused = AppendUtf8AsCp1252(LineAt(lines, i, scratch), bytes))
      throw FileCreateError(
          path, "Le caractère « " + *refused + " » ne peut pas être écrit en Windows-1252");
    bytes += "\r\n";
  }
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

std::string FolderOf(const std::string& file) {
  const std::string folder = std::filesystem::path(file).parent_path().string();
  return folder.empty() ? "." : folder;
}

// Flushes the folder's entries, so that a rename survives a power cut.
void SyncFolder(const std::string& folder, const std::string& target) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) throw FileCreateError(target, errno);
  const int synced = fsync(descriptor);
  const int error = errno;
  close(descriptor);
  if (synced != 0 && error != EINVAL && error != ENOTSUP) throw FileCreateError(target, error);
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// The file that writing target replaces, through its links, and the permissions the new
// file takes. Throws FileCreateError when that file is a folder or may not be written.
struct Replaced {
  std::string Path;
  mode_t Mode;
};
Replaced ReplacedFile(const std::string& target) {
  Replaced replaced{LinkTarget(target), 0};
  struct stat info {};
  if (stat(replaced.Path.c_str(), &info) != 0) {
    replaced.Mode = 0666 & ~CurrentUmask();
    return replaced;
  }
  if (S_ISDIR(info.st_mode)) throw FileCreateError(target, EISDIR);
  if (!S_ISREG(info.st_mode)) throw FileCreateError(target, NotRegularFileReason(target));
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
      access(replaced.Path.c_str(), W_OK) != 0)
    throw FileCreateError(target, EACCES);
  replaced.Mode = info.st_mode & 07777;
  return replaced;
}

// A temporary file with a short name in the folder of the file the target names (through
// its links), removed unless it has replaced that file. It takes the permissions of the
// file it replaces; a file without write permission is refused, as the folder would
// otherwise let it be replaced.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) : target_(target) {
    const auto [replaced, mode] = ReplacedFile(target);
    replaced_ = replaced;
    path_ = FolderOf(replaced_) + "/.rgXXXXXX";
    descriptor_ = mkostemp(path_.data(), O_CLOEXEC);
    if (descriptor_ < 0) throw FileCreateError(target_, errno);
    if (fchmod(descriptor_, mode) != 0) Fail(errno);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (descriptor_ >= 0) close(descriptor_);
    if (!committed_) unlink(path_.c_str());
  }
  const std::string& Path() const { return path_; }
  void WriteAt(std::string_view bytes, off_t at) const {
    while (!bytes.empty()) {
      const ssize_t written = pwrite(descriptor_, bytes.data(), bytes.size(), at);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) throw FileCreateError(target_, written < 0 ? errno : ENOSPC);
      bytes.remove_prefix(static_cast<std::size_t>(written));
      at += written;
    }
  }
  // Makes the content durable, renames the file over the one it replaces, then makes the
  // rename durable. Files written together are all synced before any is renamed.
  void Commit() {
    Sync();
    Replace();
    SyncFolder();
  }
  void Sync() {
    if (fsync(descriptor_) != 0) Fail(errno);
    const int closed = close(descriptor_);
    descriptor_ = -1;
    if (closed != 0) Fail(errno);
  }
  void Replace() {
    if (rename(path_.c_str(), replaced_.c_str()) != 0) Fail(errno);
    committed_ = true;
  }
  void SyncFolder() const { ::SyncFolder(FolderOf(replaced_), target_); }

 private:
  [[noreturn]] void Fail(int error) const { throw FileCreateError(target_, error); }

  std::string target_;
  std::string replaced_;
  std::string path_;
  int descriptor_ = -1;
  bool committed_ = false;
};

// Writes every line to a fresh temporary file beside the target, not yet renamed over it.
// A large list is encoded on every core, a chunk of lines each, and the chunks written in
// their order: only a chunk a core is held encoded at a time.
// Copies the bytes of the file earlier to the start of file; returns their count. A last
// line without its end is given one.
off_t CopyBytes(const std::string& earlier, const TemporaryFile& file) {
  File source(RegularFile(earlier).ReleaseAsStream());
  std::vector<char> buffer(1 << 20);
  off_t at = 0;
  char last = '\n';
  for (std::size_t read; (read = std::fread(buffer.data(), 1, buffer.size(), source.get())) > 0;) {
    file.WriteAt(std::string_view(buffer.data(), read), at);
    at += static_cast<off_t>(read);
    last = buffer[read - 1];
  }
  if (std::ferror(source.get())) throw FileOpenError(earlier, EIO);
  if (last != '\n') file.WriteAt("\r\n", at), at += 2;
  return at;
}

template <typename Lines>
std::unique_ptr<TemporaryFile> WriteTemporary(const std::string& path, const Lines& lines,
                                              const std::string& earlier = {}) {
  auto file = std::make_unique<TemporaryFile>(path);
  off_t at = earlier.empty() ? 0 : CopyBytes(earlier, *file);
  const std::size_t chunks = (lines.size() + kLinesPerChunk - 1) / kLinesPerChunk;
  const std::size_t wave = std::max<std::size_t>(1, SliceCount(chunks, 1));
  std::vector<std::string> bytes(wave);
  for (std::size_t first = 0; first < chunks; first += wave) {
    const std::size_t count = std::min(wave, chunks - first);
    ParallelParts(count, [&](std::size_t k) {
      const std::size_t begin = (first + k) * kLinesPerChunk;
      bytes[k].clear();
      bytes[k].reserve(kChunkBytes);
      Encode(path, lines, begin, std::min(lines.size(), begin + kLinesPerChunk), bytes[k]);
    });
    for (std::size_t k = 0; k < count; ++k) {
      file->WriteAt(bytes[k], at);
      at += static_cast<off_t>(bytes[k].size());
    }
  }
  return file;
}

constexpr std::size_t kBytesPerPart = 4 << 20;

// The offset of the first line that starts at or after at; the file's size if there is none.
off_t NextLineStart(int descriptor, off_t at, const std::string& path) {
  char buffer[4096];
  for (;;) {
    const ssize_t count = pread(descriptor, buffer, sizeof buffer, at);
    if (count < 0) throw FileOpenError(path, errno);
    if (count == 0) return at;
    const void* newline = std::memchr(buffer, '\n', static_cast<std::size_t>(count));
    if (newline) return at + (static_cast<const char*>(newline) - buffer) + 1;
    at += count;
  }
}

// The lines of the bytes [begin, end) of the file, begin being the start of a line.
TextList ReadPart(int descriptor, off_t begin, off_t end, const std::string& path) {
  TextList lines;
  lines.reserve_text(static_cast<std::size_t>(end - begin));
  std::string pending, scratch;
  std::vector<char> chunk(1 << 20);
  bool first = true;
  for (off_t at = begin; at < end;) {
    const ssize_t count =
        pread(descriptor, chunk.data(),
              static_cast<std::size_t>(std::min<off_t>(chunk.size(), end - at)), at);
    if (count < 0) throw FileOpenError(path, errno);
    if (count == 0) break;
    at += count;
    std::string_view data(chunk.data(), static_cast<std::size_t>(count));
    for (std::size_t newline; (newline = data.find('\n')) != std::string_view::npos;
         data.remove_prefix(newline + 1)) {
      if (pending.empty()) {
        AddLine(data.substr(0, newline), lines, scratch);
      } else {
        pending.append(data.substr(0, newline));
        AddLine(pending, lines, scratch);
        pending.clear();
      }
    }
    pending.append(data);
    if (pending.size() > TextList::kMaxItem + 1) throw TextListFull(true);
    if (first) {
      // The first chunk tells how long a line is, and so how many the part holds.
      first = false;
      const std::size_t perLine = lines.empty() ? count : count / lines.size();
      lines.reserve_more(static_cast<std::size_t>(end - begin) / std::max<std::size_t>(perLine, 1) *
                         11 / 10);
    }
  }
  if (!pending.empty()) AddLine(pending, lines, scratch);
  return lines;
}

// Reads the file; a line or a count of lines that no list can hold is the file's error.
TextList ReadAllLines(const std::string& path) {
  const RegularFile file(path);
  const int descriptor = file.Descriptor();
  const off_t size = file.Size();
  if (static_cast<unsigned long long>(size) >= UINT32_MAX) throw FileOpenError(path, EFBIG);

  // A large file is read in parts, one per core, each starting at the start of a line.
  const std::size_t parts = SliceCount(static_cast<std::size_t>(size), kBytesPerPart);
  std::vector<off_t> bounds = {0};
  for (std::size_t k = 1; k < parts; ++k)
    bounds.push_back(NextLineStart(descriptor, size * static_cast<off_t>(k) / parts, path));
  bounds.push_back(size);

  std::vector<TextList> pieces(parts);
  ParallelParts(parts, [&](std::size_t k) {
    pieces[k] = ReadPart(descriptor, bounds[k], std::max(bounds[k], bounds[k + 1]), path);
  });
  std::size_t items = 0;
  for (const TextList& piece : pieces) items += piece.size();
  TextList lines = std::move(pieces.front());
  lines.reserve_more(items - lines.size());
  for (std::size_t k = 1; k < parts; ++k) lines.splice(std::move(pieces[k]));
  return lines;
}

}  // namespace

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

TextList ReadLines(const std::string& path) {
  try {
    return ReadAllLines(path);
  } catch (const TextListFull& full) {
    throw DataFileError(
        "Le fichier \"" + path + "\" n'est pas un fichier de données valide : " +
        (full.ItemTooLong() ? "ligne trop longue (32 Mio au plus)" : "trop de lignes"));
  }
}

void WriteLines(const std::string& path, const TextList& lines) {
  WriteTemporary(path, lines)->Commit();
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  WriteTemporary(path, lines)->Commit();
}

void WriteLinesAfter(const std::string& path, const std::string& earlier, const TextList& lines) {
  WriteTemporary(path, lines, earlier)->Commit();
}

namespace {

template <typename Files>
void WriteAllTogether(const Files& files) {
  std::vector<std::unique_ptr<TemporaryFile>> written;
  for (const auto& file : files) written.push_back(WriteTemporary(file.Path, file.Lines));
  for (auto& file : written) file->Sync();
  for (auto& file : written) file->Replace();
  for (auto& file : written) file->SyncFolder();
}

}  // namespace

void WriteFilesTogether(const std::vector<FileLines>& files) { WriteAllTogether(files); }

void WriteFilesTogether(const std::vector<FileMadeLines>& files) { WriteAllTogether(files); }

void ReplaceFileWith(const std::string& path,
                     const std::function<void(const std::string& temporary)>& write) {
  TemporaryFile file(path);
  try {
    write(file.Path());
  } catch (const RegressionsError& error) {
    // The writer names the file it was given; the user knows the target.
    std::string message = error.what();
    const std::string temporary = "\"" + file.Path() + "\"";
    if (const std::size_t at = message.find(temporary); at != std::string::npos)
      message.replace(at, temporary.size(), "\"" + path + "\"");
    throw RegressionsError(message);
  }
  file.Commit();
}

void CheckReplaceable(const std::string& path) { ReplacedFile(path); }
