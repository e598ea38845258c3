/*
 * Drives windows through the Qt backend and compares the widgets, the form's properties and its
 * journal of events. ShowModal and the boxes block until the window closes, so a test first
 * registers its reaction with WhenModal or ClickInBox and then makes the call. The reaction runs
 * inside that call, copies what the test needs into locals and closes the window; the expectations
 * follow once the call has returned.
 */
#include "qt_backend_test.h"

namespace {

TEST_F(QtBackendTest, AModalFormIsAModalWindowAndShowModalReturnsWhenItCloses) {
  Designed form;
  Qt::WindowModality modality = Qt::NonModal;
  WhenModal([&](QWidget* window) {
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
  ClickInBox("Non", &confirm);
  EXPECT_FALSE(ui::Confirm("Voulez vous l'ECRASER ? (O/N)"));
  ClickInBox("Oui");
  EXPECT_TRUE(ui::Confirm("Supprimer ?"));
  QStringList message;
  ClickInBox("OK", &message);
  ui::Information("Degré doit être <= 9");
  QStringList input;
  // The two reactions are registered in the order they must act: the text is replaced first, then
  // OK accepts it. Pressed first, OK would have returned ESSAI, the initial text.
  WhenModal([](QWidget* box) { box->findChild<QLineEdit*>()->setText("NOUVEAU"); });
  ClickInBox("OK", &input);
  const std::optional<std::string> typed =
      ui::InputBox("Renommer", "  Donner le nouveau NOM ", "ESSAI");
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

  // With 'c' the mark skips the c inside Exécution and lands on the initial of Calcul; with no
  // mnemonic set, as for Quitter, it goes before the first letter after the leading spaces. The
  // ampersand of the caption is doubled because Qt takes a single one as the mnemonic mark, and
  // the shortcut follows a tab, which Qt shows in its own column.
  EXPECT_EQ(sub->title(), "&Regression POLYNOMIALE");
  EXPECT_EQ(sub->actions()[0]->text(), " Exécution &Calcul && Regression\tCtrl+E");
  EXPECT_EQ(bar->actions()[1]->text(), "    &Quitter");
  EXPECT_EQ(sub->font().family(), bar->font().family());
  EXPECT_EQ(sub->font().pixelSize(), bar->font().pixelSize());
  EXPECT_EQ(sub->font().pixelSize(), 11);
  emit sub->aboutToShow();
  sub->actions()[0]->trigger();
  bar->actions()[1]->trigger();
  EXPECT_EQ(form.journal, (Journal{"resize 524", "activate", "open", "quit"}));

  // F10 opens the first menu wherever the focus is, as the menu key does.
  const auto opens = [&](Qt::Key key) {
    // Each key starts from an empty journal, and hide() leaves the menu closed for the next one.
    // Comparing with a single "open" also catches a menu opened twice.
    form.journal.clear();
    QTest::keyClick(WidgetOf(form.EdTitre), key);
    const bool shown = QTest::qWaitFor([&] { return sub->isVisible(); });
    sub->hide();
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
  // The client was 524 wide, so 40 more makes 564. The resize may arrive through the event loop,
  // hence the retry before the plain comparisons below.
  QTRY_COMPARE(client->width(), 564);

  EXPECT_EQ(form.ClientWidth(), 564);
  EXPECT_EQ(form.MemDon.Width(), 553);
  EXPECT_EQ(WidgetOf(form.MemDon)->width(), 553);
  EXPECT_EQ(WidgetOf(form.StBFDon)->geometry(), QRect(0, 588, 564, 19));
  EXPECT_EQ(form.journal.back(), "resize 564");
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
  // Work keeps the event loop running, so both timers fire within the 900 ms of the work: the
  // click at 100 ms must be dropped, and the look at 700 ms leaves about 200 ms to spare. With a
  // sleep under 700 ms it would come too late.
  QTimer::singleShot(100, [&] { QTest::mouseClick(button, Qt::LeftButton); });
  QTimer::singleShot(700, [&] {
    busy = QApplication::overrideCursor() != nullptr;
    shown = bar->text();
  });
  std::string informed;
  app.Work(form.StBFDon, [&](ui::WorkProgress& progress) {
    progress.Set(" Calcul des sommes...");
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    app.InWindows([&] { informed = form.StBFDon.SimpleText(); });
  });
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(busy);
  EXPECT_EQ(shown, " Calcul des sommes...");
  EXPECT_EQ(informed, " Calcul des sommes...");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(form.StBFDon.SimpleText(), "avant");

  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  // An exception of the work comes out of Work on the calling thread.
  EXPECT_THROW(app.Work(form.StBFDon, [](ui::WorkProgress&) { throw ZeroDivideError(); }),
               ZeroDivideError);
}

TEST_F(QtBackendTest, WindowsStandWhereDesignedOrCentredAboveTheWindowTheyWereOpenedFrom) {
  Journal journal;
  ui::test::SampleWindow owner("A", journal);
  ui::test::SampleWindow child("B", journal);
  ui::test::SampleWindow far("C", journal);
  owner.SetPosition(30, 40);
  far.SetPosition(5000, 5000);
  ShowActive(owner);
  const QRect screen = WindowOf(owner)->screen()->availableGeometry();
  QWindow* transientParent = nullptr;
  QPoint centre;
  WhenModal([&](QWidget* window) {
    transientParent = window->windowHandle()->transientParent();
    centre = window->frameGeometry().center();
    window->close();
  });
  child.ShowModal();
  WhenModal([](QWidget* window) { window->close(); });
  far.ShowModal();

  EXPECT_EQ(WindowOf(owner)->pos(), screen.topLeft() + QPoint(30, 40));
  EXPECT_EQ(transientParent, WindowOf(owner)->windowHandle());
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
  // Shows owner at the given left edge, opens beside from it and returns the frame taken. Leaving
  // out the window borders, on a screen of 800: at 10, owner ends at 260 and beside fits up to
  // 560; at 540, the right would need 1090, but the left side has room from 240; at 260, the right
  // would need 810 and the left -40, so the designed position stays.
  const auto placed = [&](int ownerLeft) {
    owner.SetPosition(ownerLeft, 40);
    ShowActive(owner);
    QRect frame;
    WhenModal([&](QWidget* window) {
      frame = window->frameGeometry();
      window->close();
    });
    beside.ShowModal();
    owner.Hide();
    return frame;
  };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(screen.width(), 800);

  const QRect right = placed(10);
  // QRect::topRight() is the last pixel inside the rectangle, so one more to the right touches
  // without overlapping.
  EXPECT_EQ(right.topLeft(), WindowOf(owner)->frameGeometry().topRight() + QPoint(1, 0));
  const QRect left = placed(540);
  EXPECT_EQ(left.topRight(), WindowOf(owner)->frameGeometry().topLeft() - QPoint(1, 0));
  const QRect neither = placed(260);
  EXPECT_EQ(neither.topLeft(), screen.topLeft()) << "where designed, with no room either side";
}

TEST_F(QtBackendTest, QtsOwnDialogsSpeakFrench) {
  ASSERT_TRUE(ui::qt::InstallFrenchTranslations());
  EXPECT_EQ(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview").toStdString(),
            "Aperçu avant impression");
}

TEST_F(QtBackendTest, ThePrintPreviewPrintsByCtrlPAndTabReachesEachOfItsButtons) {
  // The print button is found by its French text, so the translations must be installed before the
  // preview opens.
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
      if (button->defaultAction() != nullptr && button->defaultAction()->text() == "Imprimer")
        print = button;
    }
    printFocused = QTest::qWaitFor([&] { return print && preview->focusWidget() == print; });
    // Ctrl+P asks where to print, in a box over the preview; both are then closed.
    WhenModal([&asked, preview](QWidget* box) {
      // This reaction is registered before the shortcut fires, as the print dialog blocks in its
      // turn. If the preview itself were passed in, it would be rejected once and its class name
      // would fail the last check.
      asked = box->metaObject()->className();
      if (box != preview) static_cast<QDialog*>(box)->reject();
      static_cast<QDialog*>(preview)->reject();
    });
    for (QShortcut* shortcut : preview->findChildren<QShortcut*>())
      if (shortcut->key() == QKeySequence(QKeySequence::Print)) emit shortcut->activated();
  });
  ui::ShowPrintPreview(document);

  EXPECT_TRUE(printFocused);
  EXPECT_TRUE(allReached);
  EXPECT_EQ(asked, "QPrintDialog");
}

}  // namespace
