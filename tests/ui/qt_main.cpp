#include <gtest/gtest.h>

#include <QApplication>

// Qt's application object must outlive every widget and go before Qt's own statics. The
// tests need no display, listing them neither.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
