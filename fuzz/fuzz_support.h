#pragma once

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
