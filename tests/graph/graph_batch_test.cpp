#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <cstdlib>
#include <filesystem>

#include "data/number_text.h"
#include "data/result_files.h"
#include "data/series_data.h"
#include "graph/graphe.h"
#include "support/saved_data.h"
#include "support/temp_folder.h"
#include "ui/qt/page_painting.h"
#include "ui/qt/qt_font.h"

namespace {

struct Result {
  int code;
  std::string err;
};

Result Graph(const std::string& arguments) {
  const std::string command = std::string("'") + REGRESSIONS_BATCH + "' graph " + arguments +
                              " --decimal-separator . > out.txt 2> err.txt";
  const int status = std::system(command.c_str());
  return {WEXITSTATUS(status), FileBytes("err.txt")};
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Width and height of a PNG image, from its header.
std::pair<int, int> PngSize(const std::string& bytes) {
  const auto word = [&](std::size_t at) {
    int value = 0;
    for (std::size_t i = at; i < at + 4; ++i)
      value = value * 256 + static_cast<unsigned char>(bytes[i]);
    return value;
  };
  return {word(16), word(20)};
}

class GraphBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    SaveData("essai", rkPolynomial, {{"1", "3"}, {"4", "20"}, {"10", "50"}});
    SaveCoefficients("essai", {"2.5", "0", "-1.25", "0", "0", "0", "0", "0", "0", "0", "0"});
  }
  TempFolder folder;
};

// Every text at its baseline: the top of its box and the ascent of the font it is written in.
TEST_F(GraphBatchTest, WritesTheWindowsPictureAsSvg) {
  const Result r = Graph("essai.pyd -o g.svg");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string svg = FileBytes("g.svg");
  ui::qt::EnsureGuiApplication();
  const std::string labels =
      std::to_string(QFontMetrics(ui::qt::ToQFont({"MS Sans Serif", 13})).ascent());
  const int box = QFontMetrics(ui::qt::ToQFont({})).ascent();
  EXPECT_TRUE(
      Contains(svg,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" "
               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"528\" height=\"375\""));
  EXPECT_TRUE(Contains(svg, "<text x=\"18\" y=\"" + labels + "\""));
  EXPECT_TRUE(Contains(svg, ">Reg. Polynomiale - ESSAI ( Fichier : essai)</text>"));
  EXPECT_TRUE(
      Contains(svg, ">Fonction f(x) = 2.5000 + (-1.2500)* X^2 - Intervalle (0 .. 12)</text>"));
  EXPECT_TRUE(Contains(svg, "<rect x=\"15\" y=\"39\" width=\"508\" height=\"326\"/></clipPath>"));
  // The axes, in picture coordinates through the pixels' centres: the X axis at row 15 + 15 of
  // the box, the vertical one at its left margin.
  EXPECT_TRUE(Contains(svg, "M 15.5 350.5 L 523.5 350.5 M 30.5 39.5 L 30.5 363.5"));
  // The only Y label, 50 on the box's top row, on its opaque box; the origin, after their ticks.
  EXPECT_TRUE(Contains(svg, "<rect x=\"38\" y=\"54\""));
  EXPECT_TRUE(Contains(svg, "<text x=\"38\" y=\"" + std::to_string(54 + box) + "\""));
  EXPECT_TRUE(Contains(svg, ">50.000</text>"));
  EXPECT_TRUE(Contains(svg, "xml:space=\"preserve\">(0, 0.0)</text>"));
  EXPECT_FALSE(Contains(svg, "dominant-baseline"));
  EXPECT_FALSE(Contains(svg, "transform"));
}

// The picture is (W + 20) × (H + 49), one line higher when the function label takes two.
TEST_F(GraphBatchTest, WritesThePngOfAnyFileOfTheFamilyAtTheSizeAsked) {
  const std::pair<std::string, std::pair<int, int>> cases[] = {
      {"essai.pya -o g.png --size 500x200", {520, 249}},
      {"essai.pyr -o g.png --size 300x200", {320, 265}},
  };
  for (const auto& [arguments, size] : cases) {
    const Result r = Graph(arguments);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string png = FileBytes("g.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 4), "\x89PNG");
    EXPECT_EQ(PngSize(png), size) << arguments;
  }
}

// The black pixels (of lines and texts; the darkest grey of a cloud is lighter) of one image
// that have no dark one within 2 pixels in the other.
int Strays(const QImage& from, const QImage& in) {
  const auto grey = [](const QImage& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() ? qGray(image.pixel(x, y))
                                                                       : 255;
  };
  int strays = 0;
  for (int y = 0; y < from.height(); ++y) {
    for (int x = 0; x < from.width(); ++x) {
      if (grey(from, x, y) >= 64) continue;
      bool near = false;
      for (int dy = -2; dy <= 2 && !near; ++dy)
        for (int dx = -2; dx <= 2 && !near; ++dx) near = grey(in, x + dx, y + dy) < 128;
      strays += !near;
    }
  }
  return strays;
}

double MeanGrey(const QImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) sum += qGray(image.pixel(x, y));
  return sum / (image.width() * image.height());
}

// A second renderer draws the SVG as Qt draws the PNG: few points, and a dense cloud.
TEST_F(GraphBatchTest, AnotherRendererDrawsTheSvgAsThePng) {
  if (std::system("command -v rsvg-convert > /dev/null") != 0)
    GTEST_SKIP() << "rsvg-convert (Debian librsvg2-bin) is not installed";
  std::vector<std::vector<std::string>> nuage;
  for (int i = 0; i < kSeuilNuage + 1000; ++i) {
    const double x = 1 + (i % 997) * 9.0 / 997;
    nuage.push_back({NumberText(x), NumberText(2.5 - 1.25 * x * x + (i % 13) - 6)});
  }
  SaveData("nuage", rkPolynomial, nuage);
  SaveCoefficients("nuage", {"2.5", "0", "-1.25", "0", "0", "0", "0", "0", "0", "0", "0"});
  for (const std::string base : {"essai", "nuage"}) {
    ASSERT_EQ(Graph(base + ".pyd -o g.svg").code, 0);
    ASSERT_EQ(Graph(base + ".pyd -o g.png").code, 0);
    ASSERT_EQ(std::system("rsvg-convert g.svg -o r.png"), 0);
    QImage qt("g.png");
    QImage rsvg("r.png");
    ASSERT_EQ(qt.size(), rsvg.size()) << base;
    EXPECT_EQ(Strays(qt, rsvg), 0) << base;
    EXPECT_EQ(Strays(rsvg, qt), 0) << base;
    EXPECT_NEAR(MeanGrey(qt), MeanGrey(rsvg), 1) << base << ": as much ink";
  }
  EXPECT_LT(FileBytes("g.svg").size(), 100'000u) << "the cloud is one image";
}

TEST_F(GraphBatchTest, RefusesWhatTheWindowRefusesAndWritesNothing) {
  SaveData("nuls", rkPolynomial, {{"1", "0"}, {"2", "0"}});
  SaveCoefficients("nuls", std::vector<std::string>(11, "1"));
  SaveData("seul", rkPolynomial, {{"1", "1"}});
  // Y of the second series and X of the third do not read; X^2 of the first is not read.
  SaveData("mauvais", rkPolynomial, {{"1", "3"}, {"4", "20"}, {"10", "50"}});
  SaveCoefficients("mauvais", std::vector<std::string>(11, "1"));
  std::string bytes = FileBytes("mauvais.pyd");
  for (const auto& [line, text] : {std::pair{1, "x"}, std::pair{21, "2O"}, std::pair{22, "1O"}}) {
    std::size_t at = 0;
    for (int i = 0; i < line; ++i) at = bytes.find("\r\n", at) + 2;
    bytes.replace(at, bytes.find("\r\n", at) - at, text);
  }
  WriteBytes("mauvais.pyd", bytes);
  struct Case {
    std::string arguments;
    int code;
    std::string err;
  };
  const Case cases[] = {
      {"seul.pyd -o g.svg", 1,
       "Les coefficients de YfX ne sont pas sauvegardés\nImpossible de tracer le graphe.\n "
       "Exécuter CALCUL avant.\n"},
      {"nuls.pyr -o g.png", 1, "Impossible de tracer le graphe :\ntous les Y sont nuls.\n"},
      {"essai.mud -o g.svg", 1,
       "Le fichier \"essai.mud\" n'est pas d'une famille polynomiale (.pyd, .pya, .pyr)\n"},
      {"mauvais.pyd -o g.png", 1,
       "Le fichier \"mauvais.pyd\", ligne 22 : '2O' n'est pas une valeur en virgule flottante "
       "correcte.\n"},
      {"essai.pyd -o g.jpg", 2, ""},
      {"essai.pyd -o g.png --dpi 0", 2, "--dpi attend"},
      {"essai.pyd -o g.png --bands --level 80", 2, "--level attend 90, 95 ou 99"},
      {"essai.pyd -o g.png --level 99", 2, "--level va avec --bands"},
      {"essai.pyd -o g.svg --size 0x100", 2, ""},
      {"essai.pyd -o g.svg --size 100", 2, ""},
  };
  for (const Case& c : cases) {
    const Result r = Graph(c.arguments);
    EXPECT_EQ(r.code, c.code) << c.arguments;
    if (!c.err.empty()) {
      EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists("g.svg") || std::filesystem::exists("g.png") ||
                 std::filesystem::exists("g.jpg"))
        << c.arguments;
  }
}

}  // namespace
