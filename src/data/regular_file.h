#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

// Every file the system reads is opened here. The open never waits (a FIFO without a writer,
// a terminal, a device) and the file is kept only when it is a regular file: a folder is
// refused as such, anything else with "… n'est pas un fichier ordinaire". Both refusals are
// FileOpenError naming the path, as is a failed open.

// A file open for reading, closed when it goes.
class RegularFile {
 public:
  explicit RegularFile(const std::string& path);
  // Opened under path, and named shownAs in its errors: a temporary file, by its target.
  RegularFile(const std::string& path, const std::string& shownAs);
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  int Descriptor() const { return descriptor_; }
  off_t Size() const { return size_; }
  // Reads up to count bytes at offset at; fewer only at the end of the file. Throws
  // FileOpenError naming the file.
  std::size_t ReadAt(char* buffer, std::size_t count, off_t at) const;
  // A stream over the file for the caller to fclose; the file is no longer this object's.
  std::FILE* ReleaseAsStream();

 private:
  std::string shownAs_;
  int descriptor_ = -1;
  off_t size_ = 0;
};

// Throws the FileOpenError that reading path would meet.
void CheckRegularFile(const std::string& path);
