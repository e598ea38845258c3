#pragma once

#include <filesystem>
#include <random>
#include <string>

#include "support/bytes.h"

// A fresh folder for one test, made the current directory while the test runs. What it holds
// is read and written with the byte helpers.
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
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};
