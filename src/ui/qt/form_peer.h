#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QWidget>
#include <functional>
#include <optional>
#include <unordered_map>

#include "ui/backend.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/menu.h"

class QAction;
class QDropEvent;
class QKeyEvent;
class QMenuBar;

namespace ui::qt {

class ControlAdapter;

// The top level window of a form: an optional menu bar over the client area, whose size
// is the form's client size.
class FormWindow : public QWidget {
 public:
  FormWindow(std::function<void()> closeBox, std::function<void(int, int)> resized);

  QWidget* Client() const { return client_; }
  QMenuBar* Bar() const { return bar_; }
  void SetBar(QMenuBar* bar);
  void SetClientSize(int width, int height);
  // For a while after it is shown, where the window manager puts the frame is brought back
  // within the screen's available area.
  void KeepInsideScreen();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  int BarHeight() const;
  void MoveInside();

  QElapsedTimer placing_;

  std::function<void()> closeBox_;
  std::function<void(int, int)> resized_;
  QWidget* client_;
  QMenuBar* bar_ = nullptr;
};

// The native side of a form: a window with a widget per control, kept in step with the
// model both ways. What the user does goes to the Application, never straight to a handler.
class QtFormPeer : public QObject, public ui::FormPeer {
 public:
  explicit QtFormPeer(ui::Form& form);
  ~QtFormPeer() override;

  FormWindow* Window() const { return window_; }
  QWidget* WidgetOf(const ui::Control& control) const;

  void Show(bool modal, ui::Form* owner) override;
  void Hide() override;
  void FormChanged(ui::FormProperty property) override;
  void ControlChanged(ui::Control& control, ui::Property property) override;
  void MenuChanged(ui::MenuItem& item) override;
  void FocusChanged(ui::WinControl* control) override;

  // For the adapters of the controls. What the user does goes to the application, unless
  // the window is being destroyed; the focus and the keys of a watched widget go to its
  // control; a change made to a widget from the model is not taken for the user's.
  ui::Application& App() const { return form_.App(); }
  bool Dying() const { return dying_; }
  void Watch(QObject* object, ui::WinControl& control);
  void FromModel(const std::function<void()>& change);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The widget of a control and the adapter of its kind.
  struct Shown {
    QWidget* widget;
    const ControlAdapter* adapter;
  };

  void Build(const ui::Container& container, QWidget* parent);
  void BuildMenu(const ui::MainMenu& menu);
  void AddItem(ui::MenuItem& item, QWidget* parent);
  void ApplyAll(const ui::Control& control);
  void Apply(const ui::Control& control, ui::Property property);
  void PlaceWindow(const QWidget* owner);
  std::optional<QPoint> BesideOwner(const QWidget* owner, const QRect& available,
                                    const QSize& frame) const;
  QSize FrameMargins(const QWidget* owner) const;
  void ApplyFonts();
  void FocusLeft(QObject* watched, Qt::FocusReason reason);
  // A file dragged over the client area or dropped on it, for a form that takes drops.
  bool FileDragged(QDropEvent& event);
  bool TabPressed(const QKeyEvent& event);
  // F10 or the menu key opens the first menu of the bar.
  bool MenuKeyPressed(const QKeyEvent& event);
  // A key that a shortcut of the form or of the application takes.
  bool ShortcutPressed(const QKeyEvent& event);
  bool KeyPressed(ui::WinControl& control, const QKeyEvent& event);
  void MouseFocusIn(ui::WinControl& control);
  void Resized(int width, int height);

  ui::Form& form_;
  FormWindow* window_;
  std::unordered_map<const ui::Control*, Shown> widgets_;
  std::unordered_map<const QObject*, ui::WinControl*> watched_;
  std::unordered_map<const ui::MenuItem*, QAction*> actions_;
  // A press whose focus change the model refused: the control must not see it.
  const ui::WinControl* swallowPress_ = nullptr;
  // Set while the model's changes are applied, so that Qt's reactions are not taken for
  // the user's.
  bool applying_ = false;
  bool dying_ = false;
};

}  // namespace ui::qt
