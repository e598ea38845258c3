#pragma once

#include <iosfwd>

#include "batch/command_line.h"

// Each command returns the process exit code; errors of the system escape as exceptions.
int CalcCommand(const CommandLine& line, std::ostream& out, std::ostream& err);
int ImportCommand(const CommandLine& line, std::ostream& out, std::ostream& err);
int PrintCommand(const CommandLine& line, std::ostream& out, std::ostream& err);
int GraphCommand(const CommandLine& line, std::ostream& out, std::ostream& err);
