#pragma once

#include <string>
#include <vector>

#include "data/journal.h"

// Puts back every target of the entries: the old name renamed over its target, a target that
// did not exist removed, a target appended in place cut back; then the new files and the
// journal go. Every step can be taken again after a kill. Throws FileCreateError naming the
// target that stays.
void UndoEntries(const std::vector<JournalEntry>& entries, const std::string& journal);

// Undoes the action that the journal of the family of baseName names, when there is one.
// Throws JournalRefusedError when it names anything but the family's own files.
void UndoInterrupted(const std::string& journal, const std::string& baseName);

// Removes the temporary files (and, with oldNames, the second names) of the files named in
// folder that an interrupted action left. Without the family's lock, a temporary file still
// being written (it is locked) is left alone.
void RemoveStale(const std::string& folder, const std::vector<std::string>& names, bool oldNames,
                 bool locked);
