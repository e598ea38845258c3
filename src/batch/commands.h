#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "batch/command_line.h"
#include "engine/selection.h"
#include "workspace/workspace.h"

// Each command returns the process exit code; errors of the system escape as exceptions.
using CommandRun = int (*)(const CommandLine& line, std::ostream& out, std::ostream& err);

// The commands of regressions-batch: what their usage and help show, what their command lines
// accept, and what runs them. A new option is one more OptionSpec of its command, named in the
// command's synopsis.
struct Command {
  CommandSpec Syntax;
  CommandRun Run;
};
const std::vector<Command>& Commands();
// Nothing when no command has that name.
const Command* FindCommand(const std::string& name);

// Exit codes besides 0, 1 (an error: no file changed) and 2 (bad usage).
inline constexpr int kExitFilesWritten = 3;   // the files written, what follows not shown
inline constexpr int kExitInterrupted = 128;  // plus the signal's number

// Marks the moment a command's files are written: a fault after it is told as one of what
// the command shows, never as one of its files, with kExitFilesWritten.
void MarkFilesWritten();
bool FilesWritten();

int CalcCommand(const CommandLine& line, std::ostream& out, std::ostream& err);
int StatsCommand(const CommandLine& line, std::ostream& out, std::ostream& err);
int ImportCommand(const CommandLine& line, std::ostream& out, std::ostream& err);
int ExportCommand(const CommandLine& line, std::ostream& out, std::ostream& err);
int PrintCommand(const CommandLine& line, std::ostream& out, std::ostream& err);
int GraphCommand(const CommandLine& line, std::ostream& out, std::ostream& err);
int VerifieCommand(const CommandLine& line, std::ostream& out, std::ostream& err);

// What calc and stats read from their command line: a workspace on the family of the data
// file, its state with ModeBrut, the degree limit and the F levels set as the window sets
// them, and the F texts.
struct CalcSettings {
  TWorkspace Workspace;
  std::string F1, F2;
};
CalcSettings ReadCalcSettings(const CommandLine& line, const std::string& command);

// The request of a calculation without a window: the settings' F levels, its boxes told on err.
CalculRequest BatchRequest(const CalcSettings& settings, std::ostream& err);
