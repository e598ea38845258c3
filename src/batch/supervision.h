#pragma once

#include <optional>
#include <string>
#include <vector>

class CommandLine;

// What a command may leave half written when it is stopped: the families it writes or reads
// under their lock, and its outputs outside any family.
struct WrittenFiles {
  std::vector<std::string> Families;  // base names
  std::vector<std::string> Outputs;
};
WrittenFiles FilesWrittenBy(const std::string& command, const CommandLine& line);

// Splits the process in two before the command starts any thread: the child, the same
// program started afresh, runs the command and gets nothing back (std::nullopt); the
// parent waits for it and gets its exit code. A SIGINT or SIGTERM stops the child at once
// with SIGKILL, where a transaction leaves every file old or every file new and its journal
// tells which; the parent then puts the families back as the next holder of their lock
// would, removes the outputs' temporary files, says "Interrompu" and returns 128 plus the
// signal's number. A child ended by any other signal (an abort, a fault, the system short of
// memory) is told in French, its families put back the same way. SIGXFSZ is ignored, so
// that a file beyond the size limit is an error of that file ("Le fichier est trop
// volumineux"). argv: the program's own, which the child is started with.
std::optional<int> SuperviseCommand(const WrittenFiles& files, char** argv);
