#pragma once

#include <QKeyEvent>
#include <QRect>
#include <QWidget>
#include <span>

#include "ui/control.h"
#include "ui/control_kinds.h"

namespace ui::qt {

class QtFormPeer;

// The widget of one kind of control: how it is made and wired to the application, and how the
// properties of that kind show on it. What every control has (bounds, visibility, enabled,
// hint, font) the peer applies itself.
class ControlAdapter {
 public:
  virtual ~ControlAdapter() = default;

  virtual QWidget* Create(QtFormPeer& peer, ui::Control& control, QWidget* parent) const = 0;
  // Shows a property of this kind; the others are left alone.
  virtual void Apply(const ui::Control&, QWidget&, ui::Property) const {}
  // Where the widget goes: by default the control's bounds.
  virtual QRect Geometry(const ui::Control& control, const QWidget& widget) const;
  // The controls this one holds, whose widgets go inside its own.
  virtual const ui::Container* Children(const ui::Control&) const { return nullptr; }
  // True when the model handles every key itself, so that the widget sees none.
  virtual bool TakesAllKeys() const { return false; }
  // True when the widget acts on this key itself, before the shortcuts of its form.
  virtual bool KeepsKey(const QWidget&, const QKeyEvent&) const { return false; }
};

// Refuses, naming it, the first kind that has no adapter: the backend checks the layer's kinds
// before it shows anything.
void CheckAdapters(std::span<const ui::ControlKind> kinds);
// The adapter of the control's kind.
const ControlAdapter& AdapterOf(const ui::Control& control);
// The adapter of memos.
const ControlAdapter& MemoAdapter();

}  // namespace ui::qt
