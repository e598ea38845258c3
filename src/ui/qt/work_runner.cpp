/*
 * Runs a long piece of work on a second thread while the calling thread keeps a local event loop
 * turning, and lets that work call back into the windows' thread. RunWorkAway sets up the input
 * filter, freezes the report views, starts the worker and stays in its loop until the worker posts
 * a quit. RunInWindows goes the other way, and that same loop serves its blocking call. An
 * exception crosses between the threads as an exception_ptr and is rethrown on the side that
 * waited.
 */
#include "ui/qt/work_runner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <thread>

#include "ui/qt/report_view.h"

namespace ui::qt {

namespace {

// Painting, timers and queued calls fall to the default, so they go on while input is held back.
bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// Drops the input given to the windows that existed when it was made; a box opened by the
// work itself takes its input.
class InputDrop : public QObject {
 public:
  InputDrop() {
    for (QWidget* window : QApplication::topLevelWidgets()) windows_.insert(window);
    qApp->installEventFilter(this);
  }
  ~InputDrop() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!IsInput(event->type())) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget != nullptr && windows_.contains(widget->window());
  }

 private:
  // Pointers to compare with, never dereferenced.
  QSet<QWidget*> windows_;
};

void FreezeReports(bool frozen) {
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* view = dynamic_cast<ReportView*>(widget)) view->SetFrozen(frozen);
}

constexpr int kBusyAfterMs = 500;
constexpr int kProgressEveryMs = 100;

}  // namespace

void RunWorkAway(const std::function<void()>& work, const std::function<void()>& showProgress) {
  InputDrop drop;
  FreezeReports(true);
  std::exception_ptr failure;
  QEventLoop loop;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    // Posted rather than called: if the work ends before loop.exec() starts, the quit waits in the
    // queue and still ends the loop.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  QElapsedTimer elapsed;
  elapsed.start();
  bool busy = false;
  QTimer progress;
  QObject::connect(&progress, &QTimer::timeout, [&] {
    if (elapsed.elapsed() < kBusyAfterMs) return;
    // Override cursors stack, so busy lets one be pushed only once, to match the single restore
    // below.
    if (!busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    busy = true;
    showProgress();
  });
  progress.start(kProgressEveryMs);
  loop.exec();
  // Only after the join may failure be read and the locals captured by the worker go away.
  worker.join();
  progress.stop();
  // What the user gave the windows meanwhile and is still queued goes to the filter too.
  QCoreApplication::processEvents();
  FreezeReports(false);
  if (busy) QApplication::restoreOverrideCursor();
  if (failure) std::rethrow_exception(failure);
}

void RunInWindows(const std::function<void()>& action) {
  // A blocking queued call to one's own thread would deadlock.
  if (QThread::currentThread() == qApp->thread()) return action();
  std::exception_ptr failure;
  QMetaObject::invokeMethod(
      qApp,
      [&] {
        // A box asks for the pointer as it always looks.
        const bool busy = QApplication::overrideCursor() != nullptr;
        if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
        try {
          action();
        } catch (...) {
          failure = std::current_exception();
        }
        if (busy) QApplication::restoreOverrideCursor();
      },
      Qt::BlockingQueuedConnection);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace ui::qt
