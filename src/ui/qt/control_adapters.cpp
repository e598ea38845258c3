/*
 * Gives each kind of model control its Qt widget, through an adapter that creates it, copies the
 * model's properties to it and says where it stands. Changes in the model reach the widget through
 * Apply, one property at a time. User actions go the other way: a signal calls the application's
 * input, the model decides, and where it may differ from what Qt already shows, the widget is set
 * again from the model. The adapters hold no state of their own, so one of each serves every
 * control of its kind. AdapterOf finds them by the control's class.
 */
#include "ui/qt/control_adapters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <algorithm>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "data/errors.h"
#include "ui/application.h"
#include "ui/control_kinds.h"
#include "ui/controls.h"
#include "ui/qt/form_peer.h"
#include "ui/qt/paint_box_widget.h"
#include "ui/qt/qt_font.h"

namespace ui::qt {

namespace {

QLabel* NewLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  // By default QLabel guesses the format, and a caption that looks like markup would be rendered
  // as rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

// A label sizes itself to its text.
class LabelAdapter : public ControlAdapter {
 public:
  // The Qt parent owns the widget, so nothing here deletes it.
  QWidget* Create(QtFormPeer&, ui::Control&, QWidget* parent) const override {
    return NewLabel(parent);
  }
  void Apply(const ui::Control& control, QWidget& widget, ui::Property property) const override {
    // The casts are unchecked: they hold because Adapters() pairs this adapter with ui::Label and
    // Create makes a QLabel. The other adapters rely on the same pairing.
    if (property == ui::Property::Caption)
      static_cast<QLabel&>(widget).setText(
          WithLineBreaks(static_cast<const ui::Label&>(control).Caption()));
  }
  // The control's own width and height are not used. The size hint follows the text, so the
  // caption must be applied before the geometry is asked for.
  QRect Geometry(const ui::Control& control, const QWidget& widget) const override {
    return {QPoint(control.Left(), control.Top()), widget.sizeHint()};
  }
};

class StatusBarAdapter : public ControlAdapter {
 public:
  QWidget* Create(QtFormPeer&, ui::Control&, QWidget* parent) const override {
    QLabel* bar = NewLabel(parent);
    bar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return bar;
  }
  void Apply(const ui::Control& control, QWidget& widget, ui::Property property) const override {
    // The bar's text is its SimpleText, though a change of it arrives as the Caption property.
    if (property == ui::Property::Caption)
      static_cast<QLabel&>(widget).setText(
          ToQString(static_cast<const ui::StatusBar&>(control).SimpleText()));
  }
};

class PanelAdapter : public ControlAdapter {
 public:
  QWidget* Create(QtFormPeer&, ui::Control&, QWidget* parent) const override {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return frame;
  }
  // The panel is itself the container of the controls that stand on it.
  const ui::Container* Children(const ui::Control& control) const override {
    return &static_cast<const ui::Panel&>(control);
  }
};

class PaintBoxAdapter : public ControlAdapter {
 public:
  QWidget* Create(QtFormPeer&, ui::Control& control, QWidget* parent) const override {
    return new PaintBoxWidget(static_cast<ui::PaintBox&>(control), parent);
  }
  void Apply(const ui::Control&, QWidget& widget, ui::Property property) const override {
    // There is no value to copy: a changed picture only means that the box must be drawn again.
    if (property == ui::Property::Picture) static_cast<PaintBoxWidget&>(widget).Invalidate();
  }
};

class ButtonAdapter : public ControlAdapter {
 public:
  QWidget* Create(QtFormPeer& peer, ui::Control& control, QWidget* parent) const override {
    auto& button = static_cast<ui::Button&>(control);
    auto* widget = new QPushButton(parent);
    // In a dialog, Qt would otherwise let Enter press an auto-default button by itself.
    widget->setAutoDefault(false);
    // With the peer as context, Qt drops the connection when the peer is destroyed. Dying covers
    // the time before that, when a signal could still arrive during the teardown. The lambda keeps
    // a reference to the button, so the control must outlive the connection.
    QObject::connect(widget, &QPushButton::clicked, &peer, [&peer, &button] {
      if (!peer.Dying()) peer.App().Input().UserClick(button);
    });
    peer.Watch(widget, button);
    return widget;
  }
  void Apply(const ui::Control& control, QWidget& widget, ui::Property property) const override {
    if (property == ui::Property::Caption)
      static_cast<QPushButton&>(widget).setText(
          Caption(static_cast<const ui::Button&>(control).Caption()));
  }
  // A caption wider than the designed button widens it, as far as its parent's right edge.
  QRect Geometry(const ui::Control& control, const QWidget& widget) const override {
    QRect place = ControlAdapter::Geometry(control, widget);
    // The widget's text holds "&&" where the button shows a single "&", so it is measured as
    // shown. The caption must therefore have been applied already.
    const QString text = static_cast<const QPushButton&>(widget).text().replace("&&", "&");
    const int needed = widget.fontMetrics().horizontalAdvance(text) + kButtonPadding;
    // A button designed 75 wide at left 10 that needs 112 becomes 112 wide in a parent of 200, and
    // 90 in a parent of 100. In a parent of 80 only 70 would be left, so it keeps its 75: it is
    // never made narrower than designed.
    if (needed > place.width())
      place.setWidth(
          std::max(place.width(), std::min(needed, control.Parent().ClientWidth() - place.left())));
    return place;
  }

 private:
  // What a push button needs around its caption: the style's margins and frame.
  static constexpr int kButtonPadding = 12;
};

class EditAdapter : public ControlAdapter {
 public:
  // Typing into an edit that does not have the focus first asks the model for it; refused,
  // the edit shows the model's text again.
  QWidget* Create(QtFormPeer& peer, ui::Control& control, QWidget* parent) const override {
    auto& edit = static_cast<ui::Edit&>(control);
    auto* widget = new QLineEdit(parent);
    // textEdited is emitted for the user's typing but not for setText, so text coming from the
    // model does not return to it as an edit.
    QObject::connect(widget, &QLineEdit::textEdited, &peer,
                     [&peer, &edit, widget](const QString& text) {
                       if (peer.Dying()) return;
                       if (!edit.Focused() && !peer.App().Input().UserFocus(edit)) {
                         // Qt has already changed the line when the signal arrives, so a refusal
                         // has to put the model's text back.
                         peer.FromModel([&] { widget->setText(ToQString(edit.Text())); });
                         return;
                       }
                       edit.SetText(ToStdString(text));
                     });
    peer.Watch(widget, edit);
    return widget;
  }
  void Apply(const ui::Control& control, QWidget& widget, ui::Property property) const override {
    if (property != ui::Property::Text) return;
    auto& line = static_cast<QLineEdit&>(widget);
    const QString text = ToQString(static_cast<const ui::Edit&>(control).Text());
    // setText moves the cursor to the end. Setting a text the line already shows would make the
    // cursor jump while the user types in the middle.
    if (line.text() != text) line.setText(text);
    // Without the focus an edit shows the start of its text.
    if (!line.hasFocus()) line.setCursorPosition(0);
    // A text wider than its edit is shown whole under the mouse, unless the edit has a hint.
    if (control.Hint().empty()) line.setToolTip(Fits(line, text) ? QString() : text);
  }
  // The room is what the style leaves inside the frame, less 4 pixels: in a room of 100, a text of
  // 96 fits and one of 97 does not.
  static bool Fits(const QLineEdit& line, const QString& text) {
    QStyleOptionFrame frame;
    frame.initFrom(&line);
    const QRect room = line.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &line);
    return line.fontMetrics().horizontalAdvance(text) <= room.width() - 4;
  }
  // Pasting, copying and cutting stay with the edit, before any shortcut of the window.
  bool KeepsKey(const QWidget&, const QKeyEvent& event) const override {
    return event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Copy) ||
           event.matches(QKeySequence::Cut);
  }
};

// A list that shows its focus also when it has no item, on its first row, as the style shows
// it on an item.
class ListWidget : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  // An empty list has no item for Qt to repaint when the focus changes, so the whole viewport is
  // updated to show or remove the rectangle of paintEvent.
  void focusInEvent(QFocusEvent* event) override {
    QListWidget::focusInEvent(event);
    viewport()->update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QListWidget::focusOutEvent(event);
    viewport()->update();
  }
  void paintEvent(QPaintEvent* event) override {
    QListWidget::paintEvent(event);
    // With items present, the base class has already drawn the focus on the current one.
    if (count() > 0 || !hasFocus()) return;
    // Opened after the base class has finished, since a widget can have only one active painter at
    // a time.
    QPainter painter(viewport());
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = QRect(0, 0, viewport()->width(), fontMetrics().height() + 2);
    focus.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
};

// The items are the model's: the list shows its selection, or the focus on its first item
// when none is selected. The model moves in a list itself.
class ListBoxAdapter : public ControlAdapter {
 public:
  QWidget* Create(QtFormPeer& peer, ui::Control& control, QWidget* parent) const override {
    auto& list = static_cast<ui::ListBox&>(control);
    auto* widget = new ListWidget(parent);
    // Rows of one line in one font: the view sizes one row, not each of a long file's lines.
    widget->setUniformItemSizes(true);
    QObject::connect(widget, &QListWidget::itemClicked, &peer,
                     [&peer, &list, widget](QListWidgetItem* item) {
                       if (!peer.Dying()) peer.App().Input().UserClickItem(list, widget->row(item));
                     });
    peer.Watch(widget, list);
    // In a scrolling widget the mouse events go to the viewport, so it is watched as well as the
    // list.
    peer.Watch(widget->viewport(), list);
    return widget;
  }
  void Apply(const ui::Control& control, QWidget& widget, ui::Property property) const override {
    if (property != ui::Property::Items && property != ui::Property::ItemIndex) return;
    auto& items = static_cast<QListWidget&>(widget);
    const auto& list = static_cast<const ui::ListBox&>(control);
    // Rebuilding the items loses the current row, so this case goes on to set the index again
    // below. The texts are gathered first and inserted in one go, which spares the view an update
    // for each line.
    if (property == ui::Property::Items) {
      items.clear();
      QStringList texts;
      texts.reserve(static_cast<qsizetype>(list.Items().size()));
      for (const std::string& item : list.Items()) texts.append(ToQString(item));
      items.addItems(texts);
    }
    // An index of -1 leaves no row selected.
    items.setCurrentRow(list.ItemIndex());
    if (list.ItemIndex() < 0 && items.count() > 0) {
      // NoUpdate moves the current index without touching the selection: the first row gets the
      // focus mark but does not look chosen.
      items.selectionModel()->setCurrentIndex(items.model()->index(0, 0),
                                              QItemSelectionModel::NoUpdate);
    }
  }
  bool TakesAllKeys() const override { return true; }
};

// The model turns the box over: the widget shows what the model holds.
class CheckBoxAdapter : public ControlAdapter {
 public:
  QWidget* Create(QtFormPeer& peer, ui::Control& control, QWidget* parent) const override {
    auto& box = static_cast<ui::CheckBox&>(control);
    auto* widget = new QCheckBox(parent);
    // clicked is emitted after Qt has turned the box over, and not by setChecked, so Apply does
    // not set it off.
    QObject::connect(widget, &QCheckBox::clicked, &peer, [&peer, &box, widget] {
      if (peer.Dying()) return;
      peer.App().Input().UserClickCheck(box);
      // If the model kept its old state, the widget has to be turned back; if it accepted, this
      // changes nothing.
      peer.FromModel([&] { widget->setChecked(box.Checked()); });
    });
    peer.Watch(widget, box);
    return widget;
  }
  void Apply(const ui::Control& control, QWidget& widget, ui::Property property) const override {
    const auto& box = static_cast<const ui::CheckBox&>(control);
    if (property == ui::Property::Caption)
      static_cast<QCheckBox&>(widget).setText(Caption(box.Caption()));
    if (property == ui::Property::Checked)
      static_cast<QCheckBox&>(widget).setChecked(box.Checked());
  }
  bool TakesAllKeys() const override { return true; }
};

class ComboBoxAdapter : public ControlAdapter {
 public:
  QWidget* Create(QtFormPeer& peer, ui::Control& control, QWidget* parent) const override {
    auto& box = static_cast<ui::ComboBox&>(control);
    auto* widget = new QComboBox(parent);
    // activated comes only from a choice by the user, even of the item already shown, and not from
    // setCurrentIndex.
    QObject::connect(widget, &QComboBox::activated, &peer, [&peer, &box, widget](int index) {
      if (peer.Dying()) return;
      peer.App().Input().UserChooseItem(box, index);
      // The model may have kept another item than the one just chosen in the widget.
      peer.FromModel([&] { widget->setCurrentIndex(box.ItemIndex()); });
    });
    peer.Watch(widget, box);
    return widget;
  }
  void Apply(const ui::Control& control, QWidget& widget, ui::Property property) const override {
    if (property != ui::Property::Items && property != ui::Property::ItemIndex) return;
    auto& combo = static_cast<QComboBox&>(widget);
    const auto& box = static_cast<const ui::ComboBox&>(control);
    if (property == ui::Property::Items) {
      combo.clear();
      for (const std::string& item : box.Items()) combo.addItem(ToQString(item));
    }
    // Qt selects the first item by itself when items are added to an empty combo box. Setting the
    // model's index afterwards corrects that, and -1 shows no item at all.
    combo.setCurrentIndex(box.ItemIndex());
  }
  // The keys that open the list are the widget's; the model moves among the items itself.
  bool TakesAllKeys() const override { return true; }
};

// Read only: the user scrolls it and reads it; its columns are sized to their cells.
class TableAdapter : public ControlAdapter {
 public:
  QWidget* Create(QtFormPeer&, ui::Control&, QWidget* parent) const override {
    auto* widget = new QTableWidget(parent);
    widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    widget->setSelectionMode(QAbstractItemView::NoSelection);
    // Without focus, the table is left out when the user moves through the window with Tab.
    widget->setFocusPolicy(Qt::NoFocus);
    widget->verticalHeader()->hide();
    widget->verticalHeader()->setDefaultSectionSize(widget->fontMetrics().height() + 4);
    return widget;
  }
  void Apply(const ui::Control& control, QWidget& widget, ui::Property property) const override {
    if (property != ui::Property::Items) return;
    auto& table = static_cast<QTableWidget&>(widget);
    const auto& cells = static_cast<const ui::Table&>(control);
    // Rows may differ in length: two headings and a row of three cells give three columns, and
    // shorter rows leave their last cells empty.
    std::size_t columns = cells.Headings().size();
    for (const auto& row : cells.Rows()) columns = std::max(columns, row.size());
    // clear removes the cells and headings but keeps the dimensions, so both counts are set again
    // before the table is filled.
    table.clear();
    table.setColumnCount(static_cast<int>(columns));
    table.setRowCount(static_cast<int>(cells.Rows().size()));
    QStringList headings;
    for (const std::string& heading : cells.Headings()) headings << ToQString(heading);
    table.setHorizontalHeaderLabels(headings);
    // The table takes ownership of each new item, and deletes it on the next clear.
    for (std::size_t r = 0; r < cells.Rows().size(); ++r)
      for (std::size_t c = 0; c < cells.Rows()[r].size(); ++c)
        table.setItem(static_cast<int>(r), static_cast<int>(c),
                      new QTableWidgetItem(ToQString(cells.Rows()[r][c])));
    // Every value shown whole: the columns as wide as their widest cell, the table scrolling
    // sideways when they do not fit.
    table.resizeColumnsToContents();
  }
};

}  // namespace

// The default is the place given by the model, whatever the widget holds. Labels and buttons
// replace it, because their size depends on their text.
QRect ControlAdapter::Geometry(const ui::Control& control, const QWidget&) const {
  return {control.Left(), control.Top(), control.Width(), control.Height()};
}

namespace {

// The adapter of each kind of control, by the class of the kind.
const std::unordered_map<std::type_index, const ControlAdapter*>& Adapters() {
  // Built on the first call and kept until the program ends, so the pointers in the map below stay
  // valid.
  static const LabelAdapter label;
  static const StatusBarAdapter statusBar;
  static const PanelAdapter panel;
  static const PaintBoxAdapter paintBox;
  static const ButtonAdapter button;
  static const EditAdapter edit;
  static const ListBoxAdapter list;
  static const CheckBoxAdapter checkBox;
  static const ComboBoxAdapter comboBox;
  static const TableAdapter table;
  // The key is the exact class, not a base: FileListBox needs its own entry even though it shares
  // the list's adapter, and a new kind of control must be added here.
  static const std::unordered_map<std::type_index, const ControlAdapter*> adapters = {
      {typeid(ui::Label), &label},        {typeid(ui::StatusBar), &statusBar},
      {typeid(ui::Panel), &panel},        {typeid(ui::PaintBox), &paintBox},
      {typeid(ui::Button), &button},      {typeid(ui::Edit), &edit},
      {typeid(ui::ListBox), &list},       {typeid(ui::FileListBox), &list},
      {typeid(ui::Memo), &MemoAdapter()}, {typeid(ui::CheckBox), &checkBox},
      {typeid(ui::ComboBox), &comboBox},  {typeid(ui::Table), &table},
  };
  return adapters;
}

std::string NoAdapterText(const std::string& kind) {
  return "Les contrôles de type " + kind + " n'ont pas de widget Qt";
}

}  // namespace

// Throws at the first kind without an adapter, so a missing entry can show up before a form uses
// such a control.
void CheckAdapters(std::span<const ui::ControlKind> kinds) {
  for (const ui::ControlKind& kind : kinds) {
    if (!Adapters().contains(kind.type)) throw RegressionsError(NoAdapterText(kind.name));
  }
}

const ControlAdapter& AdapterOf(const ui::Control& control) {
  // typeid on the reference gives the class the object really has, so a control passed as its base
  // still finds its own adapter.
  const auto found = Adapters().find(typeid(control));
  // CheckAdapters sees only the kinds it is given, so the lookup is checked here as well instead
  // of following an end iterator.
  if (found == Adapters().end()) throw RegressionsError(NoAdapterText(ui::KindOf(control).name));
  return *found->second;
}

}  // namespace ui::qt
