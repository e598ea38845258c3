// The widget of a memo: a plain text view of its lines.
#include <QPlainTextEdit>
#include <QTextBlock>

#include "ui/controls.h"
#include "ui/qt/control_adapters.h"
#include "ui/qt/form_peer.h"
#include "ui/qt/qt_font.h"

namespace ui::qt {

namespace {

QString JoinedLines(const std::vector<std::string>& lines) {
  QStringList joined;
  for (const std::string& line : lines) joined.append(WithLineBreaks(line));
  return joined.join('\n');
}

// The block where an item of a memo starts, its items holding line breaks.
int FirstBlockOf(const ui::Memo& memo, std::size_t item) {
  int block = 0;
  for (std::size_t i = 0; i < item && i < memo.Lines().size(); ++i) {
    block += 1 + static_cast<int>(WithLineBreaks(memo.Lines()[i]).count('\n'));
  }
  return block;
}

// The item at the top of the view, the caret at its start.
void ShowTopLine(QPlainTextEdit& text, const ui::Memo& memo) {
  QTextCursor cursor(text.document()->findBlockByNumber(FirstBlockOf(memo, memo.TopLine())));
  text.moveCursor(QTextCursor::End);
  text.ensureCursorVisible();
  text.setTextCursor(cursor);
  text.ensureCursorVisible();
}

void ShowLines(QPlainTextEdit& text, const ui::Memo& memo, ui::Property property) {
  if (property == ui::Property::LineAdded && memo.Lines().size() > 1) {
    text.appendPlainText(WithLineBreaks(memo.Lines().back()));
  } else if (property != ui::Property::TopLine) {
    text.setPlainText(JoinedLines(memo.Lines()));
  }
  if (property == ui::Property::TopLine || (property == ui::Property::Lines && memo.TopLine() > 0))
    ShowTopLine(text, memo);
}

void ShowStyle(QPlainTextEdit& text, const ui::Memo& memo) {
  text.setReadOnly(true);
  // A read-only memo keeps a caret, so that the keyboard moves through it (Ctrl+Home,
  // Ctrl+End) and the focus shows.
  text.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text.setVerticalScrollBarPolicy(memo.VerticalScrollBar() ? Qt::ScrollBarAlwaysOn
                                                           : Qt::ScrollBarAlwaysOff);
  text.setLineWrapMode(memo.WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

class MemoWidgetAdapter : public ControlAdapter {
 public:
  QWidget* Create(QtFormPeer& peer, ui::Control& control, QWidget* parent) const override {
    auto& memo = static_cast<ui::Memo&>(control);
    auto* text = new QPlainTextEdit(parent);
    text->setWordWrapMode(QTextOption::WordWrap);
    peer.Watch(text, memo);
    peer.Watch(text->viewport(), memo);
    return text;
  }
  void Apply(const ui::Control& control, QWidget& widget, ui::Property property) const override {
    const auto& memo = static_cast<const ui::Memo&>(control);
    auto& text = static_cast<QPlainTextEdit&>(widget);
    switch (property) {
      case ui::Property::Lines:
      case ui::Property::LineAdded:
      case ui::Property::TopLine:
        ShowLines(text, memo, property);
        break;
      case ui::Property::Style:
        ShowStyle(text, memo);
        break;
      default:
        break;
    }
  }
};

}  // namespace

const ControlAdapter& MemoAdapter() {
  static const MemoWidgetAdapter adapter;
  return adapter;
}

}  // namespace ui::qt
