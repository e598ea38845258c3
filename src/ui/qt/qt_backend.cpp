/*
 * Gives the UI layer its windows, boxes, file dialogs, clipboard and event loops by means of Qt.
 * RunApplication sets up the Qt application, puts a backend under the layer's application and runs
 * the program's start function; events are processed in the loops opened from there. Boxes and
 * file dialogs live on the stack and block their caller in exec(), so their answers are read
 * before they are destroyed. WindowOf and WidgetOf lead from the layer's objects back to Qt's
 * widgets through the form's peer, and give null where there is no Qt peer.
 */
#include "ui/qt/qt_backend.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <clocale>

#include "ui/qt/canvas_picture.h"
#include "ui/qt/control_adapters.h"
#include "ui/qt/focus_style.h"
#include "ui/qt/form_peer.h"
#include "ui/qt/print_preview.h"
#include "ui/qt/qt_font.h"
#include "ui/qt/work_runner.h"

namespace ui::qt {

namespace {

QMessageBox::Icon ToIcon(ui::BoxIcon icon) {
  switch (icon) {
    case ui::BoxIcon::Information:
      return QMessageBox::Information;
    case ui::BoxIcon::Warning:
      return QMessageBox::Warning;
    case ui::BoxIcon::Error:
      return QMessageBox::Critical;
    case ui::BoxIcon::Question:
      return QMessageBox::Question;
    case ui::BoxIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

ui::BoxAnswer ShowInputBox(QWidget* parent, const ui::Box& box) {
  QDialog dialog(parent);
  // Set before the minimum width, which is measured from it: a caption 200 pixels wide asks for
  // 200 * 3 / 2 + 120 = 420 pixels.
  dialog.setWindowTitle(ToQString(box.caption));
  // Wide enough for the frame to show the whole caption: it may say why a text is asked again.
  dialog.setMinimumWidth(dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) * 3 / 2 +
                         120);
  // The widgets are made without a parent; adding them to this layout makes them children of the
  // dialog, which deletes them.
  auto* layout = new QVBoxLayout(&dialog);
  auto* prompt = new QLabel(WithLineBreaks(box.text));
  // A text containing tags or angle brackets is shown as it is, not read as markup.
  prompt->setTextFormat(Qt::PlainText);
  layout->addWidget(prompt);
  auto* field = new QLineEdit(ToQString(box.initial));
  layout->addWidget(field);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  buttons->addButton("Annuler", QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // The text is returned even after a cancel, so the caller must look at the accepted flag first.
  return {accepted, ToStdString(field->text())};
}

constexpr int kFileDialogWidth = 860;

// Qt's own file dialog, the same under every desktop, offering the kinds of file of filters,
// in the view of details, whose size, kind and date columns are as wide as what they hold.
void SetUpFileDialog(QFileDialog& box, const std::vector<std::string>& filters) {
  // Comes first: the tree view sought below exists only in Qt's own dialog, not in a native one.
  box.setOption(QFileDialog::DontUseNativeDialog);
  QStringList names;
  for (const std::string& filter : filters) names << ToQString(filter);
  box.setNameFilters(names);
  box.setViewMode(QFileDialog::Detail);
  // The view is found by the name Qt gives it internally; if it is not found, the columns simply
  // keep their default widths.
  if (auto* view = box.findChild<QTreeView*>("treeView")) {
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all columns, which would otherwise overwrite it. The name column
    // takes the room the others leave, which is why the last one is not stretched.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  // Room for a long name beside them, within the screen.
  const int wide = std::min(kFileDialogWidth, box.screen()->availableGeometry().width() * 9 / 10);
  // On a screen 800 pixels wide the dialog gets min(860, 720) = 720, on one of 1920 it gets 860. A
  // dialog already wider is not narrowed.
  box.resize(std::max(box.width(), wide), box.height());
}

}  // namespace

// The adapters are checked against the layer's kinds of control here, before any form can ask this
// backend for a peer.
QtBackend::QtBackend() { CheckAdapters(ui::ControlKinds()); }

std::unique_ptr<ui::FormPeer> QtBackend::CreatePeer(ui::Form& form) {
  return std::make_unique<QtFormPeer>(form);
}

// A nested event loop that ends, once the events at hand are processed, when done() holds.
void QtBackend::RunLoop(const std::function<bool()>& done) {
  // Without this, a condition that already holds would be noticed only after a pass through the
  // events.
  if (done()) return;
  QEventLoop loop;
  // The condition is tried each time the dispatcher is about to wait, not after each event. The
  // loop is the context of the connection, which thus ends with it and never calls done after the
  // return. While an inner RunLoop runs, the outer condition is tried too; the outer loop then
  // ends once the inner one has returned.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   &loop, [&] {
                     if (done()) loop.quit();
                   });
  loop.exec();
}

ui::BoxAnswer QtBackend::ShowBox(ui::Form* owner, const ui::Box& box) {
  // Without an owner, or with one that has no Qt window, the box opens without a parent.
  QWidget* parent = owner != nullptr ? WindowOf(*owner) : nullptr;
  if (box.kind == ui::BoxKind::Input) return ShowInputBox(parent, box);
  QMessageBox message(parent);
  message.setWindowTitle(ToQString(box.caption));
  message.setTextFormat(Qt::PlainText);
  message.setText(WithLineBreaks(box.text));
  message.setIcon(ToIcon(box.icon));
  if (box.kind == ui::BoxKind::Confirm) {
    QPushButton* yes = message.addButton("Oui", QMessageBox::YesRole);
    QPushButton* no = message.addButton("Non", QMessageBox::NoRole);
    // Enter answers Oui; Escape or closing the window answers Non.
    message.setDefaultButton(yes);
    message.setEscapeButton(no);
    message.exec();
    // The button itself is compared, since the result of exec() is not a standard code when the
    // buttons are custom ones.
    return {message.clickedButton() == yes, {}};
  }
  message.addButton("OK", QMessageBox::AcceptRole);
  message.exec();
  return {};
}

void QtBackend::ShowPrintPreview(ui::Form* owner, const ui::PageDocument& document) {
  // Qualified, because the plain name would find this member function instead; the same holds for
  // TextWidth and SavePicture below.
  ui::qt::ShowPrintPreview(document, owner != nullptr ? WindowOf(*owner) : nullptr);
}

void QtBackend::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(ToQString(text));
}

std::string QtBackend::ClipboardText() {
  // Empty when the clipboard holds no text.
  return QGuiApplication::clipboard()->text().toStdString();
}

void QtBackend::RunWork(const std::function<void()>& work,
                        const std::function<void()>& showProgress) {
  RunWorkAway(work, showProgress);
}

void QtBackend::InWindows(const std::function<void()>& action) { RunInWindows(action); }

std::optional<std::string> QtBackend::AskOpenFileName(ui::Form* owner,
                                                      const ui::OpenFileDialog& dialog) {
  QFileDialog box(owner != nullptr ? WindowOf(*owner) : nullptr, ToQString(dialog.caption));
  SetUpFileDialog(box, dialog.filters);
  box.setAcceptMode(QFileDialog::AcceptOpen);
  // Only one file, which must exist, can be chosen, so the first selected is the answer.
  box.setFileMode(QFileDialog::ExistingFile);
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return std::nullopt;
  return ToStdString(box.selectedFiles().front());
}

int QtBackend::TextWidth(const ui::Font& font, const std::string& text) {
  return ui::qt::TextWidth(font, text);
}

void QtBackend::CopyPicture(const ui::Picture& picture) {
  QGuiApplication::clipboard()->setImage(RenderPicture(picture));
}

void QtBackend::SavePicture(const ui::Picture& picture, const std::string& path) {
  ui::qt::SavePicture(picture, path);
}

// A name typed without an extension takes that of the kind chosen.
std::optional<std::string> QtBackend::AskSaveFileName(ui::Form* owner,
                                                      const ui::SaveFileDialog& dialog) {
  QFileDialog box(owner != nullptr ? WindowOf(*owner) : nullptr, ToQString(dialog.caption));
  SetUpFileDialog(box, dialog.filters);
  // In this mode Qt itself asks before an existing file is accepted.
  box.setAcceptMode(QFileDialog::AcceptSave);
  box.setFileMode(QFileDialog::AnyFile);
  // The first extension of a filter: "Image (*.png *.jpg)" is cut to "png *.jpg)", then "png
  // *.jpg", then "png". A filter without "*." gives an empty suffix, and nothing is added to the
  // name.
  const auto suffix = [](const QString& filter) {
    const qsizetype star = filter.indexOf("*.");
    return star < 0 ? QString() : filter.mid(star + 2).section(')', 0, 0).section(' ', 0, 0);
  };
  // The first filter is the one selected at the start, and no signal announces it; later choices
  // come through filterSelected.
  if (!dialog.filters.empty()) box.setDefaultSuffix(suffix(box.nameFilters().front()));
  QObject::connect(&box, &QFileDialog::filterSelected, &box,
                   [&](const QString& filter) { box.setDefaultSuffix(suffix(filter)); });
  box.selectFile(ToQString(dialog.fileName));
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return std::nullopt;
  return ToStdString(box.selectedFiles().front());
}

QWidget* WindowOf(const ui::Form& form) {
  // The cast gives null both for a form without a peer and for a peer of another kind.
  auto* peer = dynamic_cast<QtFormPeer*>(form.Peer());
  return peer != nullptr ? peer->Window() : nullptr;
}

QWidget* WidgetOf(const ui::Control& control) {
  auto* peer = dynamic_cast<QtFormPeer*>(control.OwnerForm().Peer());
  return peer != nullptr ? peer->WidgetOf(control) : nullptr;
}

bool InstallFrenchTranslations() {
  // Needs the Qt application to exist: it becomes the translator's parent and deletes it at the
  // end.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load("qtbase_fr", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // Not installed, the translator would serve nothing until the application ends; Qt's own texts
    // then stay untranslated.
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

int RunApplication(int argc, char** argv, const std::function<void(ui::Application&)>& start) {
  // Made before everything else of Qt and, being the first local, destroyed after the layer's
  // application and the backend.
  QApplication qtApplication(argc, argv);
  // The layer decides when the application ends, not the last window that closes.
  QApplication::setQuitOnLastWindowClosed(false);
  // Set before start makes any widget; Qt takes ownership of the style.
  QApplication::setStyle(new FocusStyle);
  // Qt takes on the user's locale; numbers are never formatted through it.
  std::setlocale(LC_NUMERIC, "C");
  InstallFrenchTranslations();
  // Declared before the application built on it, so that it outlives it.
  QtBackend backend;
  ui::Application application(backend);
  // Runs the whole program: there is no call of Qt's main loop here, so the application ends when
  // start returns.
  start(application);
  return 0;
}

}  // namespace ui::qt
