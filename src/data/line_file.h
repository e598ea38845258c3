#pragma once

#include <string>
#include <vector>

#include "data/text_list.h"

// Text files of the system: Windows-1252, one item per line, every line ended by CR LF.
// Reading accepts CR LF and LF; writing goes through a temporary file renamed over the
// old one, so that a failed write leaves the earlier file as it was.

bool FileExists(const std::string& path);

// Throws FileOpenError.
TextList ReadLines(const std::string& path);

// Throws FileCreateError; a character that Windows-1252 cannot hold is refused before
// anything is written. An item holding "\r\n" gives two lines.
void WriteLines(const std::string& path, const TextList& lines);
void WriteLines(const std::string& path, const std::vector<std::string>& lines);

struct FileLines {
  std::string Path;
  TextList Lines;
};

// Writes several files of one family all or nothing: every file goes to a temporary file
// beside its target first, and the targets are replaced only when every one was written.
// Throws FileCreateError naming the file that failed; no target has changed then.
void WriteFilesTogether(const std::vector<FileLines>& files);
