#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <vector>

#include "ui/controls.h"

namespace ui::qt {

// The widget of a memo. It lays out and draws only the items in view, read from the memo's
// list where it is held, so that a list of a million lines shows at once. Its vertical
// scroll bar moves by items: its value is the item at the top.
class ReportView : public QAbstractScrollArea {
 public:
  ReportView(const ui::Memo& memo, QWidget* parent);

  // The memo's list was replaced, grew, or scrolled to its top line.
  void ShowLines();
  void ShowAddedLines();
  void ShowTopLine();
  void ApplyStyle();
  std::size_t TopItem() const;
  // The rows of text in view, top to bottom.
  const std::vector<QString>& RowsShown() const { return rows_; }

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

 private:
  // The rows an item takes: one per line of the item, each wrapped at words when the memo
  // wraps.
  std::vector<QString> RowsOf(std::size_t item) const;
  void LayOutRows();
  void UpdateRange();
  int RowHeight() const;
  int VisibleRows() const;

  const ui::Memo& memo_;
  std::vector<QString> rows_;
  bool frozen_ = false;
};

}  // namespace ui::qt
