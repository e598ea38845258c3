#pragma once

#include <functional>

namespace ui::qt {

// Runs work on a thread of its own while the event loop goes on: the windows that exist when
// it starts are painted but see no input (a click, a key, the close box) until it ends, and
// what was given to them meanwhile is dropped, not replayed. Memos show the lines they
// showed. From half a second on, the cursor is busy and showProgress runs every tenth of a
// second. Raises what work raised.
void RunWorkAway(const std::function<void()>& work, const std::function<void()>& showProgress);

// From the thread of a work: runs action on the windows' thread and waits for it.
void RunInWindows(const std::function<void()>& action);

}  // namespace ui::qt
