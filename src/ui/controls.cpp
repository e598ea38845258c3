/*
 * Keeps what the controls show in plain members: a setter stores the new value first and then
 * calls Changed with the property concerned, so whoever reacts to it reads the new state. Setters
 * of captions, texts and indexes return early when the value is the same, while those replacing
 * items, lines or cells report even equal contents. File names pass through mask matching and
 * sorting before they become list items, and a control without a name of its own borrows one from
 * a nearby label.
 */
#include "ui/controls.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "data/errors.h"
#include "data/letter_case.h"

namespace ui {

namespace {

// Wildcards "*" and "?", letter case ignored.
bool Matches(std::string_view pattern, std::string_view name) {
  // On a mismatch the last "*" takes one more character and matching resumes after it. With "*ab"
  // and "aab", the "*" first takes nothing, "b" fails against the second "a", then the "*" takes
  // one "a" and "ab" fits.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // Going back to the latest "*" is enough: whatever an earlier one could take, the later one
      // can take too.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up, so only "*" may be left in the pattern: "a*" matches "a", "a?" does not.
  return p == pattern.size();
}

bool MatchesMask(std::string_view mask, std::string_view name) {
  while (true) {
    // Without a further ";" end is npos, and substr then takes the whole rest as the last pattern.
    const std::size_t end = mask.find(';');
    std::string_view pattern = mask.substr(0, end);
    while (!pattern.empty() && pattern.front() == ' ') pattern.remove_prefix(1);
    while (!pattern.empty() && pattern.back() == ' ') pattern.remove_suffix(1);
    // Empty patterns are passed over, so "*.pya;;" works as "*.pya" and an empty mask matches no
    // file.
    if (!pattern.empty() && Matches(pattern, name)) return true;
    if (end == std::string_view::npos) return false;
    mask.remove_prefix(end + 1);
  }
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const std::string foldedA = LowerAscii(a);
  const std::string foldedB = LowerAscii(b);
  // Names that differ only in case fall back to the plain comparison, which gives them a fixed
  // order whatever order the directory lists them in.
  return foldedA != foldedB ? foldedA < foldedB : a < b;
}

}  // namespace

Label::Label(Container& parent, std::string name) : Control(parent, std::move(name)) {}

void Label::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Changed(Property::Caption);
}

Button::Button(Container& parent, std::string name) : WinControl(parent, std::move(name)) {}

void Button::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Changed(Property::Caption);
}

Edit::Edit(Container& parent, std::string name) : WinControl(parent, std::move(name)) {}

void Edit::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Changed(Property::Text);
}

// A panel is a control in its parent and a container for its own children; handing on the parent's
// form lets controls in nested panels reach the same window.
Panel::Panel(Container& parent, std::string name)
    : Control(parent, std::move(name)), Container(parent.OwnerForm()) {}

Memo::Memo(Container& parent, std::string name) : WinControl(parent, std::move(name)) {}

void Memo::SetLines(TextList lines) {
  own_ = std::move(lines);
  ShowList(ownLines_);
}

// Only the address is kept. The same source shown again still goes back to the top and is
// reported.
void Memo::ShowList(const LineSource& lines) {
  lines_ = &lines;
  topLine_ = 0;
  Changed(Property::Lines);
}

void Memo::LinesAppended() { Changed(Property::LinesAdded); }

void Memo::ScrollToLine(std::size_t line) {
  topLine_ = lines_->empty() ? 0 : std::min(line, lines_->size() - 1);
  Changed(Property::TopLine);
}

void Memo::AddLine(std::string_view line) {
  // Lines shown from elsewhere are copied into the memo before the first one is added, so that
  // source stays unchanged. The copy must precede the switch of lines_, which it reads from.
  if (lines_ != &ownLines_) own_ = lines_->ToList(), lines_ = &ownLines_;
  own_.push_back(line);
  LinesAppended();
}

void Memo::SetVerticalScrollBar(bool verticalScrollBar) {
  verticalScrollBar_ = verticalScrollBar;
  Changed(Property::Style);
}

void Memo::SetWordWrap(bool wordWrap) {
  wordWrap_ = wordWrap;
  Changed(Property::Style);
}

ListBox::ListBox(Container& parent, std::string name) : WinControl(parent, std::move(name)) {}

void ListBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // Cleared before Changed, so that nobody sees an old index against the new items.
  itemIndex_ = -1;
  Changed(Property::Items);
}

void ListBox::SetItemIndex(int index) {
  // With 3 items, -1 to 2 are accepted. The cast keeps the comparison signed; against an unsigned
  // size, -1 would count as too large.
  if (index < -1 || index >= static_cast<int>(items_.size())) throw ListIndexError(index);
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Changed(Property::ItemIndex);
}

FileListBox::FileListBox(Container& parent, std::string name) : ListBox(parent, std::move(name)) {}

void FileListBox::SetMask(std::string mask) { mask_ = std::move(mask); }

void FileListBox::Refresh() {
  namespace fs = std::filesystem;
  std::error_code error;
  // A failure here gives an empty path, which cannot be opened either, so the list ends up empty.
  const fs::path directory = fs::current_path(error);
  directory_ = directory.string();
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    // A file whose type cannot be read counts as not regular and is left out.
    if (name.starts_with('.') || !entry.is_regular_file(error)) continue;
    if (MatchesMask(mask_, name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  SetItems(std::move(names));
}

std::string FileListBox::FileName() const {
  if (ItemIndex() < 0) return {};
  // Joined to the directory of the last Refresh, so a later change of the current directory does
  // not alter the path.
  return (std::filesystem::path(directory_) / Items()[ItemIndex()]).string();
}

StatusBar::StatusBar(Container& parent, std::string name) : Control(parent, std::move(name)) {
  constexpr int kHeight = 19;
  // Computed from the parent's client size at construction: 400 by 300 gives top 281 and width
  // 400.
  SetBounds(0, parent.ClientHeight() - kHeight, parent.ClientWidth(), kHeight);
}

void StatusBar::SetSimpleText(std::string text) {
  if (text == simpleText_) return;
  simpleText_ = std::move(text);
  Changed(Property::Caption);
}

PaintBox::PaintBox(Container& parent, std::string name) : Control(parent, std::move(name)) {}

CheckBox::CheckBox(Container& parent, std::string name) : WinControl(parent, std::move(name)) {}

void CheckBox::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Changed(Property::Caption);
}

void CheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Changed(Property::Checked);
}

ComboBox::ComboBox(Container& parent, std::string name) : WinControl(parent, std::move(name)) {}

void ComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  itemIndex_ = -1;
  Changed(Property::Items);
}

void ComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) throw ListIndexError(index);
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Changed(Property::ItemIndex);
}

std::string ComboBox::Text() const {
  return itemIndex_ < 0 ? std::string() : items_[static_cast<std::size_t>(itemIndex_)];
}

Table::Table(Container& parent, std::string name) : Control(parent, std::move(name)) {}

void Table::SetCells(std::vector<std::string> headings,
                     std::vector<std::vector<std::string>> rows) {
  headings_ = std::move(headings);
  rows_ = std::move(rows);
  // Reported once, after both parts are in place, so headings and rows are seen together.
  Changed(Property::Items);
}

namespace {

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// Points into the control itself, so the result is good only while the control lives; null means a
// kind without a caption.
const std::string* OwnCaption(const Control& control) {
  if (const auto* label = dynamic_cast<const Label*>(&control)) return &label->Caption();
  if (const auto* button = dynamic_cast<const Button*>(&control)) return &button->Caption();
  if (const auto* box = dynamic_cast<const CheckBox*>(&control)) return &box->Caption();
  return nullptr;
}

// How far the label stands before the control: on its row to its left, or above it where
// they overlap across; none otherwise. A label sized to its text has about 5 pixels a
// character.
std::optional<int> DistanceBefore(const Label& label, const Control& control) {
  const int width =
      label.Width() > 0 ? label.Width() : 5 * static_cast<int>(label.Caption().size());
  // The two overlap vertically, a label counting as at least 13 pixels high even when its height
  // is not set.
  const bool sameRow = label.Top() < control.Top() + control.Height() &&
                       control.Top() < label.Top() + std::max(label.Height(), 13);
  if (sameRow && label.Left() < control.Left()) return control.Left() - label.Left();
  const bool across =
      label.Left() < control.Left() + control.Width() && control.Left() <= label.Left() + width;
  // Counted double, so a label at the side is preferred: 40 pixels to the left scores 40, 25
  // pixels above scores 50.
  if (across && label.Top() < control.Top()) return 2 * (control.Top() - label.Top());
  return std::nullopt;
}

std::string LabelBefore(const Control& control) {
  const Label* nearest = nullptr;
  int distance = 0;
  for (const Control* other : control.Parent().Controls()) {
    const auto* label = dynamic_cast<const Label*>(other);
    if (label == nullptr || Trimmed(label->Caption()).empty()) continue;
    const std::optional<int> d = DistanceBefore(*label, control);
    // At equal distance the label that comes first in the parent's list stays.
    if (d && (nearest == nullptr || *d < distance)) {
      nearest = label;
      distance = *d;
    }
  }
  return nearest != nullptr ? Trimmed(nearest->Caption()) : std::string();
}

}  // namespace

std::string AccessibleName(const Control& control) {
  // A blank caption does not end the search; the next source is tried, and the result is empty
  // when none has text.
  if (const std::string* caption = OwnCaption(control); caption && !Trimmed(*caption).empty())
    return Trimmed(*caption);
  if (!Trimmed(control.Hint()).empty()) return Trimmed(control.Hint());
  if (!control.Description().empty()) return control.Description();
  return LabelBefore(control);
}

}  // namespace ui
