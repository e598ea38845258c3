/*
 * Gives the Qt backend tests a form with a known layout, a fixture that owns the backend and its
 * application, and helpers that answer modal boxes. The form's handlers append to one journal, so
 * a test can compare events and their order in a single vector. The helpers work through timers:
 * arm them before the call that opens a box, since they fire in the event loop that runs while the
 * box is up.
 */
#pragma once

// What the tests of the Qt backend share: a designed form, boxes answered as they come up.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "data/errors.h"
#include "ui/control_kinds.h"
#include "ui/qt/control_adapters.h"
#include "ui/qt/focus_style.h"
#include "ui/qt/paint_box_widget.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/report_view.h"
#include "ui/sample_windows.h"
#include "ui/ui.h"

using Journal = std::vector<std::string>;
using ui::qt::WidgetOf;
using ui::qt::WindowOf;

// Once a modal dialog or window is up, hands it to act.
inline void WhenModal(std::function<void(QWidget*)> act) {
  // Until a modal widget is up, the call rearms itself every 10 ms without a limit, so arm it only
  // where a box is sure to come.
  QTimer::singleShot(10, [act] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      act(modal);
    } else {
      WhenModal(act);
    }
  });
}

// Clicks the button with this caption in a modal box, and notes the captions it had.
inline void ClickInBox(const QString& caption, QStringList* captions = nullptr) {
  // This runs after ClickInBox has returned, so the list behind captions must still exist then.
  WhenModal([caption, captions](QWidget* box) {
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
      if (captions != nullptr) captions->append(button->text());
    }
    // The captions were gathered in a loop of their own, because this one stops at the first
    // match. Without a match the box stays open.
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
      if (button->text() == caption) {
        button->click();
        return;
      }
    }
  });
}

class Designed : public ui::Form {
 public:
  Designed() {
    SetCaption("FDonPoly -  R E G R E S S I O N   P O L Y N O M I A L E   ");
    SetClientSize(524, 597);
    SetFont(ui::Font::Points("Tahoma", 8));
    LaTitre.SetPosition(9, 8);
    LaTitre.SetCaption(" TITRE");
    EdTitre.SetBounds(68, 4, 215, 21);
    BtCalBrut.SetBounds(155, 100, 105, 25);
    BtCalBrut.SetCaption("ANALYSE BRUTE");
    BtCalBrut.SetHint("'sans optimisation'");
    BtImprim.SetBounds(288, 100, 75, 25);
    BtImprim.Hide();
    PanTest.SetBounds(8, 159, 363, 95);
    BtTest.SetBounds(311, 50, 49, 25);
    BtTest.SetCaption(" OK");
    MemDon.SetBounds(8, 260, 513, 308);
    MemDon.SetFont(ui::Font::Points("Courier", 8));
    MemDon.SetAnchors({true, true, true, false});
    // Two strings make three rows, since the second holds a line break.
    MemDon.SetLines({"un", "deux\r\ntrois"});
    // The handlers come after the layout, so nothing the setters above may raise gets into the
    // journal.
    OnActivate = [this] { journal.push_back("activate"); };
    OnClose = [this] { journal.push_back("close"); };
    OnResize = [this] { journal.push_back("resize " + std::to_string(ClientWidth())); };
    EdTitre.OnExit = [this] { journal.push_back("exit EdTitre"); };
    EdTitre.OnKeyDown = [this](int key) { journal.push_back("key " + std::to_string(key)); };
    BtCalBrut.OnClick = [this] { journal.push_back("click"); };
  }

  ui::Label LaTitre{*this, "LaTitre"};
  ui::Edit EdTitre{*this, "EdTitre"};
  ui::Button BtCalBrut{*this, "BtCalBrut"};
  ui::Button BtImprim{*this, "BtImprim"};
  ui::Panel PanTest{*this, "PanTest"};
  // Its parent is PanTest, which must be declared before it: members are built in the order of
  // their declaration.
  ui::Button BtTest{PanTest, "BtTest"};
  ui::Memo MemDon{*this, "MemDon"};
  ui::StatusBar StBFDon{*this, "StBFDon"};
  Journal journal;
};

class QtBackendTest : public ::testing::Test {
 protected:
  void ShowActive(ui::Form& form) {
    form.Show();
    // A failed assertion leaves this helper, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(WindowOf(form)));
  }

  ui::qt::QtBackend backend;
  // Declared after the backend it refers to, so that it is destroyed first.
  ui::Application app{backend};
};
