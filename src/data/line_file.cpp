#include "data/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "data/cp1252.h"
#include "data/errors.h"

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

}  // namespace

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

TextList ReadLines(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) throw FileOpenError(path, errno);
  struct stat info {};
  if (fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode))
    throw FileOpenError(path, EISDIR);
  if (static_cast<unsigned long long>(info.st_size) >= UINT32_MAX) throw FileOpenError(path, EFBIG);

  TextList lines;
  std::string pending, scratch;
  std::vector<char> chunk(1 << 16);
  std::size_t count = 0;
  bool first = true;
  while ((count = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) {
    std::string_view data(chunk.data(), count);
    std::size_t newline = 0;
    while ((newline = data.find('\n')) != std::string_view::npos) {
      if (pending.empty()) {
        AddLine(data.substr(0, newline), lines, scratch);
      } else {
        pending.append(data.substr(0, newline));
        AddLine(pending, lines, scratch);
        pending.clear();
      }
      data.remove_prefix(newline + 1);
    }
    pending.append(data);
    if (first) {
      // The first chunk tells how long a line is, and so how many the file holds.
      first = false;
      const std::size_t perLine = lines.empty() ? count : count / lines.size();
      lines.reserve_more(info.st_size / std::max<std::size_t>(perLine, 1) * 11 / 10);
    }
  }
  if (std::ferror(file.get())) throw FileOpenError(path, errno);
  if (!pending.empty()) AddLine(pending, lines, scratch);
  return lines;
}

void WriteLines(const std::string& path, const TextList& lines) { WriteAll(path, lines); }

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  WriteAll(path, lines);
}
