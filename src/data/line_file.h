#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "data/text_list.h"

// Text files of the system: Windows-1252, one item per line, every line ended by CR LF.
// Reading accepts CR LF and LF, of a regular file only (data/regular_file.h). Writing is a
// transaction (data/transaction.h): a failed or interrupted write leaves the earlier files
// as they were. A symbolic link is never written through: it is refused, and left as it is.
// A file replaced keeps its permissions; one without write permission is refused ("Accès
// refusé") and left as it was.

class FileTransaction;
class NewFile;
class RegularFile;

// Whether path names a regular file. Throws FileOpenError naming it when that cannot be told
// (an I/O error, a denied folder): only a name that leads nowhere is missing.
bool FileExists(const std::string& path);

// Throws FileOpenError, or DataFileError for a line of 32 MiB or more or more lines than a
// list holds.
TextList ReadLines(const std::string& path);

// Gives each line of the file to line, in order, without holding the file: only one line
// is held at a time. Throws as ReadLines does.
void ForEachLine(const std::string& path, const std::function<void(std::string_view line)>& line);

// Why a file with a line of 32 MiB or more is refused, and the DataFileError that refuses it.
inline const std::string kLongLine = "ligne trop longue (32 Mio au plus)";
[[noreturn]] void RefuseLongLine(const std::string& path);

// Throws FileCreateError; a character that Windows-1252 cannot hold is refused before
// anything is written. An item holding "\r\n" gives two lines.
void WriteLines(const std::string& path, const TextList& lines);
void WriteLines(const std::string& path, const std::vector<std::string>& lines);

struct FileLines {
  std::string Path;
  TextList Lines;
};

// Lines made as they are written, so that a large file is never held whole: Make appends
// line i (from 0) to out. It runs on several threads at once, and may run twice a line.
struct MadeLines {
  std::size_t Count = 0;
  std::function<void(std::size_t i, std::string& out)> Make;
  std::size_t size() const { return Count; }
};

struct FileMadeLines {
  std::string Path;
  MadeLines Lines;
};

// Where lines went in a file: the bytes [Begin, End) of the target Path. File, when set, is
// the file written, opened for reading before its transaction committed: reading the lines
// back then needs no further open, which could fail once the files are replaced.
struct TFileSpan {
  std::string Path;
  off_t Begin = 0, End = 0;
  std::shared_ptr<const RegularFile> File;
};

// The lines written in span, read back as ReadLines reads a file: a report shown from its
// file. The file span.File, when set, else span.Path. Throws as ReadLines does.
TextList ReadLines(const TFileSpan& span);

// The lines of one file of a transaction, written at once under its temporary name; the
// target is replaced when the transaction commits. Each returns where the lines are in the
// target.
TFileSpan AddLines(FileTransaction& transaction, const std::string& path, const TextList& lines);
TFileSpan AddLines(FileTransaction& transaction, const std::string& path,
                   const std::vector<std::string>& lines);
// The same with lines made as they are written.
TFileSpan AddLines(FileTransaction& transaction, const std::string& path, const MadeLines& lines);
// The bytes of the file earlier, then the lines made; a last line without its end is given
// one. Throws FileOpenError when earlier cannot be read.
TFileSpan AddLinesAfter(FileTransaction& transaction, const std::string& path,
                        const std::string& earlier, const MadeLines& lines);
// A new file for path that begins with the bytes of the file earlier, copied by the kernel on a
// thread of its own from the moment it is made, while the lines that will follow them are
// still being worked out. Never throws: when the copy cannot begin, AddLinesAfter copies the
// file again and meets the fault where it would have. Destroyed before AddLinesAfter took it,
// it stops the copy and removes the new file.
class StartedCopy {
 public:
  StartedCopy(const std::string& path, const std::string& earlier);
  StartedCopy(const StartedCopy&) = delete;
  StartedCopy& operator=(const StartedCopy&) = delete;
  ~StartedCopy();

  const std::string& Path() const { return path_; }
  const std::string& Earlier() const { return earlier_; }

 private:
  friend TFileSpan AddLinesAfter(FileTransaction& transaction, StartedCopy& copy,
                                 const MadeLines& lines);
  // Stops the copy and waits for it.
  void Stop();

  std::string path_, earlier_;
  std::unique_ptr<NewFile> file_;
  std::unique_ptr<const RegularFile> source_;
  std::atomic<bool> stop_{false};
  std::future<off_t> copied_;
};
// The lines made after the bytes the copy holds, as AddLinesAfter(transaction, copy.Path(),
// copy.Earlier(), lines) writes them. The copy is taken by the transaction.
TFileSpan AddLinesAfter(FileTransaction& transaction, StartedCopy& copy, const MadeLines& lines);
// The lines made written after the last byte of the file, which stays where it is: its bytes
// are neither read nor copied. A last line without its end is given one.
TFileSpan AddLinesInPlace(FileTransaction& transaction, const std::string& path,
                          const MadeLines& lines);

// Writes several files of one family all or nothing, as one transaction.
// Throws FileCreateError naming the file that failed; no target has changed then.
// The files removed go with the others; one that does not exist is no fault.
void WriteFilesTogether(const std::vector<FileLines>& files,
                        const std::vector<std::string>& removed = {});
void WriteFilesTogether(const std::vector<FileMadeLines>& files,
                        const std::vector<std::string>& removed = {});

// Writes a file that another writer creates: write(temporary) creates it under the
// temporary name, then it replaces the target as WriteLines does.
void ReplaceFileWith(const std::string& path,
                     const std::function<void(const std::string& temporary)>& write);

// Throws the FileCreateError that writing path would meet at once: a file without write
// permission, a folder, a loop of links. Lets a step that writes several files refuse
// before it has written any.
void CheckReplaceable(const std::string& path);
