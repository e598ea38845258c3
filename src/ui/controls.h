#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/line_source.h"
#include "data/text_list.h"
#include "ui/canvas.h"
#include "ui/control.h"

namespace ui {

// Key codes of OnKeyDown, those of the platform the windows were designed on.
inline constexpr int kEnterKey = 13;
inline constexpr int kSpaceKey = 32;
inline constexpr int kEndKey = 35;
inline constexpr int kHomeKey = 36;
inline constexpr int kUpKey = 38;
inline constexpr int kDownKey = 40;
inline constexpr int kEscapeKey = 27;
inline constexpr int kF1Key = 112;

// A key pressed with Ctrl held, as a shortcut names it (Form::SetShortcut).
constexpr int Ctrl(int key) { return key | 0x10000; }

// A caption. It sizes itself to its text.
class Label : public Control {
 public:
  Label(Container& parent, std::string name);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

 private:
  std::string caption_;
};

// A push button. Enter pressed while it has the focus clicks it.
class Button : public WinControl {
 public:
  Button(Container& parent, std::string name);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

  std::function<void()> OnClick;

 private:
  std::string caption_;
};

// A one-line edit. Typing replaces Text(); OnKeyDown receives the key code (kEnterKey).
class Edit : public WinControl {
 public:
  Edit(Container& parent, std::string name);

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  void Clear() { SetText({}); }

  std::function<void(int key)> OnKeyDown;

 private:
  std::string text_;
};

// A raised panel holding child controls, placed relative to its top left corner.
class Panel : public Control, public Container {
 public:
  Panel(Container& parent, std::string name);

  using Control::OwnerForm;
  int ClientWidth() const override { return Width(); }
  int ClientHeight() const override { return Height(); }
  const ui::Font& Font() const override { return Control::Font(); }
  Control* AsControl() override { return this; }
};

// Lines of text, shown one under the other; an item holding "\r\n" shows as two lines.
// Read-only; by default with a vertical scroll bar, wrapping long lines at words. New lines
// are shown from the top, unless the window scrolls to one of them.
// A memo holds its own lines, or shows a source of lines it does not own (a report of a
// million lines read from its file when shown): that source must outlive the showing, and its
// owner tells the memo when lines have been appended to it.
class Memo : public WinControl {
 public:
  Memo(Container& parent, std::string name);

  // What the memo shows.
  const LineSource& Lines() const { return *lines_; }
  void SetLines(TextList lines);
  void AddLine(std::string_view line);
  void Clear() { SetLines({}); }
  // Shows lines held elsewhere, from the top.
  void ShowList(const LineSource& lines);
  // The list shown has grown at its end.
  void LinesAppended();
  // The item shown at the top of the view, the caret at its start; 0 after SetLines. A line
  // past the end shows the last one.
  std::size_t TopLine() const { return topLine_; }
  void ScrollToLine(std::size_t line);

  bool VerticalScrollBar() const { return verticalScrollBar_; }
  void SetVerticalScrollBar(bool verticalScrollBar);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);

 private:
  TextList own_;
  ListLines ownLines_{own_};
  const LineSource* lines_ = &ownLines_;
  std::size_t topLine_ = 0;
  bool verticalScrollBar_ = true;
  bool wordWrap_ = true;
};

// A list of items, one of which may be selected. A click on an item selects it and then
// raises OnClick. From the keyboard, Up, Down, Home and End move the selection without
// OnClick, and Enter or Space on the selected item does what a click on it does.
class ListBox : public WinControl {
 public:
  ListBox(Container& parent, std::string name);

  const std::vector<std::string>& Items() const { return items_; }
  // Replacing the items clears the selection.
  void SetItems(std::vector<std::string> items);
  void Clear() { SetItems({}); }
  // -1 when no item is selected.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);

  std::function<void()> OnClick;

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

// The names of those files of the current directory that match a mask, sorted without
// regard to letter case. The list is read again only on Refresh().
class FileListBox : public ListBox {
 public:
  FileListBox(Container& parent, std::string name);

  // Wildcard patterns separated by ";", such as "*.pya;*.pyd"; letter case is ignored.
  const std::string& Mask() const { return mask_; }
  void SetMask(std::string mask);
  // Reads the current directory again with the mask.
  void Refresh();
  // Full path of the selected file; empty when none is selected.
  std::string FileName() const;

 private:
  std::string mask_ = "*";
  std::string directory_;
};

// A status bar along the bottom edge of its parent, with one simple text.
class StatusBar : public Control {
 public:
  StatusBar(Container& parent, std::string name);

  const std::string& SimpleText() const { return simpleText_; }
  void SetSimpleText(std::string text);

 private:
  std::string simpleText_;
};

// A box the user ticks or clears. A click on it, or Space while it has the focus, turns it
// over, then raises OnClick.
class CheckBox : public WinControl {
 public:
  CheckBox(Container& parent, std::string name);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);

  std::function<void()> OnClick;

 private:
  std::string caption_;
  bool checked_ = false;
};

// A drop-down list of items, one of which is chosen. Choosing an item in the list, or moving
// to it with Up, Down, Home or End, selects it and then raises OnChange.
class ComboBox : public WinControl {
 public:
  ComboBox(Container& parent, std::string name);

  const std::vector<std::string>& Items() const { return items_; }
  // Replacing the items clears the selection.
  void SetItems(std::vector<std::string> items);
  // -1 when no item is chosen.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // The chosen item; empty when none is.
  std::string Text() const;

  std::function<void()> OnChange;

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

// A table of texts under a row of headings, which the user reads and scrolls.
class Table : public Control {
 public:
  Table(Container& parent, std::string name);

  const std::vector<std::string>& Headings() const { return headings_; }
  const std::vector<std::vector<std::string>>& Rows() const { return rows_; }
  // A row may hold fewer cells than there are headings, or more.
  void SetCells(std::vector<std::string> headings, std::vector<std::vector<std::string>> rows);

 private:
  std::vector<std::string> headings_;
  std::vector<std::vector<std::string>> rows_;
};

// A command of a control's context menu: its caption, the shortcut shown beside it ("Ctrl+C";
// empty for none), which the window sets as its own (Form::SetShortcut), and what it does.
// A command that shows a state has checked, asked each time the menu opens for its tick.
struct PopupCommand {
  std::string caption;
  std::string shortCut;
  std::function<void()> onClick;
  std::function<bool()> checked = nullptr;
};

// A surface the window draws on in OnPaint. The backend clears it to the window's colour
// before each painting and paints again when its size changes or Invalidate() is called.
class PaintBox : public Control {
 public:
  PaintBox(Container& parent, std::string name);

  void Invalidate() { Changed(Property::Picture); }

  std::function<void(Canvas&)> OnPaint;
  // Opened by a right click on the box; set before the window is first shown.
  std::vector<PopupCommand> PopupMenu;
};

// What a screen reader calls the control: its caption, else its hint, else its description,
// else the caption of the label that stands before it on its row or just above it; blanks
// around it left out.
std::string AccessibleName(const Control& control);

}  // namespace ui
