#pragma once

// What the tests of regressions-batch share: running it in the test's folder, and what it left.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "data/family_lock.h"
#include "data/line_file.h"
#include "support/temp_folder.h"

struct Result {
  int code;
  std::string out;
  std::string err;
};

// Runs regressions-batch in the test's folder; locale, when given, is its LC_ALL.
inline Result Batch(const std::string& arguments, const std::string& input = "",
                    const std::string& locale = "") {
  if (!input.empty()) WriteBytes("input.txt", input);
  const std::string command = (locale.empty() ? "" : "LC_ALL=" + locale + " ") + "'" +
                              REGRESSIONS_BATCH + "' " + arguments +
                              (input.empty() ? "" : " < input.txt") + " > out.txt 2> err.txt";
  const int status = std::system(command.c_str());
  return {WEXITSTATUS(status), FileBytes("out.txt"), FileBytes("err.txt")};
}

// The files the test writes for the program: its input and what it printed.
inline const std::set<std::string> kOwnFiles = {"out.txt", "err.txt", "input.txt"};

inline std::vector<std::string> Files() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (!kOwnFiles.contains(entry.path().filename().string()))
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class BatchTest : public ::testing::Test {
 protected:
  TempFolder folder;
};

inline const std::string kPairs = "vitesse distance\n4 2\n4 10\n7 4\n7 22\n8 16\n9 10\n10 18\n";

// Runs regressions-batch with its output to stdout and strace's options, if any, before it.
inline int BatchTo(const std::string& arguments, const std::string& stdout,
                   const std::string& strace = "") {
  const std::string command = (strace.empty() ? "" : "strace -qq -f -o /dev/null " + strace + " ") +
                              "'" + REGRESSIONS_BATCH + "' " + arguments + " > " + stdout +
                              " 2> err.txt";
  return WEXITSTATUS(std::system(command.c_str()));
}

inline bool HasStrace() { return std::system("strace -V > /dev/null 2>&1") == 0; }
