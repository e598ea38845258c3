#include "ui/qt/form_peer.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "ui/application.h"
#include "ui/qt/control_adapters.h"
#include "ui/qt/qt_font.h"

namespace ui::qt {

namespace {

// Sets a flag for the length of a scope.
class Applying {
 public:
  explicit Applying(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
  Applying(const Applying&) = delete;
  Applying& operator=(const Applying&) = delete;
  ~Applying() { flag_ = before_; }

 private:
  bool& flag_;
  bool before_;
};

// The key code of OnKeyDown: Enter is 13, Escape 27, F1 112; letters (as capitals), digits and the
// blank their character; the keys that move in a list those of the designed platform; 0 for the
// rest.
int KeyCode(const QKeyEvent& event) {
  switch (const int key = event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kEnterKey;
    case Qt::Key_Escape:
      return kEscapeKey;
    case Qt::Key_F1:
      return kF1Key;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Space:
      return kSpaceKey;
    case Qt::Key_Home:
      return kHomeKey;
    case Qt::Key_End:
      return kEndKey;
    case Qt::Key_Up:
      return kUpKey;
    case Qt::Key_Down:
      return kDownKey;
    default:
      if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;
      return 0;
  }
}

// The caption with its mnemonic marked, then the shortcut, which a drop-down menu shows at the
// right.
QString MenuText(const ui::MenuItem& item) {
  const std::string& caption = item.Caption();
  const std::size_t at = item.MnemonicPosition();
  QString text = at == std::string::npos
                     ? Caption(caption)
                     : Caption(caption.substr(0, at)) + '&' + Caption(caption.substr(at));
  if (item.Shortcut() != 0 && item.Parent() != nullptr)
    text += '\t' + ToQString(ui::ShortcutText(item.Shortcut()));
  return text;
}

}  // namespace

FormWindow::FormWindow(std::function<void()> closeBox, std::function<void(int, int)> resized)
    : QWidget(nullptr, Qt::Window),
      closeBox_(std::move(closeBox)),
      resized_(std::move(resized)),
      client_(new QWidget(this)) {}

void FormWindow::SetBar(QMenuBar* bar) {
  bar_ = bar;
  bar_->setParent(this);
}

int FormWindow::BarHeight() const { return bar_ != nullptr ? bar_->sizeHint().height() : 0; }

void FormWindow::SetClientSize(int width, int height) { resize(width, height + BarHeight()); }

namespace {

// How long after it is shown a window manager may still place or size the frame.
constexpr qint64 kPlacingMs = 1500;

// The top left corner that keeps a frame of this size within the area, as near to wanted as
// can be.
QPoint Inside(const QRect& area, QPoint wanted, const QSize& frame) {
  wanted.setX(std::max(area.left(), std::min(wanted.x(), area.right() + 1 - frame.width())));
  wanted.setY(std::max(area.top(), std::min(wanted.y(), area.bottom() + 1 - frame.height())));
  return wanted;
}

}  // namespace

void FormWindow::KeepInsideScreen() {
  placing_.start();
  MoveInside();
}

void FormWindow::MoveInside() {
  if (!placing_.isValid() || placing_.elapsed() > kPlacingMs || !isVisible()) return;
  const QRect frame = frameGeometry();
  const QRect available = screen()->availableGeometry();
  const QPoint inside = Inside(available, frame.topLeft(), frame.size());
  if (inside != frame.topLeft()) move(inside);
}

void FormWindow::moveEvent(QMoveEvent*) { MoveInside(); }

void FormWindow::closeEvent(QCloseEvent* event) {
  // The application decides whether and when the form closes.
  event->ignore();
  closeBox_();
}

void FormWindow::resizeEvent(QResizeEvent*) {
  const int barHeight = BarHeight();
  if (bar_ != nullptr) bar_->setGeometry(0, 0, width(), barHeight);
  client_->setGeometry(0, barHeight, width(), height() - barHeight);
  resized_(client_->width(), client_->height());
  MoveInside();
}

QtFormPeer::QtFormPeer(ui::Form& form)
    : form_(form),
      window_(new FormWindow([this] { App().Input().UserClose(form_); },
                             [this](int width, int height) { Resized(width, height); })) {
  const Applying applying(applying_);
  window_->setWindowTitle(ToQString(form.Caption()));
  window_->setFont(ToQFont(form.Font()));
  if (form.Menu() != nullptr) BuildMenu(*form.Menu());
  Build(form, window_->Client());
  window_->Client()->installEventFilter(this);
  window_->Client()->setAcceptDrops(true);
  window_->SetClientSize(form.ClientWidth(), form.ClientHeight());
}

QtFormPeer::~QtFormPeer() {
  dying_ = true;
  delete window_;
}

QWidget* QtFormPeer::WidgetOf(const ui::Control& control) const {
  const auto found = widgets_.find(&control);
  return found == widgets_.end() ? nullptr : found->second.widget;
}

void QtFormPeer::Build(const ui::Container& container, QWidget* parent) {
  for (ui::Control* control : container.Controls()) {
    const ControlAdapter& adapter = AdapterOf(*control);
    QWidget* widget = adapter.Create(*this, *control, parent);
    widgets_[control] = {widget, &adapter};
    ApplyAll(*control);
    if (const ui::Container* children = adapter.Children(*control)) Build(*children, widget);
  }
}

void QtFormPeer::Watch(QObject* object, ui::WinControl& control) {
  watched_[object] = &control;
  object->installEventFilter(this);
}

void QtFormPeer::FromModel(const std::function<void()>& change) {
  const Applying applying(applying_);
  change();
}

void QtFormPeer::BuildMenu(const ui::MainMenu& menu) {
  auto* bar = new QMenuBar;
  window_->SetBar(bar);
  for (ui::MenuItem* item : menu.Items()) AddItem(*item, bar);
}

// An item with sub-items becomes a menu that runs OnOpen when it opens; any other item an
// action that runs OnClick.
void QtFormPeer::AddItem(ui::MenuItem& item, QWidget* parent) {
  auto* bar = qobject_cast<QMenuBar*>(parent);
  auto* menu = qobject_cast<QMenu*>(parent);
  const QString caption = MenuText(item);
  QAction* action;
  if (item.Items().empty()) {
    action = bar != nullptr ? bar->addAction(caption) : menu->addAction(caption);
    connect(action, &QAction::triggered, this, [this, &item] {
      if (!dying_) App().Input().UserChooseMenu(item);
    });
  } else {
    QMenu* sub = bar != nullptr ? bar->addMenu(caption) : menu->addMenu(caption);
    // A drop-down menu is a window of its own: it takes the menu bar's font only when told.
    sub->setAttribute(Qt::WA_WindowPropagation);
    action = sub->menuAction();
    connect(sub, &QMenu::aboutToShow, this, [this, &item] {
      if (!dying_) App().Input().UserOpenMenu(item);
    });
    for (ui::MenuItem* child : item.Items()) AddItem(*child, sub);
  }
  action->setEnabled(item.Enabled());
  actions_[&item] = action;
}

void QtFormPeer::ApplyAll(const ui::Control& control) {
  for (const ui::Property property :
       {ui::Property::Font, ui::Property::Style, ui::Property::Caption, ui::Property::Text,
        ui::Property::Lines, ui::Property::Items, ui::Property::Checked, ui::Property::Hint,
        ui::Property::Enabled, ui::Property::Visible, ui::Property::Bounds}) {
    Apply(control, property);
  }
}

void QtFormPeer::Apply(const ui::Control& control, ui::Property property) {
  const auto [widget, adapter] = widgets_.at(&control);
  switch (property) {
    case ui::Property::Bounds:
      break;
    case ui::Property::Visible:
      widget->setVisible(control.Visible());
      return;
    case ui::Property::Enabled:
      widget->setEnabled(control.Enabled());
      return;
    case ui::Property::Hint:
      widget->setToolTip(ToQString(control.Hint()));
      widget->setAccessibleName(ToQString(ui::AccessibleName(control)));
      return;
    case ui::Property::Font:
      widget->setFont(ToQFont(control.Font()));
      break;
    case ui::Property::Caption:
      widget->setAccessibleName(ToQString(ui::AccessibleName(control)));
      adapter->Apply(control, *widget, property);
      break;
    case ui::Property::Style:
      adapter->Apply(control, *widget, property);
      break;
    default:
      adapter->Apply(control, *widget, property);
      return;
  }
  // What changes the size of a label's text, or the style, places it again.
  widget->setGeometry(adapter->Geometry(control, *widget));
}

void QtFormPeer::ApplyFonts() {
  window_->setFont(ToQFont(form_.Font()));
  for (const auto& shown : widgets_) Apply(*shown.first, ui::Property::Font);
}

void QtFormPeer::Show(bool modal, ui::Form* owner) {
  const Applying applying(applying_);
  window_->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
  auto* ownerPeer = owner != nullptr ? dynamic_cast<QtFormPeer*>(owner->Peer()) : nullptr;
  FormWindow* ownerWindow = ownerPeer != nullptr ? ownerPeer->Window() : nullptr;
  // Placed before its native window exists, the position is taken as that of the frame.
  PlaceWindow(ownerWindow);
  // A window manager keeps a transient window above its owner.
  window_->winId();
  window_->windowHandle()->setTransientParent(ownerWindow != nullptr ? ownerWindow->windowHandle()
                                                                     : nullptr);
  window_->show();
  window_->raise();
  window_->activateWindow();
  window_->KeepInsideScreen();
}

// Beside its owner where the screen has room and the form asks for it; else at its designed
// position from the screen's top left corner, else centred over its owner (or the screen); and
// kept on the screen.
void QtFormPeer::PlaceWindow(const QWidget* owner) {
  const QScreen* screen = owner != nullptr ? owner->screen() : window_->screen();
  const QRect available = screen->availableGeometry();
  const QSize frame = window_->size() + FrameMargins(owner);
  QPoint position;
  if (const std::optional<QPoint> beside = BesideOwner(owner, available, frame)) {
    position = *beside;
  } else if (form_.HasPosition()) {
    position = available.topLeft() + QPoint(form_.Left(), form_.Top());
  } else {
    const QRect around = owner != nullptr ? owner->frameGeometry() : available;
    position = around.center() - QPoint(frame.width() / 2, frame.height() / 2);
  }
  window_->move(Inside(available, position, frame));
}

// On the owner's right, else on its left, its top at the owner's; none where neither fits.
std::optional<QPoint> QtFormPeer::BesideOwner(const QWidget* owner, const QRect& available,
                                              const QSize& frame) const {
  if (owner == nullptr || !form_.BesideOwner()) return std::nullopt;
  const QRect around = owner->frameGeometry();
  if (around.right() + frame.width() <= available.right())
    return QPoint(around.right() + 1, around.top());
  if (around.left() - frame.width() >= available.left())
    return QPoint(around.left() - frame.width(), around.top());
  return std::nullopt;
}

// What the window manager adds around the window: known once it has been shown, else taken
// to be what it adds around the owner.
QSize QtFormPeer::FrameMargins(const QWidget* owner) const {
  const QSize own = window_->frameGeometry().size() - window_->size();
  if (own != QSize(0, 0) || owner == nullptr) return own;
  return owner->frameGeometry().size() - owner->size();
}

void QtFormPeer::Hide() {
  const Applying applying(applying_);
  window_->hide();
}

void QtFormPeer::FormChanged(ui::FormProperty property) {
  const Applying applying(applying_);
  switch (property) {
    case ui::FormProperty::Caption:
      window_->setWindowTitle(ToQString(form_.Caption()));
      break;
    case ui::FormProperty::ClientSize:
      window_->SetClientSize(form_.ClientWidth(), form_.ClientHeight());
      if (window_->isVisible()) window_->KeepInsideScreen();
      break;
    case ui::FormProperty::Position:
      if (window_->isVisible()) PlaceWindow(nullptr);
      break;
    case ui::FormProperty::Font:
      ApplyFonts();
      break;
  }
}

void QtFormPeer::ControlChanged(ui::Control& control, ui::Property property) {
  const Applying applying(applying_);
  if (property == ui::Property::Font) {
    ApplyFonts();
  } else if (widgets_.contains(&control)) {
    Apply(control, property);
  }
}

void QtFormPeer::MenuChanged(ui::MenuItem& item) {
  const auto found = actions_.find(&item);
  if (found == actions_.end()) return;
  found->second->setText(MenuText(item));
  found->second->setEnabled(item.Enabled());
}

void QtFormPeer::FocusChanged(ui::WinControl* control) {
  const Applying applying(applying_);
  // The style draws the focus of buttons and lists only after the keyboard moved it; here the
  // layer always moves it.
  window_->setAttribute(Qt::WA_KeyboardFocusChange);
  if (QWidget* widget = control != nullptr ? WidgetOf(*control) : nullptr) {
    widget->setFocus(Qt::OtherFocusReason);
    widget->update();
    // An edit that receives the focus has its text selected, so that typing replaces it.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
  } else {
    // The window keeps the focus itself, so that Qt gives it to no control when the window
    // becomes active again.
    window_->Client()->setFocus(Qt::OtherFocusReason);
  }
}

bool QtFormPeer::FileDragged(QDropEvent& event) {
  const QList<QUrl> urls = event.mimeData()->urls();
  if (!form_.OnFileDrop || urls.isEmpty() || !urls.front().isLocalFile()) return false;
  event.acceptProposedAction();
  if (event.type() == QEvent::Drop)
    App().Input().UserDropFile(form_, urls.front().toLocalFile().toStdString());
  return true;
}

bool QtFormPeer::eventFilter(QObject* watched, QEvent* event) {
  if (dying_) return false;
  if (watched == window_->Client()) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
        event->type() == QEvent::Drop)
      return FileDragged(*static_cast<QDropEvent*>(event));
    if (event->type() != QEvent::KeyPress) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    return TabPressed(key) || MenuKeyPressed(key) || ShortcutPressed(key);
  }
  const auto found = watched_.find(watched);
  if (found == watched_.end()) return false;
  ui::WinControl& control = *found->second;
  switch (event->type()) {
    case QEvent::FocusIn:
      if (!applying_ && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
        MouseFocusIn(control);
      }
      return false;
    case QEvent::FocusOut:
      FocusLeft(watched, static_cast<QFocusEvent*>(event)->reason());
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (swallowPress_ != &control) return false;
      swallowPress_ = nullptr;
      return true;
    case QEvent::KeyPress:
      return KeyPressed(control, *static_cast<QKeyEvent*>(event));
    default:
      return false;
  }
}

// Qt gives the focus on a press before the press itself; the model may refuse it (an exit
// event that failed, or that sent the focus elsewhere), and then the press is dropped.
void QtFormPeer::MouseFocusIn(ui::WinControl& control) {
  if (control.Focused()) return;
  if (!App().Input().UserFocus(control)) swallowPress_ = &control;
  FocusChanged(form_.ActiveControl());
}

// An edit that loses the focus to another control shows the start of its text again; one
// whose window only went behind a box keeps its place.
void QtFormPeer::FocusLeft(QObject* watched, Qt::FocusReason reason) {
  auto* line = qobject_cast<QLineEdit*>(watched);
  if (line == nullptr || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
    return;
  line->setCursorPosition(0);
}

// Tab and Shift+Tab go through the layer's tab order.
bool QtFormPeer::TabPressed(const QKeyEvent& event) {
  if (event.key() != Qt::Key_Tab && event.key() != Qt::Key_Backtab) return false;
  App().Input().UserTab(
      form_, event.key() == Qt::Key_Backtab || event.modifiers().testFlag(Qt::ShiftModifier));
  return true;
}

bool QtFormPeer::MenuKeyPressed(const QKeyEvent& event) {
  QMenuBar* bar = window_->Bar();
  if (bar == nullptr || bar->actions().isEmpty() || event.modifiers() != Qt::NoModifier ||
      (event.key() != Qt::Key_F10 && event.key() != Qt::Key_Menu))
    return false;
  bar->setActiveAction(bar->actions().front());
  return true;
}

// Alt is the menu bar's: Alt+letter opens a menu, and is no key of the form.
bool QtFormPeer::ShortcutPressed(const QKeyEvent& event) {
  const int key = KeyCode(event);
  if (key == 0 || event.modifiers().testFlag(Qt::AltModifier)) return false;
  return App().Input().UserShortcut(
      form_, event.modifiers().testFlag(Qt::ControlModifier) ? ui::Ctrl(key) : key);
}

// The model moves in a list itself, so the list sees no key of its own.
bool QtFormPeer::KeyPressed(ui::WinControl& control, const QKeyEvent& event) {
  if (TabPressed(event) || MenuKeyPressed(event)) return true;
  const auto [widget, adapter] = widgets_.at(&control);
  if (!adapter->KeepsKey(*widget, event) && ShortcutPressed(event)) return true;
  const int key = KeyCode(event);
  if (key != 0) App().Input().UserKeyDown(control, key);
  return key == kEnterKey || adapter->TakesAllKeys();
}

void QtFormPeer::Resized(int width, int height) {
  if (applying_ || dying_) return;
  if (width == form_.ClientWidth() && height == form_.ClientHeight()) return;
  App().Input().UserResize(form_, width, height);
}

}  // namespace ui::qt
