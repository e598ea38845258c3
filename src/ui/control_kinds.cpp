#include "ui/control_kinds.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "ui/application.h"
#include "ui/controls.h"

namespace ui {

namespace {

template <class T>
ControlKind Kind(const char* name) {
  return {typeid(T), name, nullptr};
}

// OnKey(Application&, T&, int key).
template <class T, auto OnKey>
ControlKind Kind(const char* name) {
  return {typeid(T), name, [](Application& app, WinControl& control, int key) {
            OnKey(app, static_cast<T&>(control), key);
          }};
}

void ButtonKeyDown(Application& app, Button& button, int key) {
  if (key == kEnterKey) app.Input().UserClick(button);
}

// Enter in an edit that takes no key itself moves on as Tab does.
void EditKeyDown(Application& app, Edit& edit, int key) {
  if (edit.OnKeyDown) {
    app.Dispatch([&] { edit.OnKeyDown(key); });
  } else if (key == kEnterKey) {
    app.Input().UserTab(edit.OwnerForm(), false);
  }
}

// The item Up, Down, Home or End moves to from index among last + 1 items; none for another
// key or no item.
std::optional<int> MovedItem(int key, int index, int last) {
  if (last < 0) return std::nullopt;
  switch (key) {
    case kUpKey:
      return std::max(index - 1, 0);
    case kDownKey:
      return std::min(index + 1, last);
    case kHomeKey:
      return 0;
    case kEndKey:
      return last;
    default:
      return std::nullopt;
  }
}

// Up, Down, Home and End move the selection without OnClick; Enter and Space click the
// selected item, or the first, where a list without a selection shows its focus.
void ListKeyDown(Application& app, ListBox& list, int key) {
  const int last = static_cast<int>(list.Items().size()) - 1;
  const int index = list.ItemIndex();
  if (last >= 0 && (key == kEnterKey || key == kSpaceKey)) {
    app.Input().UserClickItem(list, std::max(index, 0));
  } else if (const auto target = MovedItem(key, index, last)) {
    app.Dispatch([&] { list.SetItemIndex(*target); });
  }
}

void CheckBoxKeyDown(Application& app, CheckBox& box, int key) {
  if (key == kSpaceKey) app.Input().UserClickCheck(box);
}

// Up, Down, Home and End choose another item at once.
void ComboBoxKeyDown(Application& app, ComboBox& box, int key) {
  const int index = box.ItemIndex();
  const auto target = MovedItem(key, index, static_cast<int>(box.Items().size()) - 1);
  if (target && *target != index) app.Input().UserChooseItem(box, *target);
}

const ControlKind kinds[] = {
    Kind<Label>("Label"),
    Kind<StatusBar>("StatusBar"),
    Kind<Panel>("Panel"),
    Kind<PaintBox>("PaintBox"),
    Kind<Memo>("Memo"),
    Kind<Button, ButtonKeyDown>("Button"),
    Kind<Edit, EditKeyDown>("Edit"),
    Kind<ListBox, ListKeyDown>("ListBox"),
    Kind<FileListBox, ListKeyDown>("FileListBox"),
    Kind<CheckBox, CheckBoxKeyDown>("CheckBox"),
    Kind<ComboBox, ComboBoxKeyDown>("ComboBox"),
    Kind<Table>("Table"),
};

}  // namespace

std::span<const ControlKind> ControlKinds() { return kinds; }

const ControlKind& KindOf(const Control& control) {
  const auto found = std::find_if(std::begin(kinds), std::end(kinds), [&](const ControlKind& kind) {
    return kind.type == typeid(control);
  });
  if (found == std::end(kinds))
    throw std::logic_error(std::string("control kind not in the table: ") + typeid(control).name());
  return *found;
}

}  // namespace ui
