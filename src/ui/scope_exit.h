#pragma once

#include <utility>

namespace ui {

// Runs an action when the scope ends, however it ends: windows use it for what must
// happen also when an event is ended by an error.
template <class Action>
class ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(std::move(action)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { action_(); }

 private:
  Action action_;
};

}  // namespace ui
