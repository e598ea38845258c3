#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "data/errors.h"

// The names a family's transaction uses beside its files, and its undo journal
// (data/transaction.h). A journal names only its own family's files and their temporary and
// old names, by their bare names in its folder: whatever else a journal holds, it is refused
// before anything is changed.

struct JournalEntry {
  std::string New, Target, Old;
  off_t AppendedFrom = -1;  // a target appended in place: its size before
};

// A journal that recovery refuses: nothing of the family is used until the user removes it.
class JournalRefusedError : public RegressionsError {
 public:
  JournalRefusedError(const std::string& journal, const std::string& baseName,
                      const std::string& reason);
};

inline const std::string kNewMark = ".nouveau-";
inline const std::string kOldMark = ".ancien-";
// ".NAME.nouveau-" or ".NAME.ancien-", NAME cut short when the name would not fit.
std::string TemporaryPrefix(const std::string& name, const std::string& mark);
// Whether entry is a name TemporaryPrefix(name, mark) + XXXXXX.
bool IsTemporaryOf(const std::string& entry, const std::string& name, const std::string& mark);

// ".BASE.journal" beside the family's files.
std::string JournalName(const std::string& baseName);
// The base name of the family whose file target is, its extension in any case.
std::optional<std::string> FamilyBaseOf(const std::string& target);
// Every name of a file of the family of baseName, in the usual cases of its extensions.
std::vector<std::string> FamilyNames(const std::string& baseName);

// The journal's bytes: each entry's new file, target and old name (empty when the target did
// not exist) ended by a NUL, then "fin". A target appended in place has "+" for its new file
// and its earlier size in place of the old name. Every name is the file's bare name.
std::string JournalText(const std::vector<JournalEntry>& entries);
// The entries of the journal text of the family of baseName, with the folder of the journal
// before each name. Throws JournalRefusedError naming the journal when the text is not a
// journal or names anything but the family's own files.
std::vector<JournalEntry> ParseJournal(const std::string& text, const std::string& journal,
                                       const std::string& baseName);
// Reads and parses the journal; refuses it also when it is a symbolic link, no regular file,
// another user's, or writable by others than its owner.
std::vector<JournalEntry> ReadJournal(const std::string& journal, const std::string& baseName);
