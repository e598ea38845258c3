/*
 * Checks, without a window, how TGraphe turns data points into a scaled picture. PrepareGraphe
 * derives the X interval, the scales and the origin from DonX, DonY and the box size, and has to
 * run before TraceCourbe, which draws the curve, hands over the function label, then draws
 * crosses, axes, ticks and texts. The drawing goes to a recording canvas, and the fixture rebuilds
 * segments and texts from the recorded operations so that pixel positions can be compared. Above
 * kSeuilNuage points a grey image drawn first replaces the crosses. The label-splitting function
 * is tested on its own at the end.
 */
#include "graph/graphe.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "data/number_text.h"
#include "graph/fonction.h"
#include "ui/test_backend.h"

namespace {

using ui::test::CanvasOp;
using Kind = ui::test::CanvasOp::Kind;

// A line in pixels, from the pen's position to the LineTo target; the direction counts in the
// comparison.
struct Segment {
  int x1, y1, x2, y2;
  friend bool operator==(const Segment&, const Segment&) = default;
};

// The segments drawn (pen position to LineTo) and the texts written, in order.
struct Picture {
  std::vector<Segment> segments;
  std::vector<CanvasOp> texts;
  std::size_t curveOps = 0;  // operations of the curve, before the labels were set
  std::string laffGr;
  std::vector<CanvasOp> ops;

  std::vector<std::string> TextStrings() const {
    std::vector<std::string> strings;
    for (const CanvasOp& text : texts) strings.push_back(text.text);
    return strings;
  }
  // Vertical marks symmetric about row: X ticks, by column.
  std::vector<Segment> TicksOnRow(int row) const {
    // Symmetry tells a tick from the axis crossing it: a tick from 309 to 313 sums to 622, twice
    // row 311, while the vertical axis from 0 to 324 does not.
    std::vector<Segment> ticks;
    for (const Segment& s : segments)
      if (s.x1 == s.x2 && s.y1 + s.y2 == 2 * row && s.y1 < s.y2) ticks.push_back(s);
    return ticks;
  }
  // Horizontal marks symmetric about column: Y ticks.
  std::vector<Segment> TicksOnColumn(int column) const {
    std::vector<Segment> ticks;
    for (const Segment& s : segments)
      if (s.y1 == s.y2 && s.x1 + s.x2 == 2 * column && s.x1 < s.x2) ticks.push_back(s);
    return ticks;
  }
};

class GrapheTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDecimalSeparator('.'); }

  // Call this before Draw, which sizes its canvas from the graph. The default box is the one the
  // window has at its designed size.
  void Prepare(std::vector<double> x, std::vector<double> y, int width = 508, int height = 326) {
    graphe.DonX = std::move(x);
    graphe.DonY = std::move(y);
    graphe.PrepareGraphe(width, height);
  }

  Picture Draw(const TGraphe::Fonction& f, const std::string& texte = "f") {
    ui::test::RecordingCanvas canvas(graphe.Largeur, graphe.Hauteur);
    Picture picture;
    // The label callback fires between the curve and what follows it, so the number of operations
    // recorded by then marks where the curve ends. It stays 0 if the callback is not reached.
    graphe.TraceCourbe(canvas, texte, static_cast<std::int32_t>(graphe.DonX.size()), f,
                       [&](const std::string& laffGr) {
                         picture.curveOps = canvas.Ops().size();
                         picture.laffGr = laffGr;
                       });
    picture.ops = canvas.Ops();
    int x = 0;
    int y = 0;
    // Replays the pen. A text does not move it; any other operation leaves it at its own
    // coordinates.
    for (const CanvasOp& op : canvas.Ops()) {
      if (op.kind == Kind::LineTo) picture.segments.push_back({x, y, op.x, op.y});
      if (op.kind == Kind::TextOut) {
        picture.texts.push_back(op);
      } else {
        x = op.x;
        y = op.y;
      }
    }
    return picture;
  }

  // As the drawing places it, in extended precision.
  int Column(double x) const {
    // XAxe is the X value that falls on column OrigX. On the interval 0 .. 12 of a 508-pixel box,
    // X = 4 gives 4 × 478 / 12 + 15 = 174.33, column 174.
    return static_cast<int>(std::nearbyint(
        (static_cast<long double>(x) - graphe.XAxe) * graphe.EchelleX + graphe.OrigX));
  }

  TGraphe graphe;
};

TEST_F(GrapheTest, IntervalFollowsTheDataX) {
  struct Case {
    std::vector<double> x;
    double debut, fin;
  };
  // The expected start is the smallest X times 0.9, cut toward zero: 0.9 gives 0, 1800 stays, -8.1
  // gives -8. The end is the largest X times 1.1, cut the same way, plus 1, or plus 10 for 3000:
  // 11 + 1 = 12 and 3300 + 10 = 3310. With -100 and -95 the end, -104 + 1 = -103, falls below the
  // start, -90, so XMin and XMax have to be sorted apart from them.
  const Case cases[] = {
      {{1, 10}, 0, 12},         {{0.5, 7.3}, 0, 9}, {{2000, 3000}, 1800, 3310}, {{-10, -2}, -9, -1},
      {{-100, -95}, -90, -103}, {{-9, 10}, -8, 12}, {{-10, 10}, -9, 12},
  };
  for (const Case& c : cases) {
    Prepare(c.x, {1, 2});
    EXPECT_EQ(graphe.XDebut, c.debut) << c.x[0];
    EXPECT_EQ(graphe.XFin, c.fin) << c.x[0];
    EXPECT_EQ(graphe.XMin, std::min(c.debut, c.fin));
    EXPECT_EQ(graphe.XMax, std::max(c.debut, c.fin));
  }
}

TEST_F(GrapheTest, ScalesPutTheRangesBetweenTheMargins) {
  Prepare({1, 10}, {3, 50});
  EXPECT_EQ(graphe.YMin, 0);
  EXPECT_EQ(graphe.XAxe, 0);
  // Margins of 15 on both sides leave 508 - 30 = 478 columns and 326 - 30 = 296 rows. YMin is 0
  // although the smallest Y is 3, so the X axis lies on the bottom row of the area.
  EXPECT_EQ(graphe.EchelleX, 478.0 / 12);
  EXPECT_EQ(graphe.EchelleY, 296.0 / 50);
  EXPECT_EQ(graphe.OrigX, 15);
  EXPECT_EQ(graphe.OrigY, 311);

  Prepare({-9, 10}, {-4, 6});
  EXPECT_EQ(graphe.XAxe, 0);
  // The column of the origin is cut, 8 × 23.9 = 191.2 to 191, while its row is rounded, 6 × 29.6 =
  // 177.6 to 178.
  EXPECT_EQ(graphe.OrigX, 15 + static_cast<int>(8 * (478.0 / 20)));
  EXPECT_EQ(graphe.OrigY, 15 + static_cast<int>(std::nearbyint(6 * 29.6)));

  Prepare({1, 10}, {-3, -50});
  EXPECT_EQ(graphe.YMax, 0);
  // With no positive Y the axis is at the top, and 10 more rows are kept above it for labels: 15 +
  // 10 = 25.
  EXPECT_EQ(graphe.MargeHaut, 10);
  EXPECT_EQ(graphe.OrigY, 25);

  // Resizing changes the scales and the origin but keeps the interval found from the data.
  graphe.Redimensionne(1016, 652);
  EXPECT_EQ(graphe.EchelleX, 986.0 / 12);
  EXPECT_EQ(graphe.OrigY, 25);
  EXPECT_EQ(graphe.XFin, 12);
}

// On a box of 326 rows the plotted area runs from row 15 to row 311, below the room left over
// the axis when every Y is negative (rows 15 to 25).
TEST_F(GrapheTest, TheHighestAndLowestYFallOnTheEdgesOfThePlottedArea) {
  struct Case {
    std::vector<double> y;
    double top, bottom;  // Y values of the highest and lowest rows
    int topRow;
  };
  const Case cases[] = {{{3, 50}, 50, 0, 15}, {{-4, 6}, 6, -4, 15}, {{-3, -50}, 0, -50, 25}};
  for (const Case& c : cases) {
    Prepare({1, 10}, c.y);
    // PointEcran leaves its result in PixX and PixY, so read them before the next call. For the
    // last case 286 rows serve 50 units: 25 + 50 × 5.72 = 311.
    graphe.PointEcran(1, c.top);
    EXPECT_EQ(graphe.PixY, c.topRow) << c.y[1];
    graphe.PointEcran(1, c.bottom);
    EXPECT_EQ(graphe.PixY, 311) << c.y[1];
  }
}

TEST_F(GrapheTest, NothingToScaleIsRefusedWithItsReason) {
  struct Case {
    std::vector<double> x, y;
    const std::string& message;
  };
  // An interval is refused when both ends are cut to the same number. For -5 and -4.6 the start is
  // -4.5 cut to -4, and the end is -5.06 cut to -5, plus 1, again -4.
  const Case cases[] = {
      {{}, {}, kMessageAucunPoint},       {{-5, -5}, {1, 2}, kMessageIntervalleNul},
      {{-3}, {1}, kMessageIntervalleNul}, {{-5, -4.6}, {1, 2}, kMessageIntervalleNul},
      {{1, 2}, {0, 0}, kMessageYNuls},
  };
  for (const Case& c : cases) {
    try {
      Prepare(c.x, c.y);
      // Unlike FAIL, ADD_FAILURE does not return, so the remaining cases are still tried.
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const EGrapheImpossible& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST_F(GrapheTest, TickStepIsAPowerOfTenInSinglePrecision) {
  // The step is a float, hence the f literals: 0.01 as a double would not compare equal. A range
  // of 0.5 is stepped in tenths, while 0.4 drops to hundredths and so gets forty steps instead of
  // four. A step too small for a float becomes 0, but one too large is an error.
  EXPECT_EQ(PasGraduation(0, 12), 1.0f);
  EXPECT_EQ(PasGraduation(-8, 12), 1.0f);
  EXPECT_EQ(PasGraduation(0, 50), 10.0f);
  EXPECT_EQ(PasGraduation(0, 0.4), 0.01f);
  EXPECT_EQ(PasGraduation(0, 0.5), 0.1f);
  EXPECT_EQ(PasGraduation(-103, -90), 1.0f);
  EXPECT_EQ(PasGraduation(0, 1e-50), 0.0f);
  EXPECT_THROW(PasGraduation(0, 1e45), OverflowError);
}

TEST_F(GrapheTest, XLabelTexts) {
  // Whole numbers are written bare. Others get two decimals and leading blanks, filling five
  // characters for 2.5 and seven for 12.5.
  EXPECT_EQ(TexteEtiquetteX(2.5), " 2.50");
  EXPECT_EQ(TexteEtiquetteX(12.5), "  12.50");
  EXPECT_EQ(TexteEtiquetteX(-2.5), "-2.50");
  EXPECT_EQ(TexteEtiquetteX(3), "3");
  EXPECT_EQ(TexteEtiquetteX(-12), "-12");
  EXPECT_EQ(TexteEtiquetteX(0.1f), " 0.10");
}

// A point whatever the decimal separator and the C library's locale.
TEST_F(GrapheTest, XLabelTextsIgnoreTheLocale) {
  // Copied into a string because the buffer setlocale returns may be overwritten by the next call.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) GTEST_SKIP() << "no French locale";
  SetDecimalSeparator(',');
  // Taken before the locale and separator are restored and compared afterwards, so a failed
  // comparison cannot leave them changed for other tests.
  const std::string label = TexteEtiquetteX(12.5);
  std::setlocale(LC_NUMERIC, previous.c_str());
  SetDecimalSeparator('.');
  EXPECT_EQ(label, "  12.50");
}

TEST_F(GrapheTest, OnePictureFromOneToTen) {
  Prepare({1, 4, 10}, {3, 20, 50});
  const Picture picture = Draw([](double x) { return 3 + 4 * (x - 1); }, "2.5000");

  EXPECT_EQ(picture.laffGr, "Fonction f(x) = 2.5000 - Intervalle (0 .. 12)");
  // X ticks at 1 … 12 and 13 beyond the end, the multiples of 5 and 10 longer.
  std::vector<Segment> ticks;
  // The tick at 13 falls on column 533, outside the box of 508; ticks run one step past the end of
  // the interval.
  for (int k = 1; k <= 13; ++k) {
    const int d = k == 10 ? 6 : k == 5 ? 4 : 2;
    ticks.push_back({Column(k), 311 - d, Column(k), 311 + d});
  }
  EXPECT_EQ(picture.TicksOnRow(311), ticks);
  // Labels on every second tick above the axis, the last one ending at its tick; then the
  // only Y label, at 50 on the top row; then the origin.
  const std::vector<CanvasOp> texts = {
      {Kind::TextOut, Column(2), 291, "2"},   {Kind::TextOut, Column(4), 291, "4"},
      {Kind::TextOut, Column(6), 291, "6"},   {Kind::TextOut, Column(8), 291, "8"},
      {Kind::TextOut, Column(10), 291, "10"}, {Kind::TextOut, Column(12) - 12, 291, "12"},
      {Kind::TextOut, 23, 15, "50.000"},      {Kind::TextOut, 18, 312, "(0, 0.0)"},
  };
  EXPECT_EQ(picture.texts, texts);
  // Y ticks at 10 … 50 and 60, outside the box.
  std::vector<int> rows;
  for (const Segment& s : picture.TicksOnColumn(15)) rows.push_back(s.y1);
  std::vector<int> expected;
  // Ten units of Y are 10 × 296 / 50 = 59.2 rows, so the sixth tick lands on row -44.
  for (int k = 1; k <= 6; ++k) expected.push_back(static_cast<int>(std::nearbyint(311 - k * 59.2)));
  EXPECT_EQ(rows, expected);
  // The curve: about 2 × 508 + 1 samples, then a cross per point, then the axes.
  EXPECT_NEAR(static_cast<double>(picture.curveOps), 1017, 1);
  // Nineteen operations: three crosses of five, then two axes of a move and a line. Index 5
  // therefore opens the cross of the second point, (4, 20).
  const std::vector<CanvasOp> afterCurve(picture.ops.begin() + picture.curveOps,
                                         picture.ops.begin() + picture.curveOps + 19);
  const int px = Column(4);
  const int py = static_cast<int>(std::nearbyint(311 - 20 * 5.92));
  EXPECT_EQ(afterCurve[5], (CanvasOp{Kind::MoveTo, px, py, {}}));
  EXPECT_EQ(afterCurve[6], (CanvasOp{Kind::MoveTo, px - 4, py, {}}));
  EXPECT_EQ(afterCurve[7], (CanvasOp{Kind::LineTo, px + 4, py, {}}));
  EXPECT_EQ(afterCurve[15], (CanvasOp{Kind::MoveTo, 0, 311, {}}));
  EXPECT_EQ(afterCurve[16], (CanvasOp{Kind::LineTo, 508, 311, {}}));
  EXPECT_EQ(afterCurve[17], (CanvasOp{Kind::MoveTo, 15, 0, {}}));
  EXPECT_EQ(afterCurve[18], (CanvasOp{Kind::LineTo, 15, 324, {}}));
}

TEST_F(GrapheTest, LabelCountRunsOnFromTheLeftTicksToTheRightOnes) {
  const auto labels = [this] {
    // X labels here are whole numbers, whereas Y labels have decimals and the origin reads (0,
    // 0.0), so a point in the text is enough to leave those out.
    std::vector<std::string> x;
    for (const std::string& text : Draw([](double) { return 1; }).TextStrings())
      if (text.find('.') == std::string::npos) x.push_back(text);
    return x;
  };
  // The interval starts at -8 and has nine ticks left of zero, one past the end. The count goes on
  // to the right, where X = 1 is the tenth tick and gets a label. With -10 there are ten ticks on
  // the left, so the labels on the right fall on 2, 4 and so on.
  Prepare({-9, 10}, {1, 20});
  EXPECT_EQ(labels(), (std::vector<std::string>{"-2", "-4", "-6", "-8", "1", "3", "5", "7", "9",
                                                "11", "13"}));
  Prepare({-10, 10}, {1, 20});
  EXPECT_EQ(labels(), (std::vector<std::string>{"-2", "-4", "-6", "-8", "-10", "2", "4", "6", "8",
                                                "10", "12"}));
}

TEST_F(GrapheTest, AllYNegativeLeaveRoomAboveAndPutLabelsBySignOfF) {
  Prepare({1, 10}, {-3, -50});
  const Picture picture = Draw([](double x) { return x - 5; });
  ASSERT_GE(picture.texts.size(), 6u);
  // Above the axis (row 25) where f is below it, below where f is on or above it.
  const int rows[] = {5, 5, 30, 30, 30, 30};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(picture.texts[i].y, rows[i]) << picture.texts[i].text;
  EXPECT_EQ(picture.TicksOnRow(25).size(), 13u);
}

TEST_F(GrapheTest, AReversedIntervalDrawsNoCurveAndNoXTick) {
  // The interval starts at -90 and ends at -103, so the walk from start to end has no step to
  // take. The scale still uses the sorted bounds, 478 / 13 pixels a unit, which puts X = 0 near
  // column 3800.
  Prepare({-100, -98, -95}, {1, 3, 2});
  const Picture picture = Draw([](double) { return 2; });
  EXPECT_EQ(picture.curveOps, 0u);
  EXPECT_EQ(graphe.XAxe, -103);
  // Crosses, axes, then the mark at X = 0 far right of the box, with no text.
  const int zero = Column(0);
  EXPECT_GT(zero, 508);
  ASSERT_GE(picture.ops.size(), 21u);
  EXPECT_EQ(picture.ops[19], (CanvasOp{Kind::MoveTo, zero, graphe.OrigY + 3, {}}));
  EXPECT_EQ(picture.ops[20], (CanvasOp{Kind::LineTo, zero, graphe.OrigY - 6, {}}));
  EXPECT_TRUE(picture.TicksOnRow(graphe.OrigY).empty());
  EXPECT_FALSE(picture.TicksOnColumn(graphe.OrigX).empty());
}

TEST_F(GrapheTest, APointLeftOfTheIntervalIsDrawnWhereItFalls) {
  Prepare({-10, -2}, {1, 2});
  const Picture picture = Draw([](double) { return 1; });
  const CanvasOp cross = picture.ops[picture.curveOps];
  // The interval is -9 .. -1, 59.75 pixels a unit, and -10 lies one unit left of column 15: -44.75
  // rounds to -45. The cross is sent to the canvas unclipped.
  EXPECT_EQ(cross.x, static_cast<int>(std::nearbyint(15 - 478.0 / 8)));
  EXPECT_LT(cross.x, 0);
}

TEST_F(GrapheTest, SmallYRangeTicksEveryHundredthAndLabelsEveryFifth) {
  Prepare({1, 10}, {0.1, 0.4});
  const Picture picture = Draw([](double) { return 0.2; });
  // Forty hundredths up to 0.4 and one tick beyond.
  EXPECT_EQ(picture.TicksOnColumn(graphe.OrigX).size(), 41u);
  std::vector<std::string> yLabels;
  for (const CanvasOp& text : picture.texts)
    if (text.x == graphe.OrigX + 8) yLabels.push_back(text.text);
  EXPECT_EQ(yLabels, (std::vector<std::string>{"0.050", "0.100", "0.150", "0.200", "0.250", "0.300",
                                               "0.350", "0.400"}));
}

TEST_F(GrapheTest, ACurveLeavingTheBoxResumesWithAMove) {
  Prepare({1, 10}, {0, 10});
  // Values of 1000 lie far above the box. Without a move on coming back in, a line would join X =
  // 4 to X = 8 across the gap.
  const Picture picture = Draw([](double x) { return x > 4 && x < 8 ? 1000 : x; });
  const std::vector<CanvasOp> curve(picture.ops.begin(), picture.ops.begin() + picture.curveOps);
  std::vector<std::size_t> moves;
  for (std::size_t i = 0; i < curve.size(); ++i)
    if (curve[i].kind == Kind::MoveTo) moves.push_back(i);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0], 0u);
  EXPECT_GT(curve[moves[1]].x, Column(8) - 1);
  for (const CanvasOp& op : curve) {
    EXPECT_GE(op.y, 0);
    EXPECT_LE(op.y, 326);
  }
}

TEST_F(GrapheTest, AnUndefinedValueEndsThePictureAfterTheCurveDrawnSoFar) {
  // Samples 1/64 apart, so that one falls on 2.5.
  Prepare({1, 10}, {1, 10}, 384);
  ui::test::RecordingCanvas canvas(384, 326);
  bool labels = false;
  try {
    graphe.TraceCourbe(
        canvas, "f", 2,
        [](double x) -> double {
          if (x >= 2.5) throw InvalidOperationError();
          return x;
        },
        [&](const std::string&) { labels = true; });
    FAIL() << "no warning";
  } catch (const EValeurNonDefinie& warning) {
    EXPECT_STREQ(warning.what(),
                 "CourbAff.FonctionXY -Valeur non définie pour X = 2.5\r\n"
                 "Opération en virgule flottante incorrecte   0");
  }
  // The label comes after the curve, so an interrupted curve leaves it unset.
  EXPECT_FALSE(labels);
  EXPECT_EQ(canvas.Ops().size(), 160u);
  // Any other error of f goes through as it is.
  EXPECT_THROW(graphe.TraceCourbe(
                   canvas, "f", 2, [](double) -> double { throw OverflowError(); },
                   [](const std::string&) {}),
               OverflowError);
}

TEST_F(GrapheTest, ABoxTooSmallGetsItsLabelsAndNothingElse) {
  // The margins alone use up 30 pixels, so a box of that width or height has no plotted area left.
  for (const auto& [width, height] : {std::pair{30, 326}, std::pair{508, 30}, std::pair{0, 0}}) {
    Prepare({1, 10}, {1, 10}, width, height);
    const Picture picture = Draw([](double x) { return x; });
    EXPECT_TRUE(picture.ops.empty()) << width << "x" << height;
    EXPECT_EQ(picture.laffGr, "Fonction f(x) = f - Intervalle (0 .. 12)");
  }
  // A height of 40 fails here because the extra 10 rows for negative Y bring the margins to 15 +
  // 10 + 15.
  Prepare({1, 10}, {-1, -10}, 508, 40);
  EXPECT_TRUE(Draw([](double x) { return -x; }).ops.empty());
}

TEST_F(GrapheTest, ANarrowerBoxDoublesTheXStep) {
  Prepare({1, 10}, {1, 10});
  const auto ticks = [this] {
    return Draw([](double) { return 1; }).TicksOnRow(graphe.OrigY).size();
  };
  EXPECT_EQ(ticks(), 13u);
  // At 140 pixels a unit is 110 / 12 = 9.2 pixels wide instead of 39.8. With a step of 2 the ticks
  // are 2, 4 … 14, again one past the end.
  graphe.Redimensionne(140, 326);
  EXPECT_EQ(ticks(), 7u);
}

TEST_F(GrapheTest, ManyPointsAreACloudUnderTheCurveAndTheAxes) {
  // Every point but one on one pixel, the last one alone elsewhere.
  std::vector<double> x(kSeuilNuage, 4);
  std::vector<double> y(kSeuilNuage, 20);
  x.push_back(8);
  y.push_back(40);
  Prepare(x, y);
  const Picture picture = Draw([](double) { return 1; });
  ASSERT_FALSE(picture.ops.empty());
  ASSERT_EQ(picture.ops.front().kind, Kind::GreyImage) << "the cloud first, under the rest";
  EXPECT_EQ(picture.ops.front().x, 0);
  EXPECT_EQ(picture.ops.front().y, 0);
  const ui::GreyImage& image = *picture.ops.front().image;
  ASSERT_EQ(image.width, 508);
  ASSERT_EQ(image.height, 326);
  // Each point's cross, as TracePoints draws it, once; the crowded one darker.
  const auto level = [&](int column, int row) { return image.levels[row * 508 + column]; };
  // A line leaves out its end pixel, so a stroke from -4 to +4 covers -4 to +3. The centre belongs
  // to both strokes and is listed once, which makes 8 + 7 = 15 pixels a cross and 30 for the two.
  const auto cross = [](int column, int row) {
    std::vector<std::pair<int, int>> pixels;
    for (int d = -4; d < 4; ++d) pixels.push_back({column + d, row});
    for (int d = -4; d < 4; ++d)
      if (d != 0) pixels.push_back({column, row + d});
    return pixels;
  };
  graphe.PointEcran(4, 20);
  const auto crowded = cross(graphe.PixX, graphe.PixY);
  graphe.PointEcran(8, 40);
  const auto alone = cross(graphe.PixX, graphe.PixY);
  int inked = 0;
  for (const std::uint8_t l : image.levels) inked += l != 0;
  EXPECT_EQ(inked, 30);
  for (const auto& [column, row] : alone)
    EXPECT_EQ(level(column, row), level(alone[0].first, alone[0].second));
  for (const auto& [column, row] : crowded)
    EXPECT_GT(level(column, row), level(alone[0].first, alone[0].second));
  EXPECT_GT(level(alone[0].first, alone[0].second), 0);
  // Then the curve, and no cross of its own.
  EXPECT_EQ(picture.ops[1].kind, Kind::MoveTo);
  // The 1017 operations of the curve plus the one for the image. The axis follows at once, so no
  // cross was drawn.
  EXPECT_NEAR(static_cast<double>(picture.curveOps), 1018, 1);
  EXPECT_EQ(picture.ops[picture.curveOps], (CanvasOp{Kind::MoveTo, 0, graphe.OrigY, {}}));

  // At the limit, one cross a point as before.
  x.pop_back();
  // Exactly kSeuilNuage points remain, and the image is used only above that number.
  y.pop_back();
  Prepare(x, y);
  const Picture crosses = Draw([](double) { return 1; });
  EXPECT_EQ(crosses.ops.front().kind, Kind::MoveTo);
  EXPECT_EQ(crosses.ops[crosses.curveOps + 5 * kSeuilNuage],
            (CanvasOp{Kind::MoveTo, 0, graphe.OrigY, {}}));
}

TEST_F(GrapheTest, ASideOfZeroWithFewerThanFiveTicksIsLabelledAtItsEnd) {
  const auto yLabels = [this](std::vector<double> y) {
    Prepare({1, 10}, std::move(y));
    std::vector<std::string> labels;
    for (const CanvasOp& text : Draw([](double) { return 1; }).texts)
      if (text.x == graphe.OrigX + 8) labels.push_back(text.text);
    return labels;
  };
  // Five ticks or more: the labelled ticks alone.
  EXPECT_EQ(yLabels({3, 50}), (std::vector<std::string>{"50.000"}));
  // 1 … 4 below 4.5 (and 5, labelled, beyond the box); nothing below 0 but -4.
  EXPECT_EQ(yLabels({1, 4.5}), (std::vector<std::string>{"5.000", "4.500"}));
  // -10 lies 10 × 296 / 70 = 42 rows below the axis, far enough from the origin's label to be
  // written.
  EXPECT_EQ(yLabels({-10, 60}), (std::vector<std::string>{"50.000", "-10.000"}));
  // Too near the origin's label to be read apart from it: -4 is 18 pixels below the axis, but
  // its label is written 10 pixels above its tick, the bottom margin being so close.
  for (const double end : {-0.1, -4.0})
    EXPECT_EQ(yLabels({end, 60}), (std::vector<std::string>{"50.000"})) << end;
}

TEST(LaffGr, ALabelThatDoesNotFitIsCutBeforeATermThenShortened) {
  const auto sixPixels = [](const std::string& text) {
    // Counts UTF-8 characters by skipping continuation bytes, so the ellipsis, three bytes long,
    // is as wide as a letter.
    int characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return 6 * characters;
  };
  const std::string label =
      "Fonction f(x) = 1.0000 + (2.0000) * X + (3.0000)* X^2 - Intervalle (0 .. 12)";
  struct Case {
    int width;
    std::vector<std::string> lines;
  };
  // The label has 76 characters. At 75 the cut falls before the interval. At 37 the first line
  // fills the width exactly, and the 38 characters left over lose their last two to an ellipsis.
  // At 10 no term fits, so a single shortened line remains.
  const Case cases[] = {
      {6 * 76, {label}},
      {6 * 75, {"Fonction f(x) = 1.0000 + (2.0000) * X + (3.0000)* X^2", "- Intervalle (0 .. 12)"}},
      {6 * 37, {"Fonction f(x) = 1.0000 + (2.0000) * X", "+ (3.0000)* X^2 - Intervalle (0 .. 1…"}},
      {6 * 10, {"Fonction …"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LignesLaffGr(label, c.width, sixPixels), c.lines) << c.width;
}

}  // namespace
