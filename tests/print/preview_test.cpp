/*
 * Runs the print preview and the page painter against a real QApplication, which a global test
 * environment creates before the first test. The preview blocks its caller, so a callback queued
 * beforehand inspects the dialog from within its event loop, stores what it saw and closes it. The
 * painter is tested on a 150 dpi image, where dark pixels inside and outside the header box show
 * which part of a long header was drawn.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "print/listing_layout.h"
#include "ui/qt/page_painting.h"
#include "ui/qt/print_preview.h"

namespace {

// Every default is the opposite of what the test expects, so a value the callback never filled in
// fails its check.
struct PreviewSeen {
  bool shown = false;
  QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
  int pages = 0;
  QPageLayout::Orientation orientation = QPageLayout::Landscape;
  bool maximized = true;
};

TEST(ShowPrintPreview, OpensModalFittingTheWholePortraitPageThenReturnsWhenClosed) {
  std::vector<std::string> lines(130, "  1     X1     2,5");
  const ui::PageDocument document = ListingDocument("h", "t", "s", ListLines(TextList(lines)), "d");
  PreviewSeen seen;
  // Queued before the blocking call, the callback runs once the dialog's event loop turns.
  // Capturing by reference is sound because the test is still inside ShowPrintPreview at that
  // time.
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
    // Ends the modal loop so that ShowPrintPreview returns; the readings have to be taken before
    // it.
    dialog->reject();
  });

  ui::qt::ShowPrintPreview(document, nullptr);

  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.zoom, QPrintPreviewWidget::FitInView);
  EXPECT_EQ(seen.pages, 3);
  EXPECT_EQ(seen.orientation, QPageLayout::Portrait);
  EXPECT_FALSE(seen.maximized);
}

// The columns of the page, between two edges in millimetres, where something is painted in the
// band of the page header.
bool InkInHeaderBand(const QImage& page, double fromMm, double toMm) {
  const double pixelsPerMm = page.dotsPerMeterX() / 1000.0;
  // At 5.906 pixels per millimetre the band covers rows 77 to 105, both included.
  const int top = static_cast<int>(13.17 * pixelsPerMm);
  const int bottom = static_cast<int>((13.17 + 4.76) * pixelsPerMm);
  for (int y = top; y <= bottom; ++y) {
    for (int x = static_cast<int>(fromMm * pixelsPerMm); x < static_cast<int>(toMm * pixelsPerMm);
         ++x) {
      // Mid grey is the limit, so pale antialiased edges do not count as ink.
      if (qGray(page.pixel(x, y)) < 128) return true;
    }
  }
  return false;
}

QImage Painted(const ui::PageDocument& document, std::size_t index) {
  // A4 at 150 dpi: 210 / 25.4 * 150 is about 1240 and 297 / 25.4 * 150 about 1754. 5906 dots per
  // metre is the same density, and InkInHeaderBand reads it back to convert millimetres.
  QImage page(1240, 1754, QImage::Format_RGB32);
  page.setDotsPerMeterX(5906);  // 150 dpi
  page.setDotsPerMeterY(5906);
  QPainter painter(&page);
  ui::qt::PaintPage(painter, document.pages[index], document);
  return page;
}

TEST(PaintPage, AHeaderTooLongForItsBoxLosesItsStartAndStaysInTheBox) {
  constexpr double kBoxLeftMm = 10 + 95.25;
  constexpr double kBoxRightMm = kBoxLeftMm + 74.08;
  for (const std::size_t length : {20u, 67u, 120u}) {
    // The fixed parts take 6 and 4 characters, so the header has exactly the wanted length: 20
    // gives ten M's.
    std::string header = "Essai_" + std::string(length - 10, 'M') + ".pyr";
    const ui::PageDocument document = ListingDocument(
        header, "    Regression Polynomiale", "/tmp/" + header,
        ListLines(TextList(std::vector<std::string>(100, "  1     X1     2,5"))), "22/12/2026");
    // The hundred lines must fill at least two pages, since the second is indexed without a check.
    for (std::size_t index : {0u, 1u}) {
      const QImage page = Painted(document, index);
      EXPECT_FALSE(InkInHeaderBand(page, 0, kBoxLeftMm - 0.5)) << length << " characters";
      // Ink in the last 5 mm shows that the end of the header is kept against the right edge, and
      // the half millimetre on the outer checks leaves room for rounding.
      EXPECT_TRUE(InkInHeaderBand(page, kBoxRightMm - 5, kBoxRightMm)) << length << " characters";
      EXPECT_FALSE(InkInHeaderBand(page, kBoxRightMm + 0.5, 10 + 172.51)) << length;
    }
  }
}

}  // namespace

// Created when the tests run, not when they are only listed.
class WidgetApplication : public testing::Environment {
 public:
  void SetUp() override { application_ = std::make_unique<QApplication>(argc_, argv_); }
  void TearDown() override { application_.reset(); }

 private:
  // QApplication keeps using argc and argv, so they are members declared before it and are
  // destroyed after it. The name is an array because argv needs writable characters.
  int argc_ = 1;
  char name_[16] = "preview_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
};

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // GoogleTest takes ownership of the environment and deletes it.
  testing::AddGlobalTestEnvironment(new WidgetApplication);
  return RUN_ALL_TESTS();
}
