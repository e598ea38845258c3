// What regressions-batch graph adds for a report: the bands where PRÉVOIR's intervals are,
// the axes titled by the columns' names, the axes fitted to the data, PDF and resolution.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/number_text.h"
#include "data/result_files.h"
#include "graph/bandes.h"
#include "graph/fonction.h"
#include "graph/graphe.h"
#include "support/bytes.h"
#include "support/temp_folder.h"
#include "ui/qt/page_painting.h"
#include "workspace/workspace.h"

namespace {

int Batch(const std::string& arguments) {
  const std::string command = std::string("'") + REGRESSIONS_BATCH + "' " + arguments +
                              " --decimal-separator . > out.txt 2> err.txt";
  return WEXITSTATUS(std::system(command.c_str()));
}

// Twelve noisy points of a parabola, under column names, and its calculation at degree 2.
class ReportGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    std::string table = "dose;effet\n";
    for (int k = 0; k < 12; ++k) {
      const double x = 1 + k, noise = ((k * 5) % 7 - 3) * 1.5;
      table += NumberText(x) + ";" + NumberText(20 + 3 * x + 0.4 * x * x + noise) + "\n";
      X.push_back(x);
      Y.push_back(20 + 3 * x + 0.4 * x * x + noise);
    }
    WriteBytes("t.csv", table);
    ASSERT_EQ(Batch("import --kind polynomial --base t t.csv"), 0) << FileBytes("err.txt");
    ASSERT_EQ(Batch("calc t.pyd --brute --degree 2"), 0) << FileBytes("err.txt");
  }
  TempFolder folder;
  std::vector<double> X, Y;
};

int DarkInColumn(const QImage& image, int column, int from, int to) {
  int dark = 0;
  for (int row = std::max(from, 0); row <= std::min(to, image.height() - 1); ++row)
    if (qGray(image.pixel(column, row)) < 100) ++dark;
  return dark;
}

// At three columns between the points, where both bands' patterns are inked, each bound lies
// on the row of the interval stats --predict gives at that column's X; without --bands, the
// column holds four dark pixels fewer.
TEST_F(ReportGraphTest, BandsLieWherePredictionsIntervalsSay) {
  ASSERT_EQ(Batch("graph t.pyd -o b.png --bands"), 0) << FileBytes("err.txt");
  ASSERT_EQ(Batch("graph t.pyd -o p.png"), 0);
  ui::qt::EnsureGuiApplication();
  const QImage bands("b.png"), plain("p.png");
  TGraphe g;
  g.DonX = X;
  g.DonY = Y;
  g.PrepareGraphe(508, 326);
  const int left = 15, top = 39;
  for (const int column : {64, 200, 336}) {
    const double x = g.XAxe + (column - g.OrigX) / g.EchelleX;
    ASSERT_EQ(Batch("stats t.pyd --brute --degree 2 --json --predict " + NumberText(x)), 0);
    const auto p = nlohmann::json::parse(FileBytes("out.txt"))["predictions"][0];
    for (const auto& [interval, side] :
         {std::pair{"ci95", 0}, {"ci95", 1}, {"pi95", 0}, {"pi95", 1}}) {
      g.PointEcran(x, p[interval][side].get<double>());
      ASSERT_GE(g.PixY, 0) << "the bound lies in the box";
      const int row = top + g.PixY;
      EXPECT_GE(DarkInColumn(bands, left + column, row - 1, row + 1), 1)
          << interval << " " << side << " at X = " << x;
    }
    EXPECT_GE(DarkInColumn(bands, left + column, 0, bands.height()),
              DarkInColumn(plain, left + column, 0, plain.height()) + 4)
        << "four bounds more than without bands at X = " << x;
  }
}

TEST_F(ReportGraphTest, ReportTitlesTheAxesAndFittedAxesFollowTheData) {
  ASSERT_EQ(Batch("graph t.pyd -o r.svg --report --fit-data"), 0) << FileBytes("err.txt");
  const std::string svg = FileBytes("r.svg");
  EXPECT_NE(svg.find(">dose</text>"), std::string::npos);
  EXPECT_NE(svg.find(">effet</text>"), std::string::npos);
  EXPECT_NE(svg.find("Intervalle (0.45 .. 12.55)"), std::string::npos) << "a twentieth beyond";
  ASSERT_EQ(Batch("graph t.pyd -o d.svg"), 0);
  EXPECT_EQ(FileBytes("d.svg").find(">dose</text>"), std::string::npos);
}

TEST_F(ReportGraphTest, WritesPdfAndPngAtTheResolutionAsked) {
  ASSERT_EQ(Batch("graph t.pyd -o g.pdf --size 400x300"), 0) << FileBytes("err.txt");
  const std::string pdf = FileBytes("g.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // 420 pixels wide at 96 per inch: 315 points.
  EXPECT_NE(pdf.find("/MediaBox [0 0 315.0"), std::string::npos);
  ASSERT_EQ(Batch("graph t.pyd -o g.png --size 400x300 --dpi 192"), 0);
  ASSERT_EQ(Batch("graph t.pyd -o s.png --size 400x300"), 0);
  ui::qt::EnsureGuiApplication();
  const QImage image("g.png"), screen("s.png");
  EXPECT_EQ(image.width(), 2 * screen.width());
  EXPECT_EQ(image.height(), 2 * screen.height());
  EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 192, 0.5);
}

// The stopping distances of the examples, after a brute analysis at the default degree.
class CarsGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    for (const char* extension : {".pyd", ".pya"})
      std::filesystem::copy_file(std::string(EXAMPLES) + "/cars" + extension,
                                 std::string("cars") + extension);
    ASSERT_EQ(Batch("calc cars.pyd --brute"), 0) << FileBytes("err.txt");
    workspace.ReadDataFile();
  }
  static constexpr int kLargeur = 508, kHauteur = 326;
  TempFolder folder;
  const TFamily famille{"cars", rkPolynomial};
  TWorkspace workspace{famille};
};

// The brute analysis of the stopping distances drops five powers for its tolerance: the bands
// are those of the equation drawn, refitted on its powers alone, so at every column they are
// centred on the curve and surround it. The bands of all the requested powers stray from it
// where the data end.
TEST_F(CarsGraphTest, BandsAreCentredOnTheCurveWhenTheToleranceDropsPowers) {
  const TCoefVector coefficients = LoadCoefficientFile(famille, kPolynomialVariableCount);
  ASSERT_EQ(coefficients[4], "0") << "the tolerance dropped X^4";
  const TGraphe::Bandes bandes =
      BandesAjustement(StatistiquesCourbe(workspace.Donnees(), coefficients), 95);
  const TFonction f(coefficients);
  TGraphe g;
  g.PointsGraphe(workspace.Donnees());
  g.PrepareGraphe(kLargeur, kHauteur);
  for (int column = 0; column < g.Largeur; ++column) {
    const double x = g.XAxe + (column - g.OrigX) / g.EchelleX;
    if (x < g.XDebut || x > g.XFin) continue;
    const TBornesBandes b = bandes(x);
    const double y = f.ValeurFonction(x);
    EXPECT_TRUE(b.IpInferieur < b.IcInferieur && b.IcInferieur <= y && y <= b.IcSuperieur &&
                b.IcSuperieur < b.IpSuperieur)
        << "X = " << x;
    for (const auto& [inferieur, superieur] :
         {std::pair{b.IcInferieur, b.IcSuperieur}, {b.IpInferieur, b.IpSuperieur}})
      EXPECT_NEAR((inferieur + superieur) / 2, y, 1e-3 * (superieur - inferieur)) << "X = " << x;
  }
}

// Below the X axis the box holds the tick labels and the origin's: the bands, which run far
// below it at both ends, leave that strip as the picture without them draws it.
TEST_F(CarsGraphTest, BandsStayAboveTheXAxis) {
  ASSERT_EQ(Batch("graph cars.pyd -o b.png --bands"), 0) << FileBytes("err.txt");
  ASSERT_EQ(Batch("graph cars.pyd -o p.png"), 0);
  ui::qt::EnsureGuiApplication();
  const QImage bands("b.png"), plain("p.png");
  ASSERT_EQ(bands.size(), plain.size());
  TGraphe g;
  g.PointsGraphe(workspace.Donnees());
  g.PrepareGraphe(kLargeur, kHauteur);
  const int left = 15, top = 55;
  int differents = 0;
  for (int row = top + g.OrigY + 1; row < top + kHauteur; ++row)
    for (int column = left; column < left + kLargeur; ++column)
      if (bands.pixel(column, row) != plain.pixel(column, row)) ++differents;
  EXPECT_EQ(differents, 0);
  EXPECT_NE(bands, plain) << "the bands are drawn above the axis";
}

}  // namespace
