#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// The bytes of these lines each ended by CR LF, as they are: a line holding Windows-1252 bytes
// already.
std::string Crlf(const std::vector<std::string>& lines);
// The bytes of a file of these UTF-8 lines as the system writes it: Windows-1252, each line
// ended by CR LF.
std::string Cp1252Crlf(const std::vector<std::string>& lines);

std::string FileBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// The names of the current folder's files, sorted.
std::vector<std::string> FolderNames();
// Every file of the current folder with its bytes, but those named in except.
std::map<std::string, std::string> FolderBytes(const std::set<std::string>& except = {});
