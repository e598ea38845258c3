#include <gtest/gtest.h>

#include <QApplication>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "print/listing_layout.h"
#include "ui/qt/page_painting.h"

namespace {

struct PreviewSeen {
  bool shown = false;
  QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
  int pages = 0;
  QPageLayout::Orientation orientation = QPageLayout::Landscape;
  bool maximized = true;
};

TEST(ShowPrintPreview, OpensModalFittingTheWholePortraitPageThenReturnsWhenClosed) {
  std::vector<std::string> lines(130, "  1     X1     2,5");
  const ui::PageDocument document = ListingDocument("h", "t", "s", lines, "d");
  PreviewSeen seen;
  QTimer::singleShot(0, [&seen] {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    seen.shown = true;
    auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    if (preview != nullptr) {
      seen.zoom = preview->zoomMode();
      seen.pages = preview->pageCount();
      seen.orientation = preview->orientation();
    }
    seen.maximized = dialog->isMaximized();
    dialog->reject();
  });

  ui::qt::ShowPrintPreview(document, nullptr);

  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.zoom, QPrintPreviewWidget::FitInView);
  EXPECT_EQ(seen.pages, 3);
  EXPECT_EQ(seen.orientation, QPageLayout::Portrait);
  EXPECT_FALSE(seen.maximized);
}

}  // namespace

// Created when the tests run, not when they are only listed.
class WidgetApplication : public testing::Environment {
 public:
  void SetUp() override { application_ = std::make_unique<QApplication>(argc_, argv_); }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "preview_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
};

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new WidgetApplication);
  return RUN_ALL_TESTS();
}
