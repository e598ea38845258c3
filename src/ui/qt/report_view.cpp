#include "ui/qt/report_view.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

namespace ui::qt {

namespace {

constexpr int kMargin = 4;

// Breaks a line at the last blank that lets it fit; a word longer than the width is cut.
void AppendWrapped(const QString& line, const QFontMetrics& metrics, int width,
                   std::vector<QString>& rows) {
  QString rest = line;
  while (metrics.horizontalAdvance(rest) > width && rest.size() > 1) {
    qsizetype fit = 1;
    while (fit < rest.size() && metrics.horizontalAdvance(rest.left(fit + 1)) <= width) ++fit;
    const qsizetype blank = rest.lastIndexOf(' ', fit);
    const qsizetype cut = blank > 0 ? blank + 1 : fit;
    rows.push_back(rest.left(cut));
    rest = rest.mid(cut);
  }
  rows.push_back(rest);
}

}  // namespace

ReportView::ReportView(const ui::Memo& memo, QWidget* parent)
    : QAbstractScrollArea(parent), memo_(memo) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  verticalScrollBar()->setSingleStep(1);
}

int ReportView::RowHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int ReportView::VisibleRows() const {
  return std::max(1, (viewport()->height() - 2 * kMargin) / RowHeight());
}

std::vector<QString> ReportView::RowsOf(std::size_t item) const {
  std::vector<QString> rows;
  const QFontMetrics metrics = fontMetrics();
  const int width = viewport()->width() - 2 * kMargin;
  ForEachLineOfItem(memo_.Lines()[item], [&](std::string_view part) {
    const QString line = QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()));
    if (memo_.WordWrap())
      AppendWrapped(line, metrics, width, rows);
    else
      rows.push_back(line);
  });
  return rows;
}

std::size_t ReportView::TopItem() const {
  return static_cast<std::size_t>(std::max(0, verticalScrollBar()->value()));
}

// The last item may come to the top only as far as the view stays full.
void ReportView::UpdateRange() {
  const std::size_t count = memo_.Lines().size();
  std::size_t top = count;
  for (int rows = 0; top > 0;) {
    rows += static_cast<int>(RowsOf(top - 1).size());
    if (rows > VisibleRows()) break;
    --top;
  }
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, static_cast<int>(std::min<std::size_t>(top, INT32_MAX)));
  bar->setPageStep(std::max(1, VisibleRows() - 1));
}

void ReportView::LayOutRows() {
  rows_.clear();
  const std::size_t count = memo_.Lines().size();
  int widest = 0;
  const QFontMetrics metrics = fontMetrics();
  for (std::size_t item = TopItem(); item < count && rows_.size() < std::size_t(VisibleRows()) + 1;
       ++item) {
    for (QString& row : RowsOf(item)) {
      widest = std::max(widest, metrics.horizontalAdvance(row));
      rows_.push_back(std::move(row));
    }
  }
  // Without wrapping the horizontal bar spans the widest row seen so far.
  QScrollBar* bar = horizontalScrollBar();
  const int width = viewport()->width() - 2 * kMargin;
  if (memo_.WordWrap())
    bar->setRange(0, 0);
  else if (widest - width > bar->maximum())
    bar->setRange(0, widest - width);
  bar->setPageStep(width);
}

void ReportView::ShowLines() {
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setRange(0, 0);
  ShowAddedLines();
}

void ReportView::ShowAddedLines() {
  if (frozen_) return;
  UpdateRange();
  LayOutRows();
  viewport()->update();
}

void ReportView::ShowTopLine() {
  if (frozen_) return;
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
  ShowAddedLines();
}

void ReportView::SetFrozen(bool frozen) {
  frozen_ = frozen;
  if (!frozen) ShowAddedLines();
}

void ReportView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::Text));
  const int x = kMargin - horizontalScrollBar()->value();
  int y = kMargin + fontMetrics().ascent();
  for (const QString& row : rows_) {
    if (y - fontMetrics().ascent() > viewport()->height()) break;
    painter.drawText(x, y, row);
    y += RowHeight();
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
  ShowAddedLines();
}

void ReportView::scrollContentsBy(int, int) {
  if (frozen_) return;
  LayOutRows();
  viewport()->update();
}

void ReportView::keyPressEvent(QKeyEvent* event) {
  QScrollBar* bar = verticalScrollBar();
  const bool control = event->modifiers().testFlag(Qt::ControlModifier);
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

}  // namespace ui::qt
