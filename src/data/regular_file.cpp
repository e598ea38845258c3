/*
 * Opens a path read-only, keeps the descriptor only when fstat shows a regular file, then serves
 * positioned reads from it or hands it to a stdio stream. The type is tested on the open
 * descriptor, not on the path, so the file judged is the file read. The size is taken once, at the
 * open.
 */
#include "data/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "data/errors.h"

namespace {

// A call that a signal interrupted is made again.
template <typename Call>
int Retried(Call call) {
  int result;
  while ((result = call()) < 0 && errno == EINTR) {
  }
  return result;
}

}  // namespace

RegularFile::RegularFile(const std::string& path) : RegularFile(path, path) {}

RegularFile::RegularFile(const std::string& path, const std::string& shownAs) : shownAs_(shownAs) {
  descriptor_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor_ < 0) throw FileOpenError(shownAs, errno);
  struct stat info {};
  if (fstat(descriptor_, &info) != 0) {
    // The destructor does not run for a constructor that throws, so each refusal closes the
    // descriptor itself, saving errno first because close may change it.
    const int error = errno;
    close(descriptor_);
    throw FileOpenError(shownAs, error);
  }
  if (!S_ISREG(info.st_mode)) {
    close(descriptor_);
    if (S_ISDIR(info.st_mode)) throw FileOpenError(shownAs, EISDIR);
    throw FileOpenError(shownAs, NotRegularFileReason(path));
  }
  // Reads of a regular file never block; the flag only served the open.
  const int flags = Retried([&] { return fcntl(descriptor_, F_GETFL); });
  if (flags < 0 || Retried([&] { return fcntl(descriptor_, F_SETFL, flags & ~O_NONBLOCK); }) < 0) {
    const int error = errno;
    close(descriptor_);
    throw FileOpenError(shownAs, error);
  }
  size_ = info.st_size;
}

std::size_t RegularFile::ReadAt(char* buffer, std::size_t count, off_t at) const {
  std::size_t done = 0;
  while (done < count) {
    // pread may return less than asked, so the loop goes on from at + done; zero means the end of
    // the file, and the short count is returned without an error.
    const ssize_t read = pread(descriptor_, buffer + done, count - done, at + off_t(done));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) throw FileOpenError(shownAs_, errno);
    if (read == 0) break;
    done += static_cast<std::size_t>(read);
  }
  return done;
}

RegularFile::~RegularFile() {
  if (descriptor_ >= 0) close(descriptor_);
}

std::FILE* RegularFile::ReleaseAsStream() {
  std::FILE* stream = fdopen(descriptor_, "rb");
  if (stream == nullptr) throw std::bad_alloc();
  // From here the stream owns the descriptor, and -1 keeps the destructor from closing it a second
  // time. When fdopen fails, the descriptor is still set and the destructor closes it.
  descriptor_ = -1;
  return stream;
}

void CheckRegularFile(const std::string& path) { RegularFile file(path); }
