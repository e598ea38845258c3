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
#include <future>
#include <memory>

#include "data/cp1252.h"
#include "data/errors.h"
#include "data/parallel.h"
#include "data/regular_file.h"
#include "data/transaction.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Cuts the bytes of a file, given a block at a time, into its lines: each goes to line without
// its line end (LF or CR LF), in UTF-8 (the file is Windows-1252). A line longer than a list
// item holds refuses the file.
class LineSplitter {
 public:
  explicit LineSplitter(const std::string& path) : path_(path) {}

  template <class Line>
  void Add(std::string_view data, Line& line) {
    for (std::size_t newline; (newline = data.find('\n')) != std::string_view::npos;
         data.remove_prefix(newline + 1)) {
      if (pending_.empty()) {
        Give(data.substr(0, newline), line);
      } else {
        pending_.append(data.substr(0, newline));
        Give(pending_, line);
        pending_.clear();
      }
    }
    pending_.append(data);
    if (pending_.size() > TextList::kMaxItem + 1) RefuseLongLine(path_);
  }
  // The last line, when the file does not end with a line end.
  template <class Line>
  void Finish(Line& line) {
    if (!pending_.empty()) Give(pending_, line);
  }

 private:
  template <class Line>
  void Give(std::string_view raw, Line& line) {
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (raw.size() > TextList::kMaxItem) RefuseLongLine(path_);
    if (IsAscii(raw)) return line(raw);
    scratch_.clear();
    AppendCp1252AsUtf8(raw, scratch_);
    line(std::string_view(scratch_));
  }

  const std::string& path_;
  std::string pending_, scratch_;
};

constexpr std::size_t kLinesPerChunk = 1 << 12;
constexpr std::size_t kChunkBytes = 1 << 18;
// The disk is set writing what is written as much at a time.
constexpr off_t kWritebackBytes = 4 << 20;

[[noreturn]] void RefuseCharacter(const std::string& path, const std::string& refused) {
  throw FileCreateError(path,
                        "Le caractère « " + refused + " » ne peut pas être écrit en Windows-1252");
}

// Appends the lines [begin, end) with their line ends to bytes. A character Windows-1252
// cannot hold refuses the file.
template <typename Lines>
void Encode(const std::string& path, const Lines& lines, std::size_t begin, std::size_t end,
            std::string& bytes) {
  for (std::size_t i = begin; i < end; ++i) {
    if (auto refused = AppendUtf8AsCp1252(lines[i], bytes)) RefuseCharacter(path, *refused);
    bytes += "\r\n";
  }
}

// Lines made are made straight into the bytes; only a line that is not ASCII, where the two
// encodings differ, is taken aside and converted.
void Encode(const std::string& path, const MadeLines& lines, std::size_t begin, std::size_t end,
            std::string& bytes) {
  std::string scratch;
  for (std::size_t i = begin; i < end; ++i) {
    const std::size_t at = bytes.size();
    lines.Make(i, bytes);
    if (!IsAscii(std::string_view(bytes).substr(at))) {
      scratch.assign(bytes, at);
      bytes.resize(at);
      if (auto refused = AppendUtf8AsCp1252(scratch, bytes)) RefuseCharacter(path, *refused);
    }
    bytes += "\r\n";
  }
}

// Writes every line from at on and returns where they end. A large list is encoded on every
// core, a chunk of lines each, and the chunks written in their order while the next are
// encoded; the disk is set writing them as they are written, so that syncing the file at the
// commit has little left to wait for.
template <typename Lines>
off_t WriteLinesAt(const std::string& path, const NewFile& file, off_t at, const Lines& lines) {
  const std::size_t chunks = (lines.size() + kLinesPerChunk - 1) / kLinesPerChunk;
  off_t writtenBack = at;
  MakeInOrder(
      chunks,
      [&](std::size_t k, std::string& bytes) {
        const std::size_t begin = k * kLinesPerChunk;
        bytes.reserve(kChunkBytes);
        Encode(path, lines, begin, std::min(lines.size(), begin + kLinesPerChunk), bytes);
      },
      [&](std::string_view bytes) {
        file.WriteAt(bytes, at);
        at += static_cast<off_t>(bytes.size());
        if (at - writtenBack >= kWritebackBytes)
          file.StartWriteback(writtenBack, at - writtenBack), writtenBack = at;
      });
  return at;
}

// Copies the bytes of source to the start of file, in the kernel, a piece at a time, the disk
// set writing each as soon as it is copied; returns where the copy ended: at the end of
// source, sooner when it is shorter than it was or when stop is set.
constexpr off_t kCopyPieceBytes = 16 << 20;
off_t CopyBytes(const NewFile& file, const RegularFile& source, const std::string& earlier,
                const std::atomic<bool>& stop) {
  off_t at = 0;
  while (at < source.Size() && !stop) {
    const off_t count = std::min(kCopyPieceBytes, source.Size() - at);
    const off_t end = file.CopyFrom(source.Descriptor(), at, count, earlier);
    file.StartWriteback(at, end - at);
    if (end < at + count) return end;
    at = end;
  }
  return at;
}

// Writes the lines after the bytes of source, which copied copies into file meanwhile; a last
// line without its end is given one.
template <typename Lines>
TFileSpan WriteAfterCopy(const std::string& path, const NewFile& file,
                         const std::shared_ptr<const RegularFile>& written,
                         const RegularFile& source, const std::string& earlier,
                         std::future<off_t>& copied, const Lines& lines) {
  const off_t size = source.Size();
  char last = '\n';
  if (size > 0 && pread(source.Descriptor(), &last, 1, size - 1) != 1)
    throw FileOpenError(earlier, errno);
  off_t at = size;
  if (last != '\n') file.WriteAt("\r\n", at), at += 2;
  const off_t end = WriteLinesAt(path, file, at, lines);
  // A file shorter than it was a moment ago changed under the family's lock.
  if (copied.get() != size) throw FileOpenError(earlier, EIO);
  return {path, at, end, written};
}

// Writes the bytes of the file earlier, then the lines, to a fresh temporary file beside the
// target, not yet renamed over it. The kernel copies the earlier bytes while the lines are
// written after them.
template <typename Lines>
TFileSpan WriteTemporary(FileTransaction& transaction, const std::string& path, const Lines& lines,
                         const std::string& earlier = {}) {
  const NewFile& file = transaction.Add(path);
  const auto written = std::make_shared<const RegularFile>(file.Path(), path);
  if (earlier.empty()) return {path, 0, WriteLinesAt(path, file, 0, lines), written};
  const RegularFile source(earlier);
  const std::atomic<bool> stop{false};
  std::future<off_t> copied =
      std::async(std::launch::async, [&] { return CopyBytes(file, source, earlier, stop); });
  return WriteAfterCopy(path, file, written, source, earlier, copied, lines);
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
  LineSplitter splitter(path);
  const auto add = [&lines](std::string_view line) { lines.push_back(line); };
  std::vector<char> chunk(1 << 20);
  bool first = true;
  for (off_t at = begin; at < end;) {
    const ssize_t count =
        pread(descriptor, chunk.data(),
              static_cast<std::size_t>(std::min<off_t>(chunk.size(), end - at)), at);
    if (count < 0) throw FileOpenError(path, errno);
    if (count == 0) break;
    at += count;
    splitter.Add(std::string_view(chunk.data(), static_cast<std::size_t>(count)), add);
    if (first) {
      // The first chunk tells how long a line is, and so how many the part holds.
      first = false;
      const std::size_t perLine = lines.empty() ? count : count / lines.size();
      lines.reserve_more(static_cast<std::size_t>(end - begin) / std::max<std::size_t>(perLine, 1) *
                         11 / 10);
    }
  }
  splitter.Finish(add);
  return lines;
}

// Reads the bytes [begin, end) of the file, begin being the start of a line.
TextList ReadAllLines(const RegularFile& file, off_t begin, off_t end, const std::string& path) {
  const int descriptor = file.Descriptor();
  const off_t size = end - begin;
  if (static_cast<unsigned long long>(size) >= UINT32_MAX) throw FileOpenError(path, EFBIG);

  // A large file is read in parts, one per core, each starting at the start of a line.
  const std::size_t parts = SliceCount(static_cast<std::size_t>(size), kBytesPerPart);
  std::vector<off_t> bounds = {begin};
  for (std::size_t k = 1; k < parts; ++k)
    bounds.push_back(NextLineStart(descriptor, begin + size * static_cast<off_t>(k) / parts, path));
  bounds.push_back(end);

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
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return S_ISREG(info.st_mode);
  // Only a name that leads nowhere is a missing file; any other fault is the file's error.
  if (errno == ENOENT || errno == ENOTDIR) return false;
  throw FileOpenError(path, errno);
}

namespace {

// A line or a count of lines that no list can hold is the file's error.
TextList ReadLinesOf(const RegularFile& file, off_t begin, off_t end, const std::string& path) {
  try {
    return ReadAllLines(file, begin, end, path);
  } catch (const TextListFull& full) {
    throw DataFileError("Le fichier \"" + path + "\" n'est pas un fichier de données valide : " +
                        (full.ItemTooLong() ? kLongLine : "trop de lignes"));
  }
}

}  // namespace

TextList ReadLines(const std::string& path) {
  const RegularFile file(path);
  return ReadLinesOf(file, 0, file.Size(), path);
}

TextList ReadLines(const TFileSpan& span) {
  if (span.File) return ReadLinesOf(*span.File, span.Begin, span.End, span.Path);
  const RegularFile file(span.Path);
  return ReadLinesOf(file, span.Begin, span.End, span.Path);
}

namespace {

template <typename Lines>
void WriteOne(const std::string& path, const Lines& lines) {
  FileTransaction transaction;
  WriteTemporary(transaction, path, lines);
  transaction.Commit();
}

}  // namespace

void ForEachLine(const std::string& path, const std::function<void(std::string_view line)>& line) {
  const RegularFile file(path);
  std::vector<char> chunk(1 << 20);
  LineSplitter splitter(path);
  for (;;) {
    const ssize_t count = read(file.Descriptor(), chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw FileOpenError(path, errno);
    if (count == 0) break;
    splitter.Add(std::string_view(chunk.data(), static_cast<std::size_t>(count)), line);
  }
  splitter.Finish(line);
}

void RefuseLongLine(const std::string& path) {
  throw DataFileError("Le fichier \"" + path +
                      "\" n'est pas un fichier de données valide : " + kLongLine);
}

void WriteLines(const std::string& path, const TextList& lines) { WriteOne(path, lines); }

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  WriteOne(path, lines);
}

TFileSpan AddLines(FileTransaction& transaction, const std::string& path, const TextList& lines) {
  return WriteTemporary(transaction, path, lines);
}

TFileSpan AddLines(FileTransaction& transaction, const std::string& path,
                   const std::vector<std::string>& lines) {
  return WriteTemporary(transaction, path, lines);
}

namespace {

template <typename Lines>
TFileSpan AddInPlace(FileTransaction& transaction, const std::string& path, const Lines& lines) {
  const NewFile& file = transaction.AddInPlace(path);
  const auto written = std::make_shared<const RegularFile>(path);
  off_t at = file.AppendedFrom();
  char last = '\n';
  if (at > 0 && pread(written->Descriptor(), &last, 1, at - 1) != 1)
    throw FileOpenError(path, errno);
  if (last != '\n') file.WriteAt("\r\n", at), at += 2;
  return {path, at, WriteLinesAt(path, file, at, lines), written};
}

}  // namespace

TFileSpan AddLines(FileTransaction& transaction, const std::string& path, const MadeLines& lines) {
  return WriteTemporary(transaction, path, lines);
}

TFileSpan AddLinesAfter(FileTransaction& transaction, const std::string& path,
                        const std::string& earlier, const MadeLines& lines) {
  return WriteTemporary(transaction, path, lines, earlier);
}

StartedCopy::StartedCopy(const std::string& path, const std::string& earlier)
    : path_(path), earlier_(earlier) {
  try {
    file_ = std::make_unique<NewFile>(path);
    source_ = std::make_unique<const RegularFile>(earlier);
    copied_ = std::async(std::launch::async, [this, file = file_.get()] {
      return CopyBytes(*file, *source_, earlier_, stop_);
    });
  } catch (const std::exception&) {
    // AddLinesAfter copies again, and tells the fault where it meets it.
    source_.reset();
    file_.reset();
  }
}

StartedCopy::~StartedCopy() { Stop(); }

void StartedCopy::Stop() {
  stop_ = true;
  if (copied_.valid()) copied_.wait();
}

TFileSpan AddLinesAfter(FileTransaction& transaction, StartedCopy& copy, const MadeLines& lines) {
  if (!copy.copied_.valid()) return AddLinesAfter(transaction, copy.path_, copy.earlier_, lines);
  try {
    const NewFile& file = transaction.Add(std::move(copy.file_));
    const auto written = std::make_shared<const RegularFile>(file.Path(), copy.path_);
    return WriteAfterCopy(copy.path_, file, written, *copy.source_, copy.earlier_, copy.copied_,
                          lines);
  } catch (...) {
    // The transaction that holds the file goes with the fault: the copy into it stops first.
    copy.Stop();
    throw;
  }
}

TFileSpan AddLinesInPlace(FileTransaction& transaction, const std::string& path,
                          const MadeLines& lines) {
  return AddInPlace(transaction, path, lines);
}

namespace {

// The files are written at once, the pool making the lines of all of them; a fault is that
// of the first file that met one.
template <typename Files>
void WriteAllTogether(const Files& files, const std::vector<std::string>& removed = {}) {
  FileTransaction transaction;
  std::vector<const NewFile*> targets;
  for (const auto& file : files) targets.push_back(&transaction.Add(file.Path));
  for (const std::string& path : removed) transaction.Remove(path);
  const auto write = [&](std::size_t k) {
    WriteLinesAt(files[k].Path, *targets[k], 0, files[k].Lines);
  };
  std::vector<std::future<void>> others;
  for (std::size_t k = 1; k < files.size(); ++k)
    others.push_back(std::async(std::launch::async, write, k));
  if (!files.empty()) write(0);
  for (std::future<void>& other : others) other.get();
  transaction.Commit();
}

}  // namespace

void WriteFilesTogether(const std::vector<FileLines>& files,
                        const std::vector<std::string>& removed) {
  WriteAllTogether(files, removed);
}

void WriteFilesTogether(const std::vector<FileMadeLines>& files,
                        const std::vector<std::string>& removed) {
  WriteAllTogether(files, removed);
}

void ReplaceFileWith(const std::string& path,
                     const std::function<void(const std::string& temporary)>& write) {
  FileTransaction transaction;
  const NewFile& file = transaction.Add(path);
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
  transaction.Commit();
}
