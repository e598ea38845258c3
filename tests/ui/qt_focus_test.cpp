/*
 * Checks that the layer's active control and Qt's focus widget stay in step when the focus moves
 * by mouse, Tab or SetFocus, when an exit event fails and when no control is left to take it. It
 * also checks that keys find the shortcuts of the form and the application. The order in the
 * journal matters: an exit event comes before the click that caused it. The last test leaves the
 * layer out and counts the highlight pixels FocusStyle draws on plain Qt widgets.
 */
#include "qt_backend_test.h"

namespace {

TEST_F(QtBackendTest, MovingTheFocusWithTheMouseOrTabRaisesTheExitEvent) {
  Designed form;
  ShowActive(form);

  QTest::mouseClick(WidgetOf(form.BtCalBrut), Qt::LeftButton);
  EXPECT_EQ(form.ActiveControl(), &form.BtCalBrut);
  EXPECT_TRUE(WidgetOf(form.BtCalBrut)->hasFocus());
  form.EdTitre.SetFocus();
  QTest::keyClick(WidgetOf(form.EdTitre), Qt::Key_Tab);
  EXPECT_EQ(form.ActiveControl(), &form.BtCalBrut);

  // The mouse press moves the focus first, so the exit comes before the click. The second exit is
  // from Tab, which moves without clicking.
  EXPECT_EQ(form.journal,
            (Journal{"resize 524", "activate", "exit EdTitre", "click", "exit EdTitre"}));
}

TEST_F(QtBackendTest, AnExitEventThatFailsKeepsTheFocusAndDropsTheClick) {
  Designed form;
  app.SetTitle("Regressions");
  // Replaces the handler that writes to the journal, so no "exit EdTitre" is expected below.
  form.EdTitre.OnExit = [] { throw ConversionError::Integer("x"); };
  ShowActive(form);
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Armed before ClickInBox, to read the title and icon while the box is still open.
  WhenModal([&](QWidget* box) {
    title = box->windowTitle();
    icon = static_cast<QMessageBox*>(box)->icon();
  });
  ClickInBox("OK");

  QTest::mouseClick(WidgetOf(form.BtCalBrut), Qt::LeftButton);

  EXPECT_EQ(title, "Regressions");
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(form.ActiveControl(), &form.EdTitre);
  // The second "activate" is the window becoming active again once the box has closed. No "click"
  // follows: the failed exit cancelled it.
  EXPECT_EQ(form.journal, (Journal{"resize 524", "activate", "activate"}));
}

TEST_F(QtBackendTest, TheStyleDrawsTheFocusOfTheControlTheLayerFocuses) {
  Designed form;
  ShowActive(form);
  QWidget* button = WidgetOf(form.BtCalBrut);

  form.BtCalBrut.SetFocus();
  QStyleOptionButton option;
  option.initFrom(button);
  EXPECT_TRUE(button->hasFocus());
  // initFrom copies the widget's state as a style would receive it when drawing, so the flags can
  // be checked without painting.
  EXPECT_TRUE(option.state.testFlag(QStyle::State_HasFocus));
  EXPECT_TRUE(option.state.testFlag(QStyle::State_KeyboardFocusChange));
  QTest::mouseClick(WidgetOf(form.EdTitre), Qt::LeftButton);
  form.BtCalBrut.SetFocus();
  option.initFrom(button);
  // The flag marks a focus to be shown as if reached by keyboard. It must be there even after the
  // mouse was used in between.
  EXPECT_TRUE(option.state.testFlag(QStyle::State_KeyboardFocusChange));
}

TEST_F(QtBackendTest, WhenNoControlHasTheFocusQtGivesItToNoneAfterABox) {
  Designed form;
  ShowActive(form);
  form.BtCalBrut.SetFocus();
  // BtCalBrut has the focus and is hidden last, when no other control can take it over. BtTest
  // disappears with its panel, and BtImprim is hidden by design.
  for (ui::Control* control : std::initializer_list<ui::Control*>{&form.EdTitre, &form.PanTest,
                                                                  &form.MemDon, &form.BtCalBrut})
    control->Hide();
  ASSERT_EQ(form.ActiveControl(), nullptr);
  ClickInBox("OK");
  // Closing a box makes Qt give the window its focus back, which must not land on a hidden
  // control.
  ui::Information("Fin du calcul");
  WindowOf(form)->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(WindowOf(form)));

  for (const ui::Control* control : form.Controls()) {
    EXPECT_FALSE(WidgetOf(*control)->hasFocus()) << control->Name();
  }
  form.EdTitre.Show();
  // Although no control is active, some widget of the window must hold Qt's focus, or the Tab
  // would have no receiver.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(form.ActiveControl(), &form.EdTitre);
  EXPECT_TRUE(WidgetOf(form.EdTitre)->hasFocus());
}

TEST_F(QtBackendTest, KeysReachTheShortcutsOfTheFormAndOfTheApplication) {
  Designed form;
  form.SetShortcut(ui::kEscapeKey, [&] { form.journal.push_back("escape"); });
  form.SetShortcut(ui::Ctrl('C'), [&] { form.journal.push_back("ctrl+C"); });
  app.SetShortcut(ui::kF1Key, [&] { form.journal.push_back("F1"); });
  ShowActive(form);
  auto* memo = static_cast<ui::qt::ReportView*>(WidgetOf(form.MemDon));
  form.journal.clear();

  QTest::keyClick(WidgetOf(form.EdTitre), Qt::Key_Escape);
  QTest::keyClick(WidgetOf(form.EdTitre), Qt::Key_F1);
  form.MemDon.SetFocus();
  // Nothing is selected yet, so this goes to the form's shortcut. After Shift+Down the same keys
  // are taken by the memo, hence a single "ctrl+C" in the journal.
  QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
  form.BtCalBrut.Hide();
  form.MemDon.Hide();
  form.EdTitre.Hide();
  form.PanTest.Hide();
  ASSERT_EQ(form.ActiveControl(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

  EXPECT_EQ(form.journal, (Journal{"escape", "F1", "exit EdTitre", "ctrl+C", "escape"}))
      << "a memo with a selection copies it itself";
  // Shift+Down selects from the start of the first line to the start of the second, so the line
  // break is included.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "un\n");
}

// The pixels of the widget's picture in the highlight colour.
int HighlightPixels(QWidget& widget) {
  const QImage picture = widget.grab().toImage();
  const QColor highlight = widget.palette().color(QPalette::Active, QPalette::Highlight);
  int count = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) count += picture.pixelColor(x, y) == highlight;
  return count;
}

TEST(FocusStyleTest, TheFocusedControlIsFramedInTwoPixelsOfTheHighlightColour) {
  // Declared before the window, so it is destroyed after the widgets that use it: setStyle takes
  // no ownership.
  ui::qt::FocusStyle style;
  QWidget window;
  window.setStyle(&style);
  auto* button = new QPushButton("OK", &window);
  auto* edit = new QLineEdit(&window);
  button->setGeometry(10, 10, 75, 25);
  edit->setGeometry(10, 50, 100, 21);
  // A style set on a parent does not pass to its children, so both get it themselves.
  button->setStyle(&style);
  edit->setStyle(&style);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  // What the focus adds: both sides of a two-pixel frame around the control, less its corners.
  const auto added = [](QWidget* widget, QWidget* other) {
    widget->setFocus();
    const int focused = HighlightPixels(*widget);
    other->setFocus();
    // Taking the difference cancels highlight pixels that are there with or without the focus.
    return focused - HighlightPixels(*widget);
  };
  // A full two-pixel frame has 4 * (w + h) - 16 pixels, and its four corners of 2 by 2 take off
  // another 16. The 75 by 25 button gives 4 * 100 - 32 = 368.
  const auto frame = [](const QWidget* widget) {
    return 4 * (widget->width() + widget->height()) - 32;
  };
  EXPECT_GE(added(button, edit), frame(button));
  EXPECT_GE(added(edit, button), frame(edit));
}

}  // namespace
