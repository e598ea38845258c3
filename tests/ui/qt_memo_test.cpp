/*
 * Checks the memo's view as a reader works it: scrolling, selecting with mouse and keys, copying,
 * wrapping, and a source whose lines can no longer be read. The lines come either from SetLines or
 * from ShowList, which shows a source the test keeps and changes later. RowsShown gives the rows
 * in view after splitting and wrapping, while ScrollToLine and TopItem count the strings of the
 * list. The selection may reach beyond the view.
 */
#include <cerrno>

#include "qt_backend_test.h"

namespace {

// Lines read from a file that may be cut behind the reader's back.
class CutReport final : public LineSource {
 public:
  // The size stays 200 even when the report is cut, so the failure shows up in Read and not as a
  // shorter list.
  std::size_t size() const override { return 200; }
  void Read(std::size_t begin, std::size_t end, const Item& item) const override {
    // Thrown before the first item, so a failed read hands over no lines at all.
    if (cut) throw FileOpenError("r.pyr", EIO);
    // The range is half open: begin 2 and end 4 give "ligne 2" and "ligne 3".
    for (std::size_t i = begin; i < end; ++i) item("ligne " + std::to_string(i));
  }
  bool cut = false;
};

TEST_F(QtBackendTest, AMemoIsReadFromTheKeyboardAndFromTheLineItScrollsTo) {
  Designed form;
  TextList lines{"un", "deux\r\ntrois"};
  for (int i = 0; i < 100; ++i) lines.push_back("ligne " + std::to_string(i));
  form.MemDon.SetLines(lines);
  ShowActive(form);
  auto* memo = static_cast<ui::qt::ReportView*>(WidgetOf(form.MemDon));

  form.MemDon.ScrollToLine(52);
  // Strings are counted, not rows: "un" is 0 and "deux\r\ntrois" is 1, so "ligne 50" is 50 + 2 =
  // 52, although it stands on row 53.
  EXPECT_EQ(memo->TopItem(), 52u);
  EXPECT_EQ(memo->RowsShown().front(), "ligne 50");
  form.MemDon.SetFocus();
  QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(memo->RowsShown().back(), "ligne 99");
  const std::size_t last = memo->TopItem();
  QTest::keyClick(memo, Qt::Key_Up);
  // Without Shift, Up scrolls the view by one line at once; no caret has to climb to the top row
  // first.
  EXPECT_EQ(memo->TopItem(), last - 1);
  QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(memo->TopItem(), 0u);
  EXPECT_EQ(memo->RowsShown().front(), "un");
}

// Where a character of a memo's row stands in its viewport.
QPoint RowPoint(const ui::qt::ReportView& view, int row, const QString& before) {
  const QFontMetrics metrics = view.fontMetrics();
  // Text starts 4 pixels in from the left and top; the 3 more keep the point inside the row.
  // Horizontally it falls right behind the text of before, so "de" on row 1 is the gap between
  // "de" and "ux".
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

  // The press falls behind "de" on row 1 and the release behind "quatre" on row 3. The "\r\n"
  // inside the second string is copied as a plain "\n".
  QTest::mousePress(memo->viewport(), Qt::LeftButton, {}, RowPoint(*memo, 1, "de"));
  QTest::mouseMove(memo->viewport(), RowPoint(*memo, 3, "quatre"));
  QTest::mouseRelease(memo->viewport(), Qt::LeftButton, {}, RowPoint(*memo, 3, "quatre"));
  EXPECT_EQ(form.ActiveControl(), &form.MemDon);
  EXPECT_EQ(memo->SelectedText(), "ux\ntrois\nquatre");
  QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), "ux\ntrois\nquatre");
  // The selection still starts behind "de" on row 1. Its end moves to behind "u" on row 0, which
  // leaves "n", the break and "de".
  QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::ShiftModifier, RowPoint(*memo, 0, "u"));
  EXPECT_EQ(memo->SelectedText(), "n\nde") << "Shift+click moves the end away from the start";

  // From the top line, once the view has scrolled, when nothing is selected.
  QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, RowPoint(*memo, 0, ""));
  EXPECT_FALSE(memo->HasSelection());
  form.MemDon.ScrollToLine(50);
  // Down goes to the start of "ligne 48" and End to its end, so both lines are selected whole.
  QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(memo->SelectedText(), "ligne 47\nligne 48");
  QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), "ligne 47\nligne 4");
  // Down with Shift past the bottom row scrolls the view.
  const std::size_t top = memo->TopItem();
  // Forty steps are more than the rows that fit in the memo's 308 pixels, so the end of the
  // selection has to leave the view.
  for (int i = 0; i < 40; ++i) QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_GT(memo->TopItem(), top);
  EXPECT_TRUE(memo->SelectedText().startsWith("ligne 47\nligne 48\nligne 49\n"));

  QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
  const QStringList all = clipboard->text().split('\n');
  // The 3 + 100 strings make 104 rows, because one of them holds a line break.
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
    // Armed before the event is sent, since the menu runs its own event loop and the send returns
    // once it is closed. That is why actions can be compared right after openMenu.
    QTimer::singleShot(50, [&actions, choice] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      actions.clear();
      for (QAction* action : menu->actions())
        actions.append(action->text() + (action->isEnabled() ? "" : " (grisé)"));
      // The texts were noted before this, so they show the menu as it opened, not as the choice
      // leaves it.
      for (QAction* action : menu->actions())
        if (action->text() == choice) action->trigger();
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            memo->viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(memo->viewport(), &event);
  };

  openMenu("Tout sélectionner");
  // With nothing selected, copying is greyed. The second opening finds it enabled, because the
  // first one selected everything.
  EXPECT_EQ(actions, (QStringList{"Copier (grisé)", "Tout sélectionner"}));
  EXPECT_EQ(memo->SelectedText(), "un\ndeux\ntrois");
  openMenu("Copier");
  EXPECT_EQ(actions, (QStringList{"Copier", "Tout sélectionner"}));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "un\ndeux\ntrois");
}

TEST_F(QtBackendTest, AMemoShowsAListHeldElsewhereAndWrapsItsLongLinesAtWords) {
  Designed form;
  TextList report{std::string(60, 'a') + " " + std::string(30, 'b')};
  const ListLines shown(report);
  form.MemDon.ShowList(shown);
  ShowActive(form);
  auto* memo = static_cast<ui::qt::ReportView*>(WidgetOf(form.MemDon));
  // The 60 + 1 + 30 = 91 characters do not fit in one row. The break comes after the space, which
  // stays at the end of the first row.
  EXPECT_EQ(memo->RowsShown(), (std::vector<QString>{QString(60, 'a') + " ", QString(30, 'b')}));

  for (int i = 0; i < 1000; ++i) report.push_back("ligne " + std::to_string(i));
  // The report grew behind the memo's back, so the memo has to be told before it can scroll to the
  // new lines.
  form.MemDon.LinesAppended();
  form.MemDon.ScrollToLine(1);
  EXPECT_EQ(memo->RowsShown().front(), "ligne 0");
  form.MemDon.SetWordWrap(false);
  form.MemDon.ScrollToLine(0);
  EXPECT_EQ(memo->RowsShown().front(), QString(60, 'a') + " " + QString(30, 'b'));
}

// A report that can no longer be read is told once, after the event that met it, and nothing
// of it is shown until the memo shows another.
TEST_F(QtBackendTest, AMemoWhoseReportCannotBeReadTellsItOnceAndShowsNothingOfIt) {
  Designed form;
  CutReport report;
  form.MemDon.ShowList(report);
  ShowActive(form);
  auto* memo = static_cast<ui::qt::ReportView*>(WidgetOf(form.MemDon));
  EXPECT_EQ(memo->RowsShown().front(), "ligne 0");

  report.cut = true;
  QStringList told;
  WhenModal([&told](QWidget* box) {
    told.append(static_cast<QMessageBox*>(box)->text());
    box->close();
  });
  // Scrolling asks for lines not read before the cut. The view empties at once, while the box
  // appears only when events run, in the wait below.
  form.MemDon.ScrollToLine(100);
  EXPECT_TRUE(memo->RowsShown().empty());
  QTest::qWait(200);
  // Two more attempts on the failed report, with time for a box to appear: told must still hold
  // one message.
  form.MemDon.ScrollToLine(50);
  memo->SelectAll();
  EXPECT_TRUE(memo->SelectedText().isEmpty());
  QTest::qWait(200);
  EXPECT_EQ(told, QStringList{"Impossible d'ouvrir le fichier \"r.pyr\". Erreur d'entrée/sortie."});

  // New lines end the failed state, and the memo shows text again.
  form.MemDon.SetLines({"autre"});
  EXPECT_EQ(memo->RowsShown(), std::vector<QString>{"autre"});

  // Cut while the reader selects down the report.
  report.cut = false;
  // The same source shown again counts as another report, so its failure is told anew.
  form.MemDon.ShowList(report);
  form.MemDon.SetFocus();
  QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
  report.cut = true;
  WhenModal([&told](QWidget* box) {
    told.append(static_cast<QMessageBox*>(box)->text());
    box->close();
  });
  // Several key events in a row meet the cut, yet they must lead to one box between them.
  for (int page = 0; page < 3; ++page) QTest::keyClick(memo, Qt::Key_PageDown, Qt::ShiftModifier);
  QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_TRUE(memo->RowsShown().empty());
  EXPECT_TRUE(memo->SelectedText().isEmpty());
  QTest::qWait(200);
  // One message for each time the report was shown and then cut.
  EXPECT_EQ(told.size(), 2);
}

}  // namespace
