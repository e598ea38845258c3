#pragma once

#include <span>
#include <typeindex>

namespace ui {

class Application;
class Control;
class WinControl;

// A kind of control of the layer and what a key pressed on one does. Every backend gives each
// kind its native side; the Qt backend refuses to start when one has no adapter.
struct ControlKind {
  std::type_index type;
  const char* name;
  // A key pressed while a control of this kind has the focus; null when the kind takes none.
  void (*keyDown)(Application& app, WinControl& control, int key);
};

// Every kind of control the windows can use: a new kind is one entry there.
std::span<const ControlKind> ControlKinds();
// The kind of control; a control whose class is not in the table is a fault of the program.
const ControlKind& KindOf(const Control& control);

}  // namespace ui
