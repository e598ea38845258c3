#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

// What every fuzz target shares: a scratch folder of its own, the bytes of a file, and a check
// that stops the run with the property that failed.

// A file of the target's own scratch folder, made at the first call. libFuzzer reads its corpus
// folders from the current folder, which stays as it is.
inline std::string InScratch(const std::string& name) {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string path = std::string(base && *base ? base : "/tmp") + "/regressions-fuzz-XXXXXX";
    if (!mkdtemp(path.data())) {
      std::perror("regressions fuzz: scratch folder");
      std::abort();
    }
    return path + "/";
  }();
  return folder + name;
}

// The scratch folder made the current one while it lives: a command that takes names of the
// current folder only runs there. The folder libFuzzer started in is given back after.
class InScratchFolder {
 public:
  InScratchFolder() : previous_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (previous_ < 0 || chdir(InScratch("").c_str()) != 0) std::abort();
  }
  InScratchFolder(const InScratchFolder&) = delete;
  InScratchFolder& operator=(const InScratchFolder&) = delete;
  ~InScratchFolder() {
    if (fchdir(previous_) != 0) std::abort();
    close(previous_);
  }

 private:
  int previous_;
};

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

// The first byte of an input chooses among the variants of a target; the rest is the text.
struct Input {
  unsigned char Choice;
  std::string_view Text;
};

inline Input Split(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {0, {}};
  return {data[0], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
}
