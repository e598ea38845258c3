/*
 * Gives file tests a scratch folder and helpers that read or write a whole file as bytes. While a
 * TempFolder lives, the relative paths given to the helpers fall inside it.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// A fresh folder for one test, made the current directory while the test runs.
class TempFolder {
 public:
  TempFolder() : previous_(std::filesystem::current_path()) {
    std::random_device random;
    path_ =
        std::filesystem::temp_directory_path() / ("regressions-test-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~TempFolder() {
    // Leaves the folder before deleting it, so the process does not stay in a removed directory.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    // With an error code, a failed removal does not throw from the destructor.
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
