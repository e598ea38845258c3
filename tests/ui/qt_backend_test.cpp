/*
 * Drives the Qt backend through real widgets and checks both directions: what a change to a form
 * shows in Qt, and what Qt's mouse, key and window events cause in the form. A test builds a form,
 * shows it, finds its widgets with WidgetOf and WindowOf, and often compares a journal written by
 * the handlers. Calls that block, such as ShowModal, boxes and context menus, need their answer
 * scheduled on a timer beforehand, because the test's next line runs after they return. The
 * QApplication made in main must exist before any of this runs.
 */
#include "ui/qt/qt_backend.h"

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
#include "ui/qt/report_view.h"
#include "ui/sample_windows.h"
#include "ui/ui.h"

namespace {

using Journal = std::vector<std::string>;
using ui::qt::WidgetOf;
using ui::qt::WindowOf;

// Once a modal dialog or window is up, hands it to act.
void WhenModal(std::function<void(QWidget*)> act) {
  // The timer fires inside the event loop of the blocking call that follows, and sets itself again
  // until a modal widget is up. Two calls in a row both act on the same box, so a test that reads
  // a box and then clicks it makes them in that order.
  QTimer::singleShot(10, [act] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      act(modal);
    } else {
      WhenModal(act);
    }
  });
}

// Clicks the button with this caption in a modal box, and notes the captions it had.
void ClickInBox(const QString& caption, QStringList* captions = nullptr) {
  // The pointer is kept until the box appears, so the list must outlive the blocking call. The
  // captions are gathered in a pass of their own, because the click ends the search at the
  // matching button.
  WhenModal([caption, captions](QWidget* box) {
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
      if (captions != nullptr) captions->append(button->text());
    }
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
      if (button->text() == caption) {
        button->click();
        return;
      }
    }
  });
}

// A form with fixed bounds, captions and fonts that the tests quote as numbers, and handlers that
// write each event to the form's own journal.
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
    // These anchors make the memo follow the window's width: 40 pixels more turn 513 into 553.
    MemDon.SetAnchors({true, true, true, false});
    // The second entry holds a line break, so two entries show as three rows.
    MemDon.SetLines({"un", "deux\r\ntrois"});
    OnActivate = [this] { journal.push_back("activate"); };
    OnClose = [this] { journal.push_back("close"); };
    // The first showing raises this too, which is why the journals start with "resize 524".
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
  // Its parent is the panel, so its bounds count from the panel's corner and hiding the panel
  // hides it as well.
  ui::Button BtTest{PanTest, "BtTest"};
  ui::Memo MemDon{*this, "MemDon"};
  ui::StatusBar StBFDon{*this, "StBFDon"};
  Journal journal;
};

// The application is built on the backend, so the backend is declared first and destroyed last.
class QtBackendTest : public ::testing::Test {
 protected:
  void ShowActive(ui::Form& form) {
    form.Show();
    // Activation arrives through the event loop, and keys and focus mean little before it. A
    // failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(WindowOf(form)));
  }

  ui::qt::QtBackend backend;
  ui::Application app{backend};
};

TEST_F(QtBackendTest, ControlsStandAtTheirDesignedPixelsWithTheirCaptionsAndFonts) {
  Designed form;
  ShowActive(form);

  EXPECT_EQ(WindowOf(form)->windowTitle().toStdString(), form.Caption());
  // The parent widget is the client area, without the window's frame, so it has the designed size
  // exactly.
  EXPECT_EQ(WidgetOf(form.BtCalBrut)->parentWidget()->size(), QSize(524, 597));
  auto* button = static_cast<QPushButton*>(WidgetOf(form.BtCalBrut));
  EXPECT_EQ(button->geometry(), QRect(155, 100, 105, 25));
  EXPECT_EQ(button->text(), "ANALYSE BRUTE");
  EXPECT_EQ(button->toolTip(), "'sans optimisation'");
  // 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11.
  EXPECT_EQ(button->font().pixelSize(), 11);
  EXPECT_EQ(button->font().family(), "Liberation Sans");
  EXPECT_FALSE(WidgetOf(form.BtImprim)->isVisible());
  EXPECT_EQ(WidgetOf(form.BtTest)->parentWidget(), WidgetOf(form.PanTest));
  EXPECT_EQ(WidgetOf(form.BtTest)->geometry(), QRect(311, 50, 49, 25));
  auto* label = static_cast<QLabel*>(WidgetOf(form.LaTitre));
  EXPECT_EQ(label->pos(), QPoint(9, 8));
  EXPECT_EQ(label->text(), " TITRE");
  // The form gives the label a position but no size; it takes the size its text needs.
  EXPECT_EQ(label->size(), label->sizeHint());
  auto* memo = static_cast<ui::qt::ReportView*>(WidgetOf(form.MemDon));
  EXPECT_EQ(memo->RowsShown(), (std::vector<QString>{"un", "deux", "trois"}));
  EXPECT_EQ(memo->font().family(), "Liberation Mono");
  // The status bar lies along the bottom of the client area: 578 + 19 = 597.
  EXPECT_EQ(WidgetOf(form.StBFDon)->geometry(), QRect(0, 578, 524, 19));
}

TEST_F(QtBackendTest, AButtonTooNarrowForItsCaptionIsWidenedWithinItsWindow) {
  Designed form;
  form.BtImprim.Show();
  form.BtImprim.SetCaption("Modifier Degré");
  // As designed the button would cover the pixels 420 to 479, too few for this caption.
  form.BtImprim.SetBounds(420, 100, 60, 25);
  ShowActive(form);
  const auto* button = WidgetOf(form.BtImprim);
  EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance("Modifier Degré") + 8);
  // QRect::right() is the last pixel inside the rectangle, so 523 is the limit in a client area
  // 524 wide.
  EXPECT_LE(button->geometry().right(), 523);
  EXPECT_EQ(WidgetOf(form.BtCalBrut)->width(), 105) << "one that fits keeps its designed width";
  form.BtImprim.SetCaption("OK");
  // The designed width is remembered: with a short caption the button shrinks back to it.
  EXPECT_EQ(button->width(), 60);
}

TEST_F(QtBackendTest, TypingAndSettingTextsKeepModelAndWidgetsInStep) {
  Designed form;
  ShowActive(form);
  auto* edit = static_cast<QLineEdit*>(WidgetOf(form.EdTitre));
  ASSERT_TRUE(edit->hasFocus());

  QTest::keyClicks(edit, "essai");
  EXPECT_EQ(form.EdTitre.Text(), "essai");
  // A text set by the program reaches the widget but adds nothing to the journal; the keys logged
  // below are the typed ones.
  form.EdTitre.SetText("ESSAI");
  EXPECT_EQ(edit->text(), "ESSAI");
  // Since this edit has a key handler, Return is logged as 13 and no "exit EdTitre" follows.
  QTest::keyClick(edit, Qt::Key_Return);
  form.MemDon.AddLine("quatre");
  EXPECT_EQ(static_cast<ui::qt::ReportView*>(WidgetOf(form.MemDon))->RowsShown(),
            (std::vector<QString>{"un", "deux", "trois", "quatre"}));
  form.StBFDon.SetSimpleText("  Sélectionner un fichier données");
  EXPECT_EQ(static_cast<QLabel*>(WidgetOf(form.StBFDon))->text(),
            "  Sélectionner un fichier données");

  // Letters come with the key codes of their capitals.
  EXPECT_EQ(form.journal, (Journal{"resize 524", "activate", "key 69", "key 83", "key 83", "key 65",
                                   "key 73", "key 13"}));
}

TEST_F(QtBackendTest, MovingTheFocusWithTheMouseOrTabRaisesTheExitEvent) {
  Designed form;
  ShowActive(form);

  // The focus moves before the click is reported, so the journal has "exit EdTitre" and then
  // "click".
  QTest::mouseClick(WidgetOf(form.BtCalBrut), Qt::LeftButton);
  EXPECT_EQ(form.ActiveControl(), &form.BtCalBrut);
  EXPECT_TRUE(WidgetOf(form.BtCalBrut)->hasFocus());
  form.EdTitre.SetFocus();
  // The button is the next stop after the edit, and is reached this time without a click, so the
  // second exit stands last in the journal.
  QTest::keyClick(WidgetOf(form.EdTitre), Qt::Key_Tab);
  EXPECT_EQ(form.ActiveControl(), &form.BtCalBrut);

  EXPECT_EQ(form.journal,
            (Journal{"resize 524", "activate", "exit EdTitre", "click", "exit EdTitre"}));
}

TEST_F(QtBackendTest, AnExitEventThatFailsKeepsTheFocusAndDropsTheClick) {
  Designed form;
  app.SetTitle("Regressions");
  // This replaces the handler that writes "exit EdTitre", so the journal stays free of exit lines
  // here.
  form.EdTitre.OnExit = [] { throw ConversionError::Integer("x"); };
  ShowActive(form);
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Reads the box while it is up; the ClickInBox call after it closes the same box and must
  // therefore come second.
  WhenModal([&](QWidget* box) {
    title = box->windowTitle();
    icon = static_cast<QMessageBox*>(box)->icon();
  });
  ClickInBox("OK");

  QTest::mouseClick(WidgetOf(form.BtCalBrut), Qt::LeftButton);

  EXPECT_EQ(title, "Regressions");
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(form.ActiveControl(), &form.EdTitre);
  // The second "activate" comes from the window being active again once the error box has closed.
  // There is no "click".
  EXPECT_EQ(form.journal, (Journal{"resize 524", "activate", "activate"}));
}

TEST_F(QtBackendTest, AModalFormIsAModalWindowAndShowModalReturnsWhenItCloses) {
  Designed form;
  Qt::WindowModality modality = Qt::NonModal;
  WhenModal([&](QWidget* window) {
    // The modality is read while the window is up, and closing it from inside its own event loop
    // is what lets ShowModal return.
    modality = window->windowModality();
    window->close();
  });

  form.ShowModal();

  EXPECT_EQ(modality, Qt::ApplicationModal);
  EXPECT_FALSE(WindowOf(form)->isVisible());
  EXPECT_EQ(form.journal, (Journal{"resize 524", "activate", "close"}));
}

TEST_F(QtBackendTest, BoxesHaveTheSystemsButtons) {
  QStringList confirm;
  // Each answer is scheduled before the call that opens the box, since that call returns once the
  // box is closed.
  ClickInBox("Non", &confirm);
  EXPECT_FALSE(ui::Confirm("Voulez vous l'ECRASER ? (O/N)"));
  ClickInBox("Oui");
  EXPECT_TRUE(ui::Confirm("Supprimer ?"));
  QStringList message;
  ClickInBox("OK", &message);
  ui::Information("Degré doit être <= 9");
  QStringList input;
  // Fills in the text first; the ClickInBox call that follows accepts the same box.
  WhenModal([](QWidget* box) { box->findChild<QLineEdit*>()->setText("NOUVEAU"); });
  ClickInBox("OK", &input);
  const std::optional<std::string> typed =
      ui::InputBox("Renommer", "  Donner le nouveau NOM ", "ESSAI");
  // Cancelling gives no value at all, not the proposed text "ESSAI".
  ClickInBox("Annuler");
  const std::optional<std::string> cancelled = ui::InputBox("Renommer", "Nom", "ESSAI");

  EXPECT_EQ(confirm, (QStringList{"Oui", "Non"}));
  EXPECT_EQ(message, QStringList{"OK"});
  EXPECT_EQ(input, (QStringList{"OK", "Annuler"}));
  EXPECT_EQ(typed, "NOUVEAU");
  EXPECT_EQ(cancelled, std::nullopt);
}

TEST_F(QtBackendTest, TheMenuBarRunsTheCommandsThroughTheApplication) {
  Designed form;
  ui::MainMenu menu(form, "MmRegmenu");
  ui::MenuItem top(menu, "RegressionPoly", "Regression POLYNOMIALE");
  ui::MenuItem item(top, "ExecutionCalculPOL", " Exécution Calcul & Regression");
  ui::MenuItem quit(menu, "Quitter", "    Quitter");
  top.OnOpen = [&] { form.journal.push_back("open"); };
  // The exception must stop inside the layer: no box is scheduled to be answered here, and the
  // journal below shows that the next command still runs.
  item.OnClick = [&] { throw EAnnuler(); };
  item.SetMnemonic('c');
  item.SetShortcut(ui::Ctrl('E'));
  quit.OnClick = [&] { form.journal.push_back("quit"); };
  ShowActive(form);
  QMenuBar* bar = WindowOf(form)->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 2);
  QMenu* sub = bar->actions()[0]->menu();
  ASSERT_NE(sub, nullptr);

  // In Qt's captions one "&" marks the letter and "&&" stands for a real ampersand; the text after
  // the tab is the shortcut.
  EXPECT_EQ(sub->title(), "&Regression POLYNOMIALE");
  EXPECT_EQ(sub->actions()[0]->text(), " Exécution &Calcul && Regression\tCtrl+E");
  EXPECT_EQ(bar->actions()[1]->text(), "    &Quitter");
  EXPECT_EQ(sub->font().family(), bar->font().family());
  EXPECT_EQ(sub->font().pixelSize(), bar->font().pixelSize());
  EXPECT_EQ(sub->font().pixelSize(), 11);
  // Triggering an action does not open its menu, so the signal is sent by hand to raise OnOpen.
  emit sub->aboutToShow();
  sub->actions()[0]->trigger();
  bar->actions()[1]->trigger();
  EXPECT_EQ(form.journal, (Journal{"resize 524", "activate", "open", "quit"}));

  // F10 opens the first menu wherever the focus is, as the menu key does.
  const auto opens = [&](Qt::Key key) {
    form.journal.clear();
    QTest::keyClick(WidgetOf(form.EdTitre), key);
    // The menu opens through the event loop, so the wait keeps processing events until it is
    // visible or the time is up.
    const bool shown = QTest::qWaitFor([&] { return sub->isVisible(); });
    sub->hide();
    // The journal must hold "open" alone: a key passed on to the edit would have added a "key"
    // line from its handler.
    return shown && form.journal == Journal{"open"};
  };
  EXPECT_TRUE(opens(Qt::Key_F10));
  EXPECT_TRUE(opens(Qt::Key_Menu));
}

TEST_F(QtBackendTest, ResizingTheWindowResizesTheFormAndItsAnchoredControls) {
  Designed form;
  ShowActive(form);
  QWidget* client = WidgetOf(form.MemDon)->parentWidget();

  WindowOf(form)->resize(WindowOf(form)->width() + 40, WindowOf(form)->height() + 10);
  // The new size reaches the client area through events, so the comparison is repeated until it
  // holds or times out.
  QTRY_COMPARE(client->width(), 564);

  EXPECT_EQ(form.ClientWidth(), 564);
  EXPECT_EQ(form.MemDon.Width(), 553);
  EXPECT_EQ(WidgetOf(form.MemDon)->width(), 553);
  // The bar stays at the bottom and takes the full width: 588 + 19 = 607, which is 597 + 10.
  EXPECT_EQ(WidgetOf(form.StBFDon)->geometry(), QRect(0, 588, 564, 19));
  EXPECT_EQ(form.journal.back(), "resize 564");
}

TEST_F(QtBackendTest, APaintBoxShowsWhatItsPaintEventDraws) {
  Designed form;
  ui::PaintBox box(form, "PBGraph");
  box.SetBounds(15, 39, 100, 50);
  int width = 0;
  box.OnPaint = [&](ui::Canvas& canvas) {
    canvas.MoveTo(0, 10);
    canvas.LineTo(canvas.Width(), 10);
    canvas.MoveTo(20, 30);
    // LineTo leaves out its end point: the line from 30 to 40 colours row 39 but not row 40, as
    // the checks below require.
    canvas.LineTo(20, 40);
    width = canvas.TextWidth("12");
  };
  ShowActive(form);
  auto* widget = static_cast<ui::qt::PaintBoxWidget*>(WidgetOf(box));
  // The drawing happens on a paint event after the window is shown, so there is no picture to look
  // at straight away.
  QTRY_VERIFY(!widget->Picture().isNull());
  const QImage& picture = widget->Picture();

  EXPECT_EQ(picture.size(), QSize(100, 50));
  EXPECT_EQ(picture.pixelColor(50, 10), QColor(Qt::black));
  EXPECT_EQ(picture.pixelColor(20, 39), QColor(Qt::black));
  EXPECT_NE(picture.pixelColor(20, 40), QColor(Qt::black));
  EXPECT_NE(picture.pixelColor(50, 20), QColor(Qt::black));
  EXPECT_GT(width, 0);
}

TEST_F(QtBackendTest, APaintBoxsMenuRunsItsCommandsAndPicturesGoToTheClipboardAndToFiles) {
  Designed form;
  ui::PaintBox box(form, "PBGraph");
  box.SetBounds(15, 39, 100, 50);
  bool bandes = false;
  // The fourth field tells whether the command is ticked. An entry without it, like the first,
  // gives an action that cannot be checked.
  box.PopupMenu = {{"Copier l'image", "Ctrl+C", [&] { form.journal.push_back("copier"); }},
                   {"Bandes", "", [&] { bandes = !bandes; }, [&] { return bandes; }}};
  ShowActive(form);
  const QList<QAction*> actions = WidgetOf(box)->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0]->text(), "Copier l'image\tCtrl+C");
  EXPECT_EQ(WidgetOf(box)->contextMenuPolicy(), Qt::ActionsContextMenu);
  form.journal.clear();
  actions[0]->trigger();
  EXPECT_EQ(form.journal, Journal{"copier"});
  // The ticks as the menu shows them, the state changed by the command or by the window.
  const auto ticks = [&] {
    QString shown;
    // Sending the context menu event blocks while the menu is open, so the timer has to read and
    // close it. The local string is still alive then, and is filled before sendEvent returns.
    QTimer::singleShot(50, [&shown] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      for (QAction* action : menu->actions())
        shown += !action->isCheckable() ? '-' : action->isChecked() ? 'x' : '.';
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            WidgetOf(box)->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(WidgetOf(box), &event);
    return shown;
  };
  EXPECT_EQ(ticks(), "-.");
  actions[1]->trigger();
  EXPECT_TRUE(bandes);
  EXPECT_EQ(ticks(), "-x");
  // The state changes here without the command, so the menu must ask for it each time it opens
  // instead of counting its own clicks.
  bandes = false;
  EXPECT_EQ(ticks(), "-.");

  ui::Picture picture;
  picture.width = 40;
  picture.height = 30;
  picture.labels = {{2, 0, {}, "Titre"}};
  picture.boxLeft = 5;
  picture.boxTop = 15;
  picture.boxWidth = 30;
  picture.boxHeight = 10;
  picture.paint = [](ui::Canvas& canvas) {
    // These coordinates count from the picture's box: y 5 in a box whose top is 15 lands on row
    // 20, and x runs from 5 to 35.
    canvas.MoveTo(0, 5);
    canvas.LineTo(30, 5);
  };
  ui::CopyPicture(picture);
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), QSize(40, 30));
  EXPECT_EQ(copied.pixelColor(20, 20), QColor(Qt::black));
  // The process number keeps test runs going on at the same time out of each other's folder.
  const std::string folder = QDir::tempPath().toStdString() + "/regressions-picture-" +
                             std::to_string(QCoreApplication::applicationPid());
  QDir().mkpath(QString::fromStdString(folder));
  ui::SavePicture(picture, folder + "/image.png");
  // The suffix in capitals checks that the format is chosen whatever the case.
  ui::SavePicture(picture, folder + "/image.SVG");
  // PNG loses nothing, so the file read back must equal the clipboard's image pixel by pixel.
  EXPECT_EQ(QImage(QString::fromStdString(folder + "/image.png")), copied);
  QFile svg(QString::fromStdString(folder + "/image.SVG"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  // The same line as in the image, with half a pixel added to reach pixel centres: x from 5.5 to
  // 35.5, y at 15 + 5 + 0.5 = 20.5.
  EXPECT_TRUE(svg.readAll().contains("M 5.5 20.5 L 35.5 20.5"));
  QDir(QString::fromStdString(folder)).removeRecursively();
}

TEST_F(QtBackendTest, TheStyleDrawsTheFocusOfTheControlTheLayerFocuses) {
  Designed form;
  ShowActive(form);
  QWidget* button = WidgetOf(form.BtCalBrut);

  form.BtCalBrut.SetFocus();
  QStyleOptionButton option;
  // initFrom copies the state of the widget and its window into the option, as a style receives it
  // when it draws.
  option.initFrom(button);
  EXPECT_TRUE(button->hasFocus());
  EXPECT_TRUE(option.state.testFlag(QStyle::State_HasFocus));
  EXPECT_TRUE(option.state.testFlag(QStyle::State_KeyboardFocusChange));
  // In Qt a mouse press marks the focus as not coming from the keyboard, and many styles then draw
  // no focus mark. Focus given by the program afterwards must set that mark again.
  QTest::mouseClick(WidgetOf(form.EdTitre), Qt::LeftButton);
  form.BtCalBrut.SetFocus();
  option.initFrom(button);
  EXPECT_TRUE(option.state.testFlag(QStyle::State_KeyboardFocusChange));
}

TEST_F(QtBackendTest, WhenNoControlHasTheFocusQtGivesItToNoneAfterABox) {
  Designed form;
  ShowActive(form);
  form.BtCalBrut.SetFocus();
  // The button holds the focus and is hidden last, when no other control is left to take it.
  // BtTest disappears with its panel.
  for (ui::Control* control : std::initializer_list<ui::Control*>{&form.EdTitre, &form.PanTest,
                                                                  &form.MemDon, &form.BtCalBrut})
    control->Hide();
  ASSERT_EQ(form.ActiveControl(), nullptr);
  ClickInBox("OK");
  ui::Information("Fin du calcul");
  // Closing the box may leave the window inactive, and the focus can be judged once it is active
  // again.
  WindowOf(form)->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(WindowOf(form)));

  for (const ui::Control* control : form.Controls()) {
    EXPECT_FALSE(WidgetOf(*control)->hasFocus()) << control->Name();
  }
  form.EdTitre.Show();
  // The key goes to whichever widget Qt has focused, which the loop above showed is not one of the
  // form's controls. Tab must still lead from there to the edit, now the one visible stop.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(form.ActiveControl(), &form.EdTitre);
  EXPECT_TRUE(WidgetOf(form.EdTitre)->hasFocus());
}

TEST_F(QtBackendTest, AnEditWithoutTheFocusShowsTheStartOfItsText) {
  Designed form;
  const QString title = "VITESSE DE CHUTE LIBRE EN METRES PAR SECONDE, MESUREE TOUS LES DIX METRES";
  ShowActive(form);
  auto* edit = static_cast<QLineEdit*>(WidgetOf(form.EdTitre));

  form.BtCalBrut.SetFocus();
  form.EdTitre.SetText(title.toStdString());
  // With the cursor at the start, a long text scrolls back to its first letters.
  EXPECT_EQ(edit->cursorPosition(), 0);
  form.EdTitre.SetFocus();
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClicks(edit, " ET PLUS");
  // " ET PLUS" has 8 characters, so the cursor stands after the last one while the user is typing.
  // Leaving the edit puts it back to 0.
  EXPECT_EQ(edit->cursorPosition(), title.size() + 8);
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(form.ActiveControl(), &form.BtCalBrut);
  EXPECT_EQ(edit->cursorPosition(), 0);
  // What the edit cannot show is shown whole under the mouse; a text that fits needs nothing.
  EXPECT_EQ(edit->toolTip(), title + " ET PLUS");
  form.EdTitre.SetText("ESSAI");
  EXPECT_EQ(edit->toolTip(), "");
}

TEST_F(QtBackendTest, AListIsWorkedWithTheKeysOfTheLayer) {
  Designed form;
  ui::ListBox list(form, "FlbListDon");
  list.SetBounds(376, 130, 145, 98);
  list.SetItems({"cars.pyd", "essai.pyd", "stackloss.pyd"});
  list.OnClick = [&] { form.journal.push_back("click " + list.Items()[list.ItemIndex()]); };
  ShowActive(form);
  auto* widget = static_cast<QListWidget*>(WidgetOf(list));

  list.SetFocus();
  EXPECT_EQ(widget->currentRow(), 0) << "the focus shows on the first item";
  // The first row is current but not selected, so the first Down selects row 0 and the second row
  // 1.
  EXPECT_TRUE(widget->selectedItems().isEmpty());
  QTest::keyClick(widget, Qt::Key_Down);
  QTest::keyClick(widget, Qt::Key_Down);
  EXPECT_EQ(list.ItemIndex(), 1);
  EXPECT_EQ(widget->currentRow(), 1);
  // Moving with the arrows logs no click; Return does, on "essai.pyd", and Space does further
  // down.
  QTest::keyClick(widget, Qt::Key_Return);
  // Qt numbers "(" and "&" as the designed platform numbers Down and Up.
  QTest::keyClick(widget, Qt::Key_ParenLeft);
  // The two signs have the codes 40 and 38; taken for arrows they would move the selection, but
  // the index stays at 1.
  QTest::keyClick(widget, Qt::Key_Ampersand);
  EXPECT_EQ(list.ItemIndex(), 1);
  QTest::keyClick(widget, Qt::Key_End);
  QTest::keyClick(widget, Qt::Key_S);
  QTest::keyClick(widget, Qt::Key_Space);

  EXPECT_EQ(widget->selectedItems().size(), 1);
  EXPECT_EQ(widget->currentRow(), 2);
  EXPECT_EQ(form.journal, (Journal{"resize 524", "activate", "exit EdTitre", "click essai.pyd",
                                   "click stackloss.pyd"}));
}

TEST_F(QtBackendTest, ACheckBoxADropDownListAndATableShowTheModelAndReportTheUser) {
  Designed form;
  ui::CheckBox check(form, "CkEntete");
  check.SetBounds(376, 130, 120, 17);
  check.SetCaption("Ligne d'en-tête");
  check.OnClick = [&] { form.journal.push_back(check.Checked() ? "checked" : "cleared"); };
  ui::ComboBox combo(form, "CbY");
  combo.SetBounds(376, 150, 120, 21);
  combo.SetItems({"1 y", "2 x"});
  combo.SetItemIndex(1);
  combo.OnChange = [&] { form.journal.push_back("chose " + combo.Text()); };
  ui::Table table(form, "TbApercu");
  table.SetBounds(376, 180, 140, 70);
  // The second row is one cell short. The table keeps its two columns and leaves that place
  // without an item.
  table.SetCells({"y", "x"}, {{"1,5", "2"}, {"3"}});
  ShowActive(form);
  // Drops the lines about showing the form, so that the final comparison starts with the check box
  // taking the focus from the edit.
  form.journal.clear();

  auto* box = static_cast<QCheckBox*>(WidgetOf(check));
  EXPECT_EQ(box->text(), "Ligne d'en-tête");
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_TRUE(check.Checked());
  EXPECT_TRUE(box->isChecked());
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_FALSE(box->isChecked());
  // Set by the program, the box shows its tick but OnClick is not raised: the journal has no
  // second "checked".
  check.SetChecked(true);
  EXPECT_TRUE(box->isChecked());

  auto* list = static_cast<QComboBox*>(WidgetOf(combo));
  EXPECT_EQ(list->currentText(), "2 x");
  // Stands for the user picking the first entry: Qt sends activated for a user's choice, not for
  // one made by the program.
  emit list->activated(0);
  EXPECT_EQ(combo.ItemIndex(), 0);
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(combo.ItemIndex(), 1);
  EXPECT_EQ(list->currentIndex(), 1);

  auto* cells = static_cast<QTableWidget*>(WidgetOf(table));
  EXPECT_EQ(cells->rowCount(), 2);
  EXPECT_EQ(cells->horizontalHeaderItem(1)->text(), "x");
  EXPECT_EQ(cells->item(0, 0)->text(), "1,5");
  EXPECT_EQ(cells->item(1, 1), nullptr);
  EXPECT_EQ(form.journal,
            (Journal{"exit EdTitre", "checked", "cleared", "chose 1 y", "chose 2 x"}));
}

// The import window pastes, takes dropped files and shows values whole.
TEST_F(QtBackendTest, ATableShowsItsValuesWholeAndTheFormTakesDropsAndTheClipboard) {
  Designed form;
  std::vector<std::string> dropped;
  form.OnFileDrop = [&](const std::string& path) { dropped.push_back(path); };
  ui::Table table(form, "TbApercu");
  table.SetBounds(376, 180, 140, 70);
  // The value is much wider than an even share of a small table would suggest, so the column must
  // be measured from its text.
  table.SetCells({"y"}, {{"-0.702374035958201"}});
  ShowActive(form);

  auto* cells = static_cast<QTableWidget*>(WidgetOf(table));
  EXPECT_GE(cells->columnWidth(0), cells->fontMetrics().horizontalAdvance("-0.702374035958201"));

  QMimeData mime;
  // The blank and the accented letter check that the URL is turned back into a plain path.
  mime.setUrls({QUrl::fromLocalFile("/tmp/table été.csv")});
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // The events are sent by hand to the client area, the entering one first as in a real drag: Qt
  // offers the drop once entering has been accepted.
  QApplication::sendEvent(cells->parentWidget(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QApplication::sendEvent(cells->parentWidget(), &drop);
  EXPECT_EQ(dropped, std::vector<std::string>{"/tmp/table été.csv"});
  EXPECT_TRUE(drop.isAccepted());

  QGuiApplication::clipboard()->setText("x\ty\n1\t2\n");
  EXPECT_EQ(ui::ClipboardText(), "x\ty\n1\t2\n");
  // An edit keeps Ctrl+V for itself, before the window's shortcut.
  bool shortcut = false;
  form.SetShortcut(ui::Ctrl('V'), [&] { shortcut = true; });
  auto* edit = static_cast<QLineEdit*>(WidgetOf(form.EdTitre));
  form.EdTitre.SetFocus();
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_FALSE(shortcut);
  // Only the start is compared, because a one-line edit need not keep the line breaks of the
  // pasted text.
  EXPECT_TRUE(edit->text().startsWith("x")) << edit->text().toStdString();
}

TEST_F(QtBackendTest, TheOpenFileDialogGivesTheFileChosenOrNothing) {
  Designed form;
  ShowActive(form);
  // Rejecting the dialog must give no name at all, as opposed to an empty one.
  WhenModal([](QWidget* dialog) { static_cast<QFileDialog*>(dialog)->reject(); });
  EXPECT_EQ(ui::AskOpenFileName({"Importer un fichier", {"Tableaux (*.csv)"}}), std::nullopt);
}

TEST_F(QtBackendTest, AnEmptyListShowsTheFocusOnItsFirstRow) {
  Designed form;
  ui::ListBox list(form, "LiBAff");
  list.SetBounds(9, 130, 470, 265);
  ShowActive(form);
  QWidget* widget = WidgetOf(list);
  // Takes a strip 12 pixels high just inside the list's top left corner, where the first row would
  // be.
  const auto firstRow = [widget] { return widget->grab(QRect(2, 2, 200, 12)).toImage(); };
  const QImage without = firstRow();

  list.SetFocus();
  ASSERT_TRUE(widget->hasFocus());
  EXPECT_NE(firstRow(), without);
  form.EdTitre.SetFocus();
  // The picture must return to exactly what it was, so the mark belongs to the focus and leaves
  // nothing behind.
  EXPECT_EQ(firstRow(), without);
}

TEST_F(QtBackendTest, AMemoIsReadFromTheKeyboardAndFromTheLineItScrollsTo) {
  Designed form;
  TextList lines{"un", "deux\r\ntrois"};
  for (int i = 0; i < 100; ++i) lines.push_back("ligne " + std::to_string(i));
  form.MemDon.SetLines(lines);
  ShowActive(form);
  auto* memo = static_cast<ui::qt::ReportView*>(WidgetOf(form.MemDon));

  form.MemDon.ScrollToLine(52);
  // Items count the list's entries and not the rows shown: entry 1 fills two rows, yet entry 52 is
  // "ligne 50", because two entries come before "ligne 0".
  EXPECT_EQ(memo->TopItem(), 52u);
  EXPECT_EQ(memo->RowsShown().front(), "ligne 50");
  form.MemDon.SetFocus();
  QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(memo->RowsShown().back(), "ligne 99");
  const std::size_t last = memo->TopItem();
  QTest::keyClick(memo, Qt::Key_Up);
  // Without a selection being extended, Up scrolls the view by one line.
  EXPECT_EQ(memo->TopItem(), last - 1);
  QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(memo->TopItem(), 0u);
  EXPECT_EQ(memo->RowsShown().front(), "un");
}

// Where a character of a memo's row stands in its viewport.
QPoint RowPoint(const ui::qt::ReportView& view, int row, const QString& before) {
  // The text starts 4 pixels in from the viewport's edges, and 3 pixels below the top of a row is
  // still well inside it.
  const QFontMetrics metrics = view.fontMetrics();
  return {4 + metrics.horizontalAdvance(before), 4 + row * metrics.lineSpacing() + 3};
}

TEST_F(QtBackendTest, AMemoCopiesWhatTheMouseOrShiftAndTheArrowsSelect) {
  Designed form;
  TextList lines{"un", "deux\r\ntrois", "quatre cinq"};
  for (int i = 0; i < 100; ++i) lines.push_back("ligne " + std::to_string(i));
  form.MemDon.SetLines(lines);
  ShowActive(form);
  auto* memo = static_cast<ui::qt::ReportView*>(WidgetOf(form.MemDon));
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();

  // Drags from inside "deux", after "de", to row 3 after "quatre". Rows are counted as shown, so
  // "trois" is row 2 although it shares its entry with "deux".
  QTest::mousePress(memo->viewport(), Qt::LeftButton, {}, RowPoint(*memo, 1, "de"));
  QTest::mouseMove(memo->viewport(), RowPoint(*memo, 3, "quatre"));
  QTest::mouseRelease(memo->viewport(), Qt::LeftButton, {}, RowPoint(*memo, 3, "quatre"));
  EXPECT_EQ(form.ActiveControl(), &form.MemDon);
  EXPECT_EQ(memo->SelectedText(), "ux\ntrois\nquatre");
  QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), "ux\ntrois\nquatre");
  // The start of the drag stays fixed before "ux"; the other end moves to after "u" in the top
  // row, leaving "n" and "de" between them.
  QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::ShiftModifier, RowPoint(*memo, 0, "u"));
  EXPECT_EQ(memo->SelectedText(), "n\nde") << "Shift+click moves the end away from the start";

  // From the top line, once the view has scrolled, when nothing is selected.
  QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, RowPoint(*memo, 0, ""));
  EXPECT_FALSE(memo->HasSelection());
  // Three entries come before "ligne 0", so entry 50 is "ligne 47". Shift+Down then reaches the
  // start of "ligne 48" and Shift+End its end.
  form.MemDon.ScrollToLine(50);
  QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(memo->SelectedText(), "ligne 47\nligne 48");
  // Takes the last character back out of the selection, so "ligne 48" is copied as "ligne 4".
  QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), "ligne 47\nligne 4");
  // Down with Shift past the bottom row scrolls the view.
  const std::size_t top = memo->TopItem();
  for (int i = 0; i < 40; ++i) QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_GT(memo->TopItem(), top);
  EXPECT_TRUE(memo->SelectedText().startsWith("ligne 47\nligne 48\nligne 49\n"));

  QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
  const QStringList all = clipboard->text().split('\n');
  // Rows and not entries: 1 for "un", 2 for the entry with the line break, 1 for "quatre cinq" and
  // 100 numbered ones.
  ASSERT_EQ(all.size(), 104);
  EXPECT_EQ(all[1], "deux");
  EXPECT_EQ(all.back(), "ligne 99");
}

TEST_F(QtBackendTest, AMemosContextMenuCopiesAndSelectsAll) {
  Designed form;
  ShowActive(form);
  auto* memo = static_cast<ui::qt::ReportView*>(WidgetOf(form.MemDon));
  QStringList actions;
  const auto openMenu = [&](const QString& choice) {
    // The event sent below blocks while the menu is open, so the choice is made from a timer. The
    // captions are listed before the choice is triggered, as that may change which entries are
    // greyed.
    QTimer::singleShot(50, [&actions, choice] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      actions.clear();
      for (QAction* action : menu->actions())
        actions.append(action->text() + (action->isEnabled() ? "" : " (grisé)"));
      for (QAction* action : menu->actions())
        if (action->text() == choice) action->trigger();
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            memo->viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(memo->viewport(), &event);
  };

  openMenu("Tout sélectionner");
  // With nothing selected, copying is greyed. Selecting all is what enables it in the second menu.
  EXPECT_EQ(actions, (QStringList{"Copier (grisé)", "Tout sélectionner"}));
  EXPECT_EQ(memo->SelectedText(), "un\ndeux\ntrois");
  openMenu("Copier");
  EXPECT_EQ(actions, (QStringList{"Copier", "Tout sélectionner"}));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "un\ndeux\ntrois");
}

TEST_F(QtBackendTest, KeysReachTheShortcutsOfTheFormAndOfTheApplication) {
  Designed form;
  form.SetShortcut(ui::kEscapeKey, [&] { form.journal.push_back("escape"); });
  form.SetShortcut(ui::Ctrl('C'), [&] { form.journal.push_back("ctrl+C"); });
  app.SetShortcut(ui::kF1Key, [&] { form.journal.push_back("F1"); });
  ShowActive(form);
  auto* memo = static_cast<ui::qt::ReportView*>(WidgetOf(form.MemDon));
  form.journal.clear();

  // The edit's own handler would log a "key" line; the journal has "escape" alone, so the shortcut
  // takes the key first.
  QTest::keyClick(WidgetOf(form.EdTitre), Qt::Key_Escape);
  QTest::keyClick(WidgetOf(form.EdTitre), Qt::Key_F1);
  form.MemDon.SetFocus();
  // Nothing is selected yet, so the memo leaves Ctrl+C to the form's shortcut. After Shift+Down it
  // copies "un" and its line end itself, and the journal gets no second "ctrl+C".
  QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
  form.BtCalBrut.Hide();
  form.MemDon.Hide();
  form.EdTitre.Hide();
  form.PanTest.Hide();
  ASSERT_EQ(form.ActiveControl(), nullptr);
  // Even with no active control the key must arrive at the form, through whichever widget Qt has
  // focused.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

  EXPECT_EQ(form.journal, (Journal{"escape", "F1", "exit EdTitre", "ctrl+C", "escape"}))
      << "a memo with a selection copies it itself";
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "un\n");
}

TEST_F(QtBackendTest, AMemoShowsAListHeldElsewhereAndWrapsItsLongLinesAtWords) {
  Designed form;
  // 60 + 1 + 30 characters do not fit the memo's width in its fixed-pitch font. The break falls
  // after the blank, which stays at the end of the first row.
  TextList report{std::string(60, 'a') + " " + std::string(30, 'b')};
  form.MemDon.ShowList(report);
  ShowActive(form);
  auto* memo = static_cast<ui::qt::ReportView*>(WidgetOf(form.MemDon));
  EXPECT_EQ(memo->RowsShown(), (std::vector<QString>{QString(60, 'a') + " ", QString(30, 'b')}));

  for (int i = 0; i < 1000; ++i) report.push_back("ligne " + std::to_string(i));
  // The memo shows the test's own list and is told here that it has grown; it is not given the new
  // lines themselves.
  form.MemDon.LinesAppended();
  form.MemDon.ScrollToLine(1);
  // Entry 1 comes to the top although the wrapped entry 0 fills two rows, so the scrolling counts
  // entries.
  EXPECT_EQ(memo->RowsShown().front(), "ligne 0");
  form.MemDon.SetWordWrap(false);
  form.MemDon.ScrollToLine(0);
  EXPECT_EQ(memo->RowsShown().front(), QString(60, 'a') + " " + QString(30, 'b'));
}

TEST_F(QtBackendTest, AWorkKeepsTheWindowPaintedDropsTheUsersClicksAndShowsItsProgress) {
  Designed form;
  ShowActive(form);
  int clicks = 0;
  form.BtCalBrut.OnClick = [&] { ++clicks; };
  form.StBFDon.SetSimpleText("avant");
  auto* button = WidgetOf(form.BtCalBrut);
  auto* bar = static_cast<QLabel*>(WidgetOf(form.StBFDon));
  bool busy = false;
  QString shown;
  // Both timers must fire during the work, which sleeps for 900 ms: the click at 100 ms and the
  // look at the cursor and the status bar at 700 ms.
  QTimer::singleShot(100, [&] { QTest::mouseClick(button, Qt::LeftButton); });
  QTimer::singleShot(700, [&] {
    busy = QApplication::overrideCursor() != nullptr;
    shown = bar->text();
  });
  std::string informed;
  app.Work(form.StBFDon, [&](ui::WorkProgress& progress) {
    progress.Set(" Calcul des sommes...");
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    // Has the code run where windows may be used and waits for it: informed is already filled when
    // Work returns.
    app.InWindows([&] { informed = form.StBFDon.SimpleText(); });
  });
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(busy);
  EXPECT_EQ(shown, " Calcul des sommes...");
  EXPECT_EQ(informed, " Calcul des sommes...");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The status bar gets back the text it had before the work.
  EXPECT_EQ(form.StBFDon.SimpleText(), "avant");

  // The same click now counts, so it was the running work that dropped the earlier one, which is
  // not delivered late either.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  // An exception thrown in the work comes out of Work with its type kept, so the caller can catch
  // it as usual.
  EXPECT_THROW(app.Work(form.StBFDon, [](ui::WorkProgress&) { throw ZeroDivideError(); }),
               ZeroDivideError);
}

TEST_F(QtBackendTest, WindowsStandWhereDesignedOrCentredAboveTheWindowTheyWereOpenedFrom) {
  Journal journal;
  ui::test::SampleWindow owner("A", journal);
  ui::test::SampleWindow child("B", journal);
  ui::test::SampleWindow far("C", journal);
  owner.SetPosition(30, 40);
  // Far outside the screen, to check that the window is brought back inside it.
  far.SetPosition(5000, 5000);
  ShowActive(owner);
  const QRect screen = WindowOf(owner)->screen()->availableGeometry();
  QWindow* transientParent = nullptr;
  QPoint centre;
  WhenModal([&](QWidget* window) {
    // The parent and the position are read while the window is up, before closing it lets
    // ShowModal return.
    transientParent = window->windowHandle()->transientParent();
    centre = window->frameGeometry().center();
    window->close();
  });
  child.ShowModal();
  WhenModal([](QWidget* window) { window->close(); });
  far.ShowModal();

  // A designed position counts from the screen's available area and not from its very corner.
  EXPECT_EQ(WindowOf(owner)->pos(), screen.topLeft() + QPoint(30, 40));
  EXPECT_EQ(transientParent, WindowOf(owner)->windowHandle());
  // Halving odd sizes can shift a centre by a pixel each way, hence the tolerance of 2.
  EXPECT_LE((centre - WindowOf(owner)->frameGeometry().center()).manhattanLength(), 2);
  EXPECT_TRUE(screen.contains(WindowOf(far)->frameGeometry()));
}

TEST_F(QtBackendTest, AWindowAskedToStandBesideItsOwnerDoesSoWhereTheScreenHasRoom) {
  Journal journal;
  ui::test::SampleWindow owner("A", journal);
  ui::test::SampleWindow beside("B", journal);
  owner.SetClientSize(250, 100);
  beside.SetClientSize(300, 100);
  beside.SetPosition(0, 0);
  beside.SetBesideOwner(true);
  const auto placed = [&](int ownerLeft) {
    owner.SetPosition(ownerLeft, 40);
    ShowActive(owner);
    QRect frame;
    WhenModal([&](QWidget* window) {
      frame = window->frameGeometry();
      window->close();
    });
    beside.ShowModal();
    // Hidden so that the next call shows the owner afresh at its new place.
    owner.Hide();
    return frame;
  };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The three positions below are worked out for this width: with another one they would no longer
  // test the three cases.
  ASSERT_EQ(screen.width(), 800);

  // Frames aside, an owner 250 wide at 10 leaves 540 pixels on its right, enough for 300. At 540
  // it leaves 10 on the right but 540 on the left. At 260 it leaves 260 and 290, both too few.
  const QRect right = placed(10);
  // topRight() is the owner's last pixel, so one more puts the two frames edge to edge without a
  // gap.
  EXPECT_EQ(right.topLeft(), WindowOf(owner)->frameGeometry().topRight() + QPoint(1, 0));
  const QRect left = placed(540);
  EXPECT_EQ(left.topRight(), WindowOf(owner)->frameGeometry().topLeft() - QPoint(1, 0));
  const QRect neither = placed(260);
  EXPECT_EQ(neither.topLeft(), screen.topLeft()) << "where designed, with no room either side";
}

TEST_F(QtBackendTest, APaintBoxTextHidesWhatLiesUnderItAndABoxShownAgainIsPaintedAgain) {
  Designed form;
  ui::PaintBox box(form, "PBGraph");
  box.SetBounds(15, 39, 100, 50);
  int paintings = 0;
  box.OnPaint = [&](ui::Canvas& canvas) {
    ++paintings;
    canvas.MoveTo(0, 5);
    canvas.LineTo(100, 5);
    // Blanks draw no letters, so what they change is their background: it must cover the line from
    // x 10 on, but end before x 99.
    canvas.TextOut(10, 0, "      ");
    // Far beside the box: nothing to paint, and no pixel walked.
    canvas.MoveTo(-1000000000, -5);
    canvas.LineTo(1000000000, -5);
  };
  ShowActive(form);
  auto* widget = static_cast<ui::qt::PaintBoxWidget*>(WidgetOf(box));
  QTRY_VERIFY(!widget->Picture().isNull());
  const QImage& picture = widget->Picture();
  EXPECT_EQ(picture.pixelColor(5, 5), QColor(Qt::black));
  EXPECT_EQ(picture.pixelColor(11, 5), picture.pixelColor(5, 20)) << "under the text's box";
  EXPECT_EQ(picture.pixelColor(99, 5), QColor(Qt::black));

  const int before = paintings;
  form.Hide();
  ShowActive(form);
  // Counts paintings from before the window was hidden; a picture merely kept would leave the
  // number as it was.
  QTRY_VERIFY(paintings > before);
}

TEST_F(QtBackendTest, QtsOwnDialogsSpeakFrench) {
  ASSERT_TRUE(ui::qt::InstallFrenchTranslations());
  // Looks up one text of Qt's own preview dialog by its context and English source, as the dialog
  // does itself.
  EXPECT_EQ(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview").toStdString(),
            "Aperçu avant impression");
}

TEST_F(QtBackendTest, ThePrintPreviewPrintsByCtrlPAndTabReachesEachOfItsButtons) {
  ASSERT_TRUE(ui::qt::InstallFrenchTranslations());
  Designed form;
  ShowActive(form);
  ui::PageDocument document;
  document.pages.push_back({{{20, 20, 100, 10, "Page"}}});
  bool printFocused = false;
  bool allReached = true;
  QString asked;
  WhenModal([&](QWidget* preview) {
    QToolButton* print = nullptr;
    for (QToolButton* button : preview->findChildren<QToolButton*>()) {
      allReached = allReached && button->focusPolicy() & Qt::TabFocus;
      // The button is found by its French caption, which is why the translations are installed
      // first.
      if (button->defaultAction() != nullptr && button->defaultAction()->text() == "Imprimer")
        print = button;
    }
    printFocused = QTest::qWaitFor([&] { return print && preview->focusWidget() == print; });
    // Ctrl+P asks where to print, in a box over the preview; both are then closed.
    WhenModal([&asked, preview](QWidget* box) {
      asked = box->metaObject()->className();
      // If the widget found is the preview itself, no box came up over it, and it must be rejected
      // just once. Either way the preview closes, so the test cannot hang.
      if (box != preview) static_cast<QDialog*>(box)->reject();
      static_cast<QDialog*>(preview)->reject();
    });
    // Raises the shortcut's signal directly. The nested answer had to be scheduled before it,
    // since the print box blocks until it is closed.
    for (QShortcut* shortcut : preview->findChildren<QShortcut*>())
      if (shortcut->key() == QKeySequence(QKeySequence::Print)) emit shortcut->activated();
  });
  ui::ShowPrintPreview(document);

  EXPECT_TRUE(printFocused);
  EXPECT_TRUE(allReached);
  EXPECT_EQ(asked, "QPrintDialog");
}

// A kind of control the layer would know and the Qt backend not.
class Slider : public ui::WinControl {
 public:
  explicit Slider(ui::Container& parent) : WinControl(parent, "Slider") {}
};

TEST(QtAdaptersTest, AKindOfControlWithoutAWidgetStopsTheStartNamingIt) {
  // Works on a copy, so that adding a kind leaves the layer's own list as it is for the other
  // tests.
  std::vector<ui::ControlKind> kinds(ui::ControlKinds().begin(), ui::ControlKinds().end());
  // The real kinds must pass first; the failure below is then due to the added one alone.
  EXPECT_NO_THROW(ui::qt::CheckAdapters(kinds));
  kinds.push_back({typeid(Slider), "Slider", nullptr});
  try {
    ui::qt::CheckAdapters(kinds);
    ADD_FAILURE() << "a kind without a widget was accepted";
  } catch (const RegressionsError& error) {
    EXPECT_STREQ(error.what(), "Les contrôles de type Slider n'ont pas de widget Qt");
  }
}

}  // namespace

// Qt's application object must outlive every widget and go before Qt's own statics. The
// tests need no display, listing them neither.
// The pixels of the widget's picture in the highlight colour.
int HighlightPixels(QWidget& widget) {
  const QImage picture = widget.grab().toImage();
  // Taken from the active group, the colours of a window that has the focus; a pixel counts when
  // it matches exactly.
  const QColor highlight = widget.palette().color(QPalette::Active, QPalette::Highlight);
  int count = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) count += picture.pixelColor(x, y) == highlight;
  return count;
}

TEST(FocusStyleTest, TheFocusedControlIsFramedInTwoPixelsOfTheHighlightColour) {
  // setStyle does not take ownership, so the style is declared before the window and outlives it
  // and its children.
  ui::qt::FocusStyle style;
  QWidget window;
  window.setStyle(&style);
  auto* button = new QPushButton("OK", &window);
  auto* edit = new QLineEdit(&window);
  button->setGeometry(10, 10, 75, 25);
  edit->setGeometry(10, 50, 100, 21);
  // A style set on a widget is not handed down to its children, so each one gets it by itself.
  button->setStyle(&style);
  edit->setStyle(&style);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  // What the focus adds: both sides of a two-pixel frame around the control, less its corners.
  const auto added = [](QWidget* widget, QWidget* other) {
    // The same widget is counted with and without the focus, so highlight pixels it has anyway
    // cancel out.
    widget->setFocus();
    const int focused = HighlightPixels(*widget);
    other->setFocus();
    return focused - HighlightPixels(*widget);
  };
  const auto frame = [](const QWidget* widget) {
    // A two-pixel ring holds 4 * (w + h) - 16 pixels, and its four corners of 2 by 2 take off 16
    // more. For the 75 by 25 button this gives 400 - 32 = 368.
    return 4 * (widget->width() + widget->height()) - 32;
  };
  EXPECT_GE(added(button, edit), frame(button));
  EXPECT_GE(added(edit, button), frame(edit));
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Must come before the QApplication, which reads the variable when it is built. A platform
  // already set by the caller is kept, so the tests can also be watched on a real display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // A local of main: it exists before the first test runs and is destroyed when main returns,
  // ahead of the static objects.
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
