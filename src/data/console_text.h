#pragma once

#include <ostream>

#include "data/line_file.h"
#include "data/text_list.h"

// Writes the items as console lines, UTF-8 as they are: each line break of an item (see
// ForEachLineOfItem) and the end of each item give a line end, "\n". A large list is made on
// every core a chunk of items at a time, the chunks written in their order.
void WriteConsoleLines(const TextList& items, std::ostream& out);
void WriteConsoleLines(const MadeLines& items, std::ostream& out);
