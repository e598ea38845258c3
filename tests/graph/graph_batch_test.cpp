#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "data/number_text.h"
#include "data/result_files.h"
#include "data/series_data.h"
#include "graph/graphe.h"
#include "support/saved_data.h"
#include "support/temp_folder.h"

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
    SaveCoefficientFile({"essai"}, {"2.5", "0", "-1.25", "0", "0", "0", "0", "0", "0", "0", "0"});
  }
  TempFolder folder;
};

TEST_F(GraphBatchTest, WritesTheWindowsPictureAsSvg) {
  const Result r = Graph("essai.pyd -o g.svg");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string svg = FileBytes("g.svg");
  EXPECT_TRUE(
      Contains(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"528\" height=\"375\""));
  EXPECT_TRUE(Contains(svg, "<text x=\"18\" y=\"0\""));
  EXPECT_TRUE(Contains(svg, ">Reg. Polynomiale - ESSAI ( Fichier : essai)</text>"));
  EXPECT_TRUE(
      Contains(svg, ">Fonction f(x) = 2.5000 + (-1.2500)* X^2 - Intervalle (0 .. 12)</text>"));
  EXPECT_TRUE(Contains(svg, "<rect x=\"15\" y=\"39\" width=\"508\" height=\"326\"/></clipPath>"));
  // The axes, in picture coordinates: the X axis at row 15 + 15 of the box, the vertical one
  // at its left margin.
  EXPECT_TRUE(Contains(svg, "M 15 350 L 523 350 M 30 39 L 30 363"));
  // The only Y label, 50 on the box's top row, and the origin, after their tick paths.
  EXPECT_TRUE(Contains(svg, "<text x=\"38\" y=\"54\""));
  EXPECT_TRUE(Contains(svg, ">50.000</text>"));
  EXPECT_TRUE(Contains(svg, "xml:space=\"preserve\">(0, 0.0)</text>"));
  EXPECT_TRUE(Contains(svg, "dominant-baseline=\"text-before-edge\""));
  EXPECT_FALSE(Contains(svg, "transform"));
}

TEST_F(GraphBatchTest, WritesThePngOfAnyFileOfTheFamilyAtTheSizeAsked) {
  const Result r = Graph("essai.pya -o g.png --size 300x200");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string png = FileBytes("g.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 4), "\x89PNG");
  EXPECT_EQ(PngSize(png), (std::pair{320, 249}));
}

TEST_F(GraphBatchTest, RefusesWhatTheWindowRefusesAndWritesNothing) {
  SaveData("nuls", rkPolynomial, {{"1", "0"}, {"2", "0"}});
  SaveCoefficientFile({"nuls"}, std::vector<std::string>(11, "1"));
  SaveData("seul", rkPolynomial, {{"1", "1"}});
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
      {"essai.pyd -o g.pdf", 2, ""},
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
                 std::filesystem::exists("g.pdf"))
        << c.arguments;
  }
}

}  // namespace
