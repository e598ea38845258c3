#include "data/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>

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

void AddLine(std::string_view raw, TextList& lines, std::string& scratch) {
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  if (IsAscii(raw)) return lines.push_back(raw);
  scratch.clear();
  AppendCp1252AsUtf8(raw, scratch);
  lines.push_back(scratch);
}

constexpr std::size_t kLinesPerChunk = 1 << 12;
constexpr std::size_t kChunkBytes = 1 << 18;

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
// encoded; the disk is set writing each chunk at once, so that syncing the file at the commit
// has little left to wait for.
template <typename Lines>
off_t WriteLinesAt(const std::string& path, const NewFile& file, off_t at, const Lines& lines) {
  const std::size_t chunks = (lines.size() + kLinesPerChunk - 1) / kLinesPerChunk;
  MakeInOrder(
      chunks,
      [&](std::size_t k, std::string& bytes) {
        const std::size_t begin = k * kLinesPerChunk;
        bytes.reserve(kChunkBytes);
        Encode(path, lines, begin, std::min(lines.size(), begin + kLinesPerChunk), bytes);
      },
      [&](std::string_view bytes) {
        file.WriteAt(bytes, at);
        file.StartWriteback(at, static_cast<off_t>(bytes.size()));
        at += static_cast<off_t>(bytes.size());
      });
  return at;
}

// The made lines of a transaction's files streamed to them, every file at once: blocks of lines
// are made on every core while the blocks before them are written, each file's in order, by
// whichever thread made the block the file waits for; the threads that make blocks start the
// writeback of what is written. A block a core and as many again are held for each file. A
// block that is ASCII throughout, as numbers are, is written as made; another is made again
// line by line and converted. The error is that of the first block, in the order of the files
// and of their lines, that could not be made or written: every block before it is written.
class LineStreams {
 public:
  struct File {
    const std::string& Path;
    const NewFile& Target;
    const MadeLines& Lines;
  };

  explicit LineStreams(const std::vector<File>& files) {
    std::size_t blocks = 0;
    for (const File& file : files) {
      Stream& stream = streams_.emplace_back(file);
      stream.Blocks = (file.Lines.size() + kLinesPerBlock - 1) / kLinesPerBlock;
      blocks += stream.Blocks;
    }
    parts_ = SliceCount(blocks, 1);
    for (Stream& stream : streams_) stream.Slots.resize(2 * parts_);
    failedFile_ = streams_.size();
  }

  void Write() {
    ParallelParts(parts_, [this](std::size_t) { Serve(); });
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  static constexpr std::size_t kLinesPerBlock = 1 << 12;
  // Writeback is started for as much at a time.
  static constexpr off_t kWritebackBytes = 4 << 20;

  // A line of cache each: the threads that make blocks side by side grow their strings apart.
  struct alignas(64) Slot {
    std::string Bytes;
    bool Made = false;
  };

  struct Stream {
    explicit Stream(const File& file) : Of(file) {}
    const File Of;
    std::size_t Blocks = 0;
    std::vector<Slot> Slots;
    std::size_t Next = 0;     // the next block to make
    std::size_t Written = 0;  // the blocks written
    off_t At = 0;             // where the next block goes
    off_t WrittenBack = 0;    // the bytes whose writeback is started
    bool Writing = false;     // a thread writes the blocks made
    Slot& SlotOf(std::size_t block) { return Slots[block % Slots.size()]; }
  };

  // The blocks of stream k to make and write: none after the first that failed.
  std::size_t Limit(std::size_t k) const {
    return k < failedFile_ ? streams_[k].Blocks : k == failedFile_ ? failedBlock_ : 0;
  }

  void Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      std::size_t k = 0;
      bool taken = false, writeback = false;
      room_.wait(lock, [&] { return (taken = Take(k, writeback)) || Done(); });
      if (!taken) return;
      Stream& stream = streams_[k];
      if (writeback) {
        const off_t from = stream.WrittenBack, to = stream.At;
        stream.WrittenBack = to;
        lock.unlock();
        stream.Of.Target.StartWriteback(from, to - from);
        lock.lock();
        continue;
      }
      const std::size_t block = stream.Next++;
      Slot& slot = stream.SlotOf(block);
      lock.unlock();
      try {
        Make(stream.Of, block, slot.Bytes);
      } catch (...) {
        lock.lock();
        Fail(k, block, std::current_exception());
        continue;
      }
      lock.lock();
      slot.Made = true;
      if (!stream.Writing) WriteMade(k, lock);
    }
  }

  // The work to take, the lock held: the writeback of a stream that has written enough since,
  // else the next block of the first stream that has room for one; k is set to the stream.
  bool Take(std::size_t& k, bool& writeback) const {
    for (k = 0; k < streams_.size(); ++k) {
      const Stream& stream = streams_[k];
      if (stream.At - stream.WrittenBack >= kWritebackBytes) {
        writeback = true;
        return true;
      }
    }
    for (k = 0; k < streams_.size(); ++k) {
      const Stream& stream = streams_[k];
      if (stream.Next < Limit(k) && stream.Next < stream.Written + stream.Slots.size()) return true;
    }
    return false;
  }

  // No block is left to make.
  bool Done() const {
    for (std::size_t k = 0; k < streams_.size(); ++k)
      if (streams_[k].Next < Limit(k)) return false;
    return true;
  }

  static void Make(const File& file, std::size_t block, std::string& bytes) {
    const std::size_t begin = block * kLinesPerBlock;
    const std::size_t end = std::min(file.Lines.size(), begin + kLinesPerBlock);
    bytes.clear();
    for (std::size_t i = begin; i < end; ++i) {
      file.Lines.Make(i, bytes);
      bytes += "\r\n";
    }
    if (IsAscii(bytes)) return;
    bytes.clear();
    Encode(file.Path, file.Lines, begin, end, bytes);
  }

  // Writes the blocks of stream k made that follow those written, the lock released while a
  // block is written, until the next one is not made yet.
  void WriteMade(std::size_t k, std::unique_lock<std::mutex>& lock) {
    Stream& stream = streams_[k];
    stream.Writing = true;
    while (stream.Written < Limit(k) && stream.SlotOf(stream.Written).Made) {
      Slot& slot = stream.SlotOf(stream.Written);
      lock.unlock();
      try {
        stream.Of.Target.WriteAt(slot.Bytes, stream.At);
      } catch (...) {
        lock.lock();
        Fail(k, stream.Written, std::current_exception());
        break;
      }
      lock.lock();
      stream.At += static_cast<off_t>(slot.Bytes.size());
      slot.Made = false;
      ++stream.Written;
      room_.notify_all();
    }
    stream.Writing = false;
  }

  void Fail(std::size_t k, std::size_t block, std::exception_ptr error) {
    if (k < failedFile_ || (k == failedFile_ && block < failedBlock_)) {
      failedFile_ = k;
      failedBlock_ = block;
      failure_ = std::move(error);
    }
    room_.notify_all();
  }

  std::deque<Stream> streams_;
  std::size_t parts_ = 1;
  std::mutex mutex_;
  std::condition_variable room_;
  std::size_t failedFile_ = 0;  // where the first failure is; the count of streams while none
  std::size_t failedBlock_ = 0;
  std::exception_ptr failure_;
};

// Writes the bytes of the file earlier, then the lines, to a fresh temporary file beside the
// target, not yet renamed over it. The kernel copies the earlier bytes while the lines are
// written after them; a last line without its end is given one.
template <typename Lines>
TFileSpan WriteTemporary(FileTransaction& transaction, const std::string& path, const Lines& lines,
                         const std::string& earlier = {}) {
  const NewFile& file = transaction.Add(path);
  const auto written = std::make_shared<const RegularFile>(file.Path(), path);
  if (earlier.empty()) return {path, 0, WriteLinesAt(path, file, 0, lines), written};
  const RegularFile source(earlier);
  const off_t size = source.Size();
  char last = '\n';
  if (size > 0 && pread(source.Descriptor(), &last, 1, size - 1) != 1)
    throw FileOpenError(earlier, errno);
  off_t at = size;
  if (last != '\n') file.WriteAt("\r\n", at), at += 2;
  std::future<off_t> copied = std::async(std::launch::async, [&] {
    const off_t count = file.CopyFrom(source.Descriptor(), size, earlier);
    file.StartWriteback(0, count);
    return count;
  });
  const off_t end = WriteLinesAt(path, file, at, lines);
  // A file shorter than it was a moment ago changed under the family's lock.
  if (copied.get() != size) throw FileOpenError(earlier, EIO);
  return {path, at, end, written};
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

namespace {

template <typename Lines>
void WriteOne(const std::string& path, const Lines& lines, const std::string& earlier = {}) {
  FileTransaction transaction;
  WriteTemporary(transaction, path, lines, earlier);
  transaction.Commit();
}

}  // namespace

void ForEachLine(const std::string& path, const std::function<void(std::string_view line)>& line) {
  const RegularFile file(path);
  std::vector<char> chunk(1 << 20);
  std::string pending, scratch;
  const auto give = [&](std::string_view raw) {
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (IsAscii(raw)) return line(raw);
    scratch.clear();
    AppendCp1252AsUtf8(raw, scratch);
    line(scratch);
  };
  for (;;) {
    const ssize_t count = read(file.Descriptor(), chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw FileOpenError(path, errno);
    if (count == 0) break;
    std::string_view data(chunk.data(), static_cast<std::size_t>(count));
    for (std::size_t newline; (newline = data.find('\n')) != std::string_view::npos;
         data.remove_prefix(newline + 1)) {
      if (pending.empty()) {
        give(data.substr(0, newline));
      } else {
        pending.append(data.substr(0, newline));
        give(pending);
        pending.clear();
      }
    }
    pending.append(data);
    if (pending.size() > TextList::kMaxItem + 1)
      throw DataFileError("Le fichier \"" + path +
                          "\" n'est pas un fichier de données valide : ligne trop longue (32 Mio "
                          "au plus)");
  }
  if (!pending.empty()) give(pending);
}

void WriteLines(const std::string& path, const TextList& lines) { WriteOne(path, lines); }

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  WriteOne(path, lines);
}

void WriteLinesAfter(const std::string& path, const std::string& earlier, const TextList& lines) {
  WriteOne(path, lines, earlier);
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
                        const std::string& earlier, const TextList& lines) {
  return WriteTemporary(transaction, path, lines, earlier);
}

TFileSpan AddLinesAfter(FileTransaction& transaction, const std::string& path,
                        const std::string& earlier, const MadeLines& lines) {
  return WriteTemporary(transaction, path, lines, earlier);
}

TFileSpan AddLinesInPlace(FileTransaction& transaction, const std::string& path,
                          const TextList& lines) {
  return AddInPlace(transaction, path, lines);
}

TFileSpan AddLinesInPlace(FileTransaction& transaction, const std::string& path,
                          const MadeLines& lines) {
  return AddInPlace(transaction, path, lines);
}

namespace {

template <typename Files>
void WriteAllTogether(const Files& files, const std::vector<std::string>& removed = {}) {
  FileTransaction transaction;
  for (const auto& file : files) WriteTemporary(transaction, file.Path, file.Lines);
  for (const std::string& path : removed) transaction.Remove(path);
  transaction.Commit();
}

}  // namespace

void WriteFilesTogether(const std::vector<FileLines>& files,
                        const std::vector<std::string>& removed) {
  WriteAllTogether(files, removed);
}

void WriteFilesTogether(const std::vector<FileMadeLines>& files) {
  FileTransaction transaction;
  std::vector<LineStreams::File> streamed;
  for (const FileMadeLines& file : files)
    streamed.push_back({file.Path, transaction.Add(file.Path), file.Lines});
  LineStreams(streamed).Write();
  transaction.Commit();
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
