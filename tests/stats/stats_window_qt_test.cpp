// The statistics window drawn by the Qt backend, without a display.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "calc/stats_window.h"
#include "data/text_list.h"
#include "ui/qt/qt_backend.h"

namespace {

// The widest line of the table is that of the printed listing.
TEST(StatsWindowQt, ShowsTheWidestLineOfTheTableWithoutAHorizontalScrollBar) {
  ui::qt::QtBackend backend;
  ui::Application app{backend};
  TFStatistiques form;
  form.MemStats.SetLines(TextList{std::string(87, '8'), "fin"});
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(ui::qt::WindowOf(form)));
  const auto* view = static_cast<QAbstractScrollArea*>(ui::qt::WidgetOf(form.MemStats));
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);

  form.MemStats.SetLines(TextList{std::string(100, '8')});
  QTRY_VERIFY(view->horizontalScrollBar()->maximum() > 0);
  form.Hide();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
