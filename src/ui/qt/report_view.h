#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls.h"

namespace ui::qt {

// The widget of a memo. It lays out and draws only the items in view, read from the memo's
// source where it is held, so that a report of a million lines shows at once. A source that
// cannot be read is told once in the error box, and the view shows nothing of it until the
// memo shows another. Its vertical
// scroll bar moves by items: its value is the item at the top.
//
// The reader selects text with the mouse (Shift+click extends) or with Shift and the arrow
// keys, from the line at the top when nothing is selected yet, and copies it with Ctrl+C or
// the context menu; Ctrl+A selects everything.
class ReportView : public QAbstractScrollArea {
 public:
  // A place in the text, before a character: the item, and the character in the item, whose
  // lines count as joined by one line break.
  struct Position {
    std::size_t item = 0;
    qsizetype column = 0;
    auto operator<=>(const Position&) const = default;
  };

  ReportView(const ui::Memo& memo, QWidget* parent);

  // The memo's list was replaced, grew, or scrolled to its top line.
  void ShowLines();
  void ShowAddedLines();
  void ShowTopLine();
  void ApplyStyle();
  std::size_t TopItem() const;
  // The rows of text in view, top to bottom.
  const std::vector<QString>& RowsShown() const { return rows_; }

  bool HasSelection() const { return anchor_ != caret_; }
  // The text selected, its lines ended by "\n" between them.
  QString SelectedText() const;
  void SelectAll();
  // Puts the selected text on the clipboard; nothing when none is selected.
  void Copy() const;

  // While frozen the view reads nothing of the list, which another thread may be extending,
  // and paints the rows it showed last.
  void SetFrozen(bool frozen);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The rows an item takes: one per line of the item, each wrapped at words when the memo
  // wraps; starts, when given, receives where each row begins in the item.
  std::vector<QString> RowsOf(std::string_view item,
                              std::vector<qsizetype>* starts = nullptr) const;
  // An item's lines joined by "\n".
  static QString JoinedText(std::string_view item);
  // The memo's items [begin, end) given to item; none once its source could not be read.
  void ReadItems(std::size_t begin, std::size_t end, const LineSource::Item& item) const;
  std::string Item(std::size_t item) const;
  QString ItemText(std::size_t item) const;
  // The items of the memo; none once its source could not be read.
  std::size_t Count() const;
  void LayOutRows();
  void UpdateRange();
  int RowHeight() const;
  int VisibleRows() const;

  // Selection: the place under a point of the viewport, the row of the caret (scrolling it
  // into view), and the caret moved by a key with Shift held.
  Position PositionAt(const QPoint& point) const;
  std::size_t CaretRow();
  void ScrollCaretIntoView();
  bool MoveCaret(int key, bool control);
  void CaretToRow(std::size_t row, qsizetype column);
  Position RowEnd(std::size_t row) const;
  void ClearSelection();
  void Repaint();

  const ui::Memo& memo_;
  std::vector<QString> rows_;
  std::vector<Position> rowStarts_;
  Position anchor_;
  Position caret_;
  bool frozen_ = false;
  mutable bool unreadable_ = false;
};

}  // namespace ui::qt
