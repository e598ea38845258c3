#pragma once

#include <string>
#include <vector>

// The names a command writes under, checked before anything is read. Each refusal is a
// UsageError (exit code 2).

// An output option's file: its name ends with one of extensions, and so does the file it
// names through its symbolic links (never a file of a family, nor the user's notes), and it
// is not the file the command reads.
void CheckOutputName(const std::string& option, const std::string& output,
                     const std::vector<std::string>& extensions, const std::string& input);

// The base name of a new family: a name of the current folder, neither "." nor "..", without
// a folder part or a control character.
void CheckNewBaseName(const std::string& option, const std::string& baseName);
