#pragma once

#include <future>
#include <memory>
#include <string>

// A file that a transaction replaces or removes, held open from the moment it is added until
// the transaction has ended, by a thread of its own. That thread first lets go of the file's
// cached pages, while the new files are written; once the transaction has ended it closes the
// file. Committed, the file has lost its last name by then, and that close is what frees the
// rest of it (its blocks, and the disk's discard of them): tens of milliseconds for a file of
// hundreds of megabytes, spent beside the program's remaining work rather than in the commit.
// The file's bytes are never touched: not committed, it stays as it was.
class HeldFile {
 public:
  HeldFile() = default;
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  // Lets the thread close the file.
  ~HeldFile();

 private:
  friend std::unique_ptr<HeldFile> HoldFile(const std::string& path);
  std::promise<void> ended_;
};

// Holds path when it is a regular file of one name, large enough for its freeing to matter;
// nothing (null) otherwise, or when it cannot be opened or no thread can be started.
std::unique_ptr<HeldFile> HoldFile(const std::string& path);

// Waits until every file held so far is closed: once a program has ended, nothing it removed
// takes room on the disk.
void WaitForReleasedFiles();
