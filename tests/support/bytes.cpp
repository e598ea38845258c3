/*
 * Builds and reads the exact bytes the tests compare: joined lines, whole files and listings of
 * the current directory, with streams opened in binary so that no line end is translated.
 */
#include "support/bytes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "data/cp1252.h"

std::string Crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string Cp1252Crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    // A true result means the line did not convert, so a typing slip in a test stops it here
    // instead of giving wrong bytes.
    if (AppendUtf8AsCp1252(line, bytes))
      throw std::invalid_argument("not a Windows-1252 text: " + line);
    bytes += "\r\n";
  }
  return bytes;
}

std::string FileBytes(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> FolderNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives its entries in no specified order, so a comparison needs the sort.
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> FolderBytes(const std::set<std::string>& except) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (!except.contains(name)) files[name] = FileBytes(name);
  }
  return files;
}
