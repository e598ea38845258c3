#pragma once

#include <string>

// The system calls that order a transaction, each told first to the observer of
// ObserveFileSystemCalls (data/transaction.h), which may make it fail. Each returns 0, or -1
// with errno set.
int SyncFile(int descriptor, const std::string& path);
int RenameFile(const std::string& from, const std::string& to);
int LinkFile(const std::string& from, const std::string& to);
// A file already gone is no fault.
int UnlinkFile(const std::string& path);
// Flushes the folder's entries, so that a rename survives a power cut. Returns the error.
int SyncFolder(const std::string& folder);

std::string FolderOf(const std::string& file);
std::string NameOf(const std::string& file);
