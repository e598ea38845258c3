/*
 * Shows a memo by reading and laying out just the items near the top of the view, so the cost
 * follows the window's height and not the list's length. A new list, size or style goes through
 * UpdateRange, then LayOutRows, then a repaint; scrolling needs the last two. Painting, hit
 * testing and caret moves work from rows_ and rowStarts_, which run in parallel. The selection
 * lies between anchor_ and caret_, places in the text that outlast scrolling and rewrapping. A
 * failed read sets unreadable_, which makes the list count as empty until ShowLines.
 */
#include "ui/qt/report_view.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <algorithm>

#include "data/errors.h"
#include "ui/application.h"

namespace ui::qt {

namespace {

constexpr int kMargin = 4;

// Breaks a line at the last blank that lets it fit; a word longer than the width is cut.
// The rows keep every character of the line, so that they join to it again; starts receives
// where each begins, the line beginning at start.
void AppendWrapped(const QString& line, const QFontMetrics& metrics, int width,
                   std::vector<QString>& rows, qsizetype start, std::vector<qsizetype>* starts) {
  // At 10 pixels a character and a width of 50, "abc defgh" gives "abc " starting at 0 and "defgh"
  // starting at 4.
  QString rest = line;
  while (metrics.horizontalAdvance(rest) > width && rest.size() > 1) {
    // Starting at one takes at least a character off the line on each pass, so the loop ends even
    // when the width is narrower than a character or negative.
    qsizetype fit = 1;
    while (fit < rest.size() && metrics.horizontalAdvance(rest.left(fit + 1)) <= width) ++fit;
    // The search includes the character just past the fit: a blank there stays on this row,
    // hanging over the edge, instead of opening the next one.
    const qsizetype blank = rest.lastIndexOf(' ', fit);
    const qsizetype cut = blank > 0 ? blank + 1 : fit;
    rows.push_back(rest.left(cut));
    if (starts != nullptr) starts->push_back(start);
    start += cut;
    rest = rest.mid(cut);
  }
  rows.push_back(rest);
  if (starts != nullptr) starts->push_back(start);
}

// The character of the row nearest to x pixels from its left edge.
qsizetype ColumnAt(const QString& row, const QFontMetrics& metrics, int x) {
  // The boundary between two columns is the middle of a character. With characters 10 pixels wide,
  // x = 14 gives column 1 and x = 16 gives column 2; an x past the text gives the row's size.
  int before = 0;
  for (qsizetype column = 0; column < row.size(); ++column) {
    const int after = metrics.horizontalAdvance(row.left(column + 1));
    if (x < (before + after) / 2) return column;
    before = after;
  }
  return row.size();
}

}  // namespace

ReportView::ReportView(const ui::Memo& memo, QWidget* parent)
    : QAbstractScrollArea(parent), memo_(memo) {
  // Focus comes by Tab as well as by click; without it keyPressEvent would receive no keys.
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  verticalScrollBar()->setSingleStep(1);
}

// Never below one, since callers divide by it.
int ReportView::RowHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

// Counts whole rows only; LayOutRows adds one for the row cut by the bottom edge. A viewport
// smaller than its margins still counts one row, which keeps the page step and the layout from
// falling to zero.
int ReportView::VisibleRows() const {
  return std::max(1, (viewport()->height() - 2 * kMargin) / RowHeight());
}

std::vector<QString> ReportView::RowsOf(std::string_view item,
                                        std::vector<qsizetype>* starts) const {
  std::vector<QString> rows;
  const QFontMetrics metrics = fontMetrics();
  const int width = viewport()->width() - 2 * kMargin;
  qsizetype start = 0;
  ForEachLineOfItem(item, [&](std::string_view part) {
    const QString line = QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()));
    if (memo_.WordWrap()) {
      AppendWrapped(line, metrics, width, rows, start, starts);
    } else {
      rows.push_back(line);
      if (starts != nullptr) starts->push_back(start);
    }
    // The extra one stands for the "\n" that JoinedText puts between lines, so columns here and
    // there agree: lines "ab" and "cde" start at 0 and 3.
    start += line.size() + 1;
  });
  return rows;
}

// Columns of a Position index this text, in QString characters and not in the bytes of the item.
QString ReportView::JoinedText(std::string_view item) {
  QString text;
  bool first = true;
  ForEachLineOfItem(item, [&](std::string_view part) {
    if (!first) text += '\n';
    first = false;
    text += QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()));
  });
  return text;
}

void ReportView::ReadItems(std::size_t begin, std::size_t end, const LineSource::Item& item) const {
  // After the first failure nothing more is read, so one bad source gives one error box. Items
  // handed over before the failure are not taken back: callers that gather several must look at
  // unreadable_ afterwards.
  if (unreadable_) return;
  try {
    memo_.Lines().Read(begin, end, item);
  } catch (const std::exception& error) {
    unreadable_ = true;
    // Told once the event that met it is over: a box shown now would have the view painted,
    // and read, again under it.
    QTimer::singleShot(0, [text = ErrorBoxText(error)] { ui::ErrorBox(text); });
  }
}

// Empty when the read fails, which looks the same as an empty item unless unreadable_ is checked.
std::string ReportView::Item(std::size_t item) const {
  std::string text;
  ReadItems(item, item + 1, [&text](std::string_view read) { text = read; });
  return text;
}

QString ReportView::ItemText(std::size_t item) const { return JoinedText(Item(item)); }

std::size_t ReportView::Count() const { return unreadable_ ? 0 : memo_.Lines().size(); }

std::size_t ReportView::TopItem() const {
  return static_cast<std::size_t>(std::max(0, verticalScrollBar()->value()));
}

// The last item may come to the top only as far as the view stays full.
void ReportView::UpdateRange() {
  // Walks back from the end, adding up rows until they overfill the view. With 100 items of one
  // row and 10 visible rows, the eleventh row read stops the walk at top = 90, so the last page
  // shows items 90 to 99.
  std::size_t top = Count();
  for (int rows = 0; top > 0;) {
    rows += static_cast<int>(RowsOf(Item(top - 1)).size());
    if (rows > VisibleRows() || unreadable_) break;
    --top;
  }
  QScrollBar* bar = verticalScrollBar();
  // The bar counts in int, hence the cap. Shrinking the range may move its value, which lays out
  // the rows through scrollContentsBy before the caller does.
  bar->setRange(0, static_cast<int>(std::min<std::size_t>(top, INT32_MAX)));
  // One less than the view, so that with items of one row a line stays in sight from one page to
  // the next.
  bar->setPageStep(std::max(1, VisibleRows() - 1));
}

void ReportView::LayOutRows() {
  rows_.clear();
  rowStarts_.clear();
  int widest = 0;
  const QFontMetrics metrics = fontMetrics();
  std::vector<qsizetype> starts;
  // Each item takes a row at least: no more are read than the view may show.
  const std::size_t shown = std::size_t(VisibleRows()) + 1;
  std::size_t item = TopItem();
  // An item is laid out whole, so rows_ may exceed shown; paintEvent stops at the bottom edge.
  // Once enough rows are there, further items are counted but not wrapped.
  ReadItems(item, std::min(Count(), item + shown), [&](std::string_view text) {
    if (rows_.size() < shown) {
      starts.clear();
      for (QString& row : RowsOf(text, &starts)) {
        widest = std::max(widest, metrics.horizontalAdvance(row));
        rows_.push_back(std::move(row));
      }
      for (const qsizetype start : starts) rowStarts_.push_back({item, start});
    }
    ++item;
  });
  // A read that failed midway has already added rows; both vectors are emptied together, since one
  // indexes the other.
  if (unreadable_) {
    rows_.clear();
    rowStarts_.clear();
  }
  // Without wrapping the horizontal bar spans the widest row seen so far.
  QScrollBar* bar = horizontalScrollBar();
  // The range grows but does not shrink while scrolling, so the bar stays steady as narrower rows
  // come into view: with a width of 300, a row of 500 sets the maximum to 200 and a later one of
  // 350 leaves it. ShowLines and resizeEvent start it again from zero.
  const int width = viewport()->width() - 2 * kMargin;
  if (memo_.WordWrap())
    bar->setRange(0, 0);
  else if (widest - width > bar->maximum())
    bar->setRange(0, widest - width);
  bar->setPageStep(width);
}

void ReportView::ShowLines() {
  // Cleared before anything else: while it is set, Count() is zero and the new list would show as
  // empty.
  unreadable_ = false;
  ClearSelection();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setRange(0, 0);
  ShowAddedLines();
}

// Calls made while frozen do nothing; SetFrozen(false) comes back here and catches up with them.
void ReportView::ShowAddedLines() {
  if (frozen_) return;
  UpdateRange();
  LayOutRows();
  viewport()->update();
}

void ReportView::ShowTopLine() {
  if (frozen_) return;
  // The range comes first because setValue clamps to it: a top line in newly added items would
  // otherwise stop at the old maximum. The rows are then laid out explicitly, since an unchanged
  // value triggers no scroll.
  UpdateRange();
  verticalScrollBar()->setValue(
      static_cast<int>(std::min<std::size_t>(memo_.TopLine(), INT32_MAX)));
  LayOutRows();
  viewport()->update();
}

void ReportView::ApplyStyle() {
  setVerticalScrollBarPolicy(memo_.VerticalScrollBar() ? Qt::ScrollBarAlwaysOn
                                                       : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(memo_.WordWrap() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  // Wrapping and the presence of a bar both change how rows break, so they are laid out again.
  ShowAddedLines();
}

void ReportView::SetFrozen(bool frozen) {
  frozen_ = frozen;
  if (!frozen) ShowAddedLines();
}

// Reads nothing from the source, only rows already laid out, which is why it can run while the
// view is frozen.
void ReportView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font());
  const QFontMetrics metrics = fontMetrics();
  // A selection made upwards has its caret before its anchor; from here on the two ends are in
  // text order.
  const auto [from, to] = std::minmax(anchor_, caret_);
  const int x = kMargin - horizontalScrollBar()->value();
  int top = kMargin;
  for (std::size_t r = 0; r < rows_.size() && top <= viewport()->height(); ++r) {
    const QString& row = rows_[r];
    const int baseline = top + metrics.ascent();
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(x, baseline, row);
    // The selected part of the row, and a blank's width more when the selection goes on.
    const Position start = rowStarts_[r];
    const Position end{start.item, start.column + row.size()};
    // Clips the selection to this row; a row outside it gets left > right. For a row starting at
    // column 10 and a selection from 12 to 15, the highlight runs from the width of 2 characters
    // to the width of 5.
    const Position left = std::max(from, start);
    const Position right = std::min(to, end);
    if (HasSelection() && left <= right) {
      const int x1 = x + metrics.horizontalAdvance(row.left(left.column - start.column));
      const int x2 = x + metrics.horizontalAdvance(row.left(right.column - start.column)) +
                     (to > end ? metrics.horizontalAdvance(' ') : 0);
      const QRect selected(x1, top, x2 - x1, RowHeight());
      painter.fillRect(selected, palette().color(QPalette::Highlight));
      painter.save();
      // The whole row is drawn again, clipped, rather than the selected part alone, so the letters
      // keep the exact places they had in the first drawing.
      painter.setClipRect(selected);
      painter.setPen(palette().color(QPalette::HighlightedText));
      painter.drawText(x, baseline, row);
      painter.restore();
    }
    top += RowHeight();
  }
  // The focus shows on the line at the top, where the reader stands.
  if (!hasFocus()) return;
  QStyleOptionFocusRect focus;
  focus.initFrom(this);
  focus.rect = QRect(1, kMargin - 1, viewport()->width() - 2, RowHeight() + 2);
  focus.backgroundColor = palette().color(QPalette::Base);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

void ReportView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void ReportView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void ReportView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The rows seen so far are measured again against the new width.
  horizontalScrollBar()->setRange(0, 0);
  ShowAddedLines();
}

// Replaces pixel scrolling: the bars give a new top item or offset, so the distances are of no
// use. While frozen the bars may move but the rows stay.
void ReportView::scrollContentsBy(int, int) {
  if (frozen_) return;
  LayOutRows();
  viewport()->update();
}

void ReportView::keyPressEvent(QKeyEvent* event) {
  QScrollBar* bar = verticalScrollBar();
  const bool control = event->modifiers().testFlag(Qt::ControlModifier);
  if (event->matches(QKeySequence::Copy)) return Copy();
  if (event->matches(QKeySequence::SelectAll)) return SelectAll();
  // A key that MoveCaret refuses goes on to the scrolling below, as if Shift were not held.
  if (event->modifiers().testFlag(Qt::ShiftModifier) && MoveCaret(event->key(), control)) return;
  switch (event->key()) {
    case Qt::Key_Up:
      return bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    case Qt::Key_Down:
      return bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    case Qt::Key_PageUp:
      return bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    case Qt::Key_PageDown:
      return bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    case Qt::Key_Home:
      if (control) return bar->triggerAction(QAbstractSlider::SliderToMinimum);
      break;
    case Qt::Key_End:
      if (control) return bar->triggerAction(QAbstractSlider::SliderToMaximum);
      break;
    default:
      break;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void ReportView::ClearSelection() { anchor_ = caret_ = {}; }

void ReportView::Repaint() { viewport()->update(); }

QString ReportView::SelectedText() const {
  const auto [from, to] = std::minmax(anchor_, caret_);
  QString text;
  std::size_t item = from.item;
  // From item 3, column 2 to item 5, column 4, this takes the rest of item 3, all of item 4 and
  // the first 4 characters of item 5. A failed read returns nothing rather than a part.
  ReadItems(from.item, std::min(to.item + 1, Count()), [&](std::string_view read) {
    const QString line = JoinedText(read);
    const qsizetype begin = item == from.item ? from.column : 0;
    const qsizetype end = item == to.item ? to.column : line.size();
    if (item != from.item) text += '\n';
    text += line.mid(begin, end - begin);
    ++item;
  });
  return unreadable_ ? QString() : text;
}

void ReportView::SelectAll() {
  const std::size_t count = Count();
  if (frozen_ || count == 0) return;
  anchor_ = {};
  // Only the last item is read, for its length; the others are read when the text is asked for.
  caret_ = {count - 1, ItemText(count - 1).size()};
  Repaint();
}

void ReportView::Copy() const {
  if (!HasSelection()) return;
  QGuiApplication::clipboard()->setText(SelectedText());
}

ReportView::Position ReportView::PositionAt(const QPoint& point) const {
  if (rows_.empty()) return {TopItem(), 0};
  const int y = point.y() - kMargin;
  // Points above or below the text fall on the first or last row, so a drag outside still selects.
  // With rows of 16 pixels, y = 40 less the margin of 4 gives row 2.
  const std::size_t row = std::min<std::size_t>(y < 0 ? 0 : y / RowHeight(), rows_.size() - 1);
  const int x = point.x() - kMargin + horizontalScrollBar()->value();
  Position position = rowStarts_[row];
  position.column += ColumnAt(rows_[row], fontMetrics(), x);
  return position;
}

// The end of a row: before its last blank when the line wraps there.
ReportView::Position ReportView::RowEnd(std::size_t row) const {
  // The two places coincide only where a line wraps, as a line break takes a column of its own.
  // "abc " wrapped before column 4 ends at 3, since a caret at 4 would belong to the next row;
  // "abc" before a real break ends at 3 unchanged.
  Position end = rowStarts_[row];
  end.column += rows_[row].size();
  if (row + 1 < rows_.size() && rowStarts_[row + 1] == end && end.column > rowStarts_[row].column)
    --end.column;
  return end;
}

// The row of the caret among those laid out, the view scrolled first to its item when the
// caret is out of them. No row is laid out once the source could not be read as it scrolled.
std::size_t ReportView::CaretRow() {
  // Setting the bar lays out the rows at once through scrollContentsBy, so the search below sees
  // the new ones. That read may fail and leave rows_ empty: callers test it before using the row.
  if (!rows_.empty() && (caret_.item < TopItem() || caret_ > RowEnd(rows_.size() - 1)))
    verticalScrollBar()->setValue(static_cast<int>(std::min<std::size_t>(caret_.item, INT32_MAX)));
  std::size_t row = 0;
  while (row + 1 < rows_.size() && rowStarts_[row + 1] <= caret_) ++row;
  return row;
}

void ReportView::ScrollCaretIntoView() {
  QScrollBar* bar = verticalScrollBar();
  while (CaretRow() >= static_cast<std::size_t>(VisibleRows()) && bar->value() < bar->maximum())
    bar->setValue(bar->value() + 1);
}

void ReportView::CaretToRow(std::size_t row, qsizetype column) {
  caret_ = rowStarts_[row];
  // The offset within the row is kept in characters, not pixels, and cut at the end of a shorter
  // row.
  caret_.column = std::min(caret_.column + column, RowEnd(row).column);
}

// Shift and an arrow, Home, End or a page key extend the selection from the caret, or from the
// start of the top row when nothing is selected.
bool ReportView::MoveCaret(int key, bool control) {
  const std::size_t count = Count();
  if (frozen_ || rows_.empty() || count == 0) return false;
  if (!HasSelection()) anchor_ = caret_ = rowStarts_.front();
  const auto down = [this] {
    const std::size_t row = CaretRow();
    if (rows_.empty()) return;
    const qsizetype column = caret_.column - rowStarts_[row].column;
    if (row + 1 < rows_.size())
      CaretToRow(row + 1, column);
    else
      caret_ = RowEnd(row);
  };
  const auto up = [this] {
    std::size_t row = CaretRow();
    if (rows_.empty()) return;
    const qsizetype column = caret_.column - rowStarts_[row].column;
    // Makes room above before moving. With items of one row and item 7 at the top, the bar goes to
    // 6, the caret's row becomes 1, and the move then ends on row 0.
    if (row == 0 && TopItem() > 0) {
      verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
      row = CaretRow();
      if (rows_.empty()) return;
    }
    if (row > 0)
      CaretToRow(row - 1, column);
    else
      caret_ = rowStarts_.front();
  };
  switch (key) {
    case Qt::Key_Down:
      down();
      break;
    case Qt::Key_Up:
      up();
      break;
    case Qt::Key_PageDown:
      // Starts at one, so a page is one row less than the view, 9 moves for 10 visible rows.
      for (int k = 1; k < VisibleRows(); ++k) down();
      break;
    case Qt::Key_PageUp:
      for (int k = 1; k < VisibleRows(); ++k) up();
      break;
    case Qt::Key_Right:
      // The end of an item is a place of its own; the step from there to the next item's start
      // passes the line break between them.
      if (caret_.column < ItemText(caret_.item).size())
        ++caret_.column;
      else if (caret_.item + 1 < count)
        caret_ = {caret_.item + 1, 0};
      break;
    case Qt::Key_Left:
      if (caret_.column > 0)
        --caret_.column;
      else if (caret_.item > 0)
        caret_ = {caret_.item - 1, ItemText(caret_.item - 1).size()};
      break;
    case Qt::Key_Home:
      // Without Ctrl, CaretRow must run before the test of rows_, since its scrolling may be what
      // empties them.
      if (control)
        caret_ = {};
      else if (const std::size_t row = CaretRow(); !rows_.empty())
        caret_ = rowStarts_[row];
      break;
    case Qt::Key_End:
      if (control)
        caret_ = {count - 1, ItemText(count - 1).size()};
      else if (const std::size_t row = CaretRow(); !rows_.empty())
        caret_ = RowEnd(row);
      break;
    default:
      return false;
  }
  ScrollCaretIntoView();
  Repaint();
  return true;
}

void ReportView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || frozen_)
    return QAbstractScrollArea::mousePressEvent(event);
  caret_ = PositionAt(event->position().toPoint());
  // With Shift the anchor stays, which extends the selection; without it both ends meet and the
  // old selection is gone.
  if (!event->modifiers().testFlag(Qt::ShiftModifier)) anchor_ = caret_;
  Repaint();
}

// Dragging past the top or the bottom edge scrolls.
void ReportView::mouseMoveEvent(QMouseEvent* event) {
  if (!event->buttons().testFlag(Qt::LeftButton) || frozen_) return;
  const QPoint point = event->position().toPoint();
  QScrollBar* bar = verticalScrollBar();
  // Scrolling comes before PositionAt, so that the place is found among the rows just brought into
  // view.
  if (point.y() < 0)
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  else if (point.y() > viewport()->height())
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  caret_ = PositionAt(point);
  Repaint();
}

// The selection is also the X11 primary selection, which a middle click pastes.
void ReportView::mouseReleaseEvent(QMouseEvent* event) {
  QAbstractScrollArea::mouseReleaseEvent(event);
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Reads every selected item as the button is released, even if nothing is ever pasted.
  if (HasSelection() && clipboard->supportsSelection())
    clipboard->setText(SelectedText(), QClipboard::Selection);
}

void ReportView::contextMenuEvent(QContextMenuEvent* event) {
  if (frozen_) return;
  QMenu menu(this);
  QAction* copy = menu.addAction("Copier", [this] { Copy(); });
  // Shows the keys beside the entry; keyPressEvent handles them, as this menu exists only while it
  // is open.
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(HasSelection());
  QAction* all = menu.addAction("Tout sélectionner", [this] { SelectAll(); });
  all->setShortcut(QKeySequence::SelectAll);
  all->setEnabled(Count() > 0);
  menu.exec(event->globalPos());
}

}  // namespace ui::qt
