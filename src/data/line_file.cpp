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
#include <thread>

#include "data/cp1252.h"
#include "data/errors.h"
#include "data/parallel.h"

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

// Writes every line to a fresh temporary file beside the target and renames it over the target.
template <typename Lines>
void WriteAll(const std::string& path, const Lines& lines) {
  std::string encoded;
  std::string temporary = path + ".tmpXXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) throw FileCreateError(path, errno);
  File file(fdopen(descriptor, "wb"));
  auto fail = [&](auto&&... reason) {
    file.reset();
    std::remove(temporary.c_str());
    throw FileCreateError(path, reason...);
  };
  if (!file) fail(errno);
  for (const auto& line : lines) {
    encoded.clear();
    if (auto refused = AppendUtf8AsCp1252(line, encoded))
      fail(std::string("Le caractère « " + *refused + " » ne peut pas être écrit en Windows-1252"));
    encoded += "\r\n";
    if (std::fwrite(encoded.data(), 1, encoded.size(), file.get()) != encoded.size()) fail(errno);
  }
  if (std::fflush(file.get()) != 0) fail(errno);
  // mkstemp creates the file readable by its owner only; give it the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fileno(file.get()), 0666 & ~mask);
  file.reset();
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    std::remove(temporary.c_str());
    throw FileCreateError(path, error);
  }
}

constexpr off_t kBytesPerPart = 4 << 20;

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

}  // namespace

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

TextList ReadLines(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) throw FileOpenError(path, errno);
  const int descriptor = fileno(file.get());
  struct stat info {};
  if (fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode)) throw FileOpenError(path, EISDIR);
  if (static_cast<unsigned long long>(info.st_size) >= UINT32_MAX) throw FileOpenError(path, EFBIG);

  // A large file is read in parts, one per core, each starting at the start of a line.
  const off_t size = info.st_size;
  const std::size_t parts = static_cast<std::size_t>(std::clamp<off_t>(
      size / kBytesPerPart, 1, std::max(1u, std::thread::hardware_concurrency())));
  std::vector<off_t> bounds = {0};
  for (std::size_t k = 1; k < parts; ++k)
    bounds.push_back(NextLineStart(descriptor, size * static_cast<off_t>(k) / parts, path));
  bounds.push_back(size);

  std::vector<TextList> pieces(parts);
  ParallelSlices(parts, 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k)
      pieces[k] = ReadPart(descriptor, bounds[k], std::max(bounds[k], bounds[k + 1]), path);
  });
  std::size_t items = 0;
  for (const TextList& piece : pieces) items += piece.size();
  TextList lines = std::move(pieces.front());
  lines.reserve_more(items - lines.size());
  for (std::size_t k = 1; k < parts; ++k) lines.splice(std::move(pieces[k]));
  return lines;
}

void WriteLines(const std::string& path, const TextList& lines) { WriteAll(path, lines); }

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  WriteAll(path, lines);
}
