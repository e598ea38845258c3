/*
 * Checks what paint boxes draw, how their menus run commands, and the pictures copied to the
 * clipboard or saved to files. Handlers draw on a ui::Canvas, and the tests read the result back
 * as single pixels. Painting happens in the event loop after the form is shown, so a test waits
 * for it before it looks at the picture.
 */
#include "qt_backend_test.h"

namespace {

TEST_F(QtBackendTest, APaintBoxShowsWhatItsPaintEventDraws) {
  Designed form;
  ui::PaintBox box(form, "PBGraph");
  box.SetBounds(15, 39, 100, 50);
  int width = 0;
  box.OnPaint = [&](ui::Canvas& canvas) {
    canvas.MoveTo(0, 10);
    canvas.LineTo(canvas.Width(), 10);
    canvas.MoveTo(20, 30);
    canvas.LineTo(20, 40);
    width = canvas.TextWidth("12");
  };
  ShowActive(form);
  auto* widget = static_cast<ui::qt::PaintBoxWidget*>(WidgetOf(box));
  QTRY_VERIFY(!widget->Picture().isNull());
  const QImage& picture = widget->Picture();

  EXPECT_EQ(picture.size(), QSize(100, 50));
  EXPECT_EQ(picture.pixelColor(50, 10), QColor(Qt::black));
  // LineTo leaves out its end point: from 30 to 40 the pixels 30 to 39 are black, and 40 is not.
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
  // The fourth value of an entry tells whether it is ticked. The first entry has none, so its
  // action is not checkable.
  box.PopupMenu = {{"Copier l'image", "Ctrl+C", [&] { form.journal.push_back("copier"); }},
                   {"Bandes", "", [&] { bandes = !bandes; }, [&] { return bandes; }}};
  ShowActive(form);
  const QList<QAction*> actions = WidgetOf(box)->actions();
  ASSERT_EQ(actions.size(), 2);
  // Qt shows what follows the tab in a menu text as the shortcut column.
  EXPECT_EQ(actions[0]->text(), "Copier l'image\tCtrl+C");
  EXPECT_EQ(WidgetOf(box)->contextMenuPolicy(), Qt::ActionsContextMenu);
  form.journal.clear();
  actions[0]->trigger();
  EXPECT_EQ(form.journal, Journal{"copier"});
  // The ticks as the menu shows them, the state changed by the command or by the window.
  const auto ticks = [&] {
    QString shown;
    // shown is captured by reference: the menu closes before the event sent below returns, so it
    // is still there.
    QTimer::singleShot(50, [&shown] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      // A dash stands for an entry that cannot be ticked, x for a ticked one and a dot for one
      // that is not.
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
  // Changed without the command, so the menu has to ask for the state again when it opens.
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
    // The origin is the corner of the picture's box, so this line runs at y = 15 + 5 = 20 from x =
    // 5 to 5 + 30 = 35.
    canvas.MoveTo(0, 5);
    canvas.LineTo(30, 5);
  };
  ui::CopyPicture(picture);
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), QSize(40, 30));
  EXPECT_EQ(copied.pixelColor(20, 20), QColor(Qt::black));
  // The process number keeps test programs running at the same time out of each other's folder.
  const std::string folder = QDir::tempPath().toStdString() + "/regressions-picture-" +
                             std::to_string(QCoreApplication::applicationPid());
  QDir().mkpath(QString::fromStdString(folder));
  ui::SavePicture(picture, folder + "/image.png");
  // The extension chooses the format whatever its case: capitals must give an SVG too.
  ui::SavePicture(picture, folder + "/image.SVG");
  EXPECT_EQ(QImage(QString::fromStdString(folder + "/image.png")), copied);
  QFile svg(QString::fromStdString(folder + "/image.SVG"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  // The line at y = 20 from 5 to 35, moved by half a pixel to run through the pixel centres.
  EXPECT_TRUE(svg.readAll().contains("M 5.5 20.5 L 35.5 20.5"));
  QDir(QString::fromStdString(folder)).removeRecursively();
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
  // The text is spaces, so what hides the line is its background. The pixel must look like the
  // empty one at 5, 20.
  EXPECT_EQ(picture.pixelColor(11, 5), picture.pixelColor(5, 20)) << "under the text's box";
  EXPECT_EQ(picture.pixelColor(99, 5), QColor(Qt::black));

  const int before = paintings;
  form.Hide();
  ShowActive(form);
  // The picture is already there from the first showing, so the count of paintings is what proves
  // a new one.
  QTRY_VERIFY(paintings > before);
}

}  // namespace
