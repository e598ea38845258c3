// Times one repaint of the graph on a paint box of 3840 × 2160 pixels with a polynomial of
// degree 9: the drawing alone (on a canvas that keeps nothing), then the whole repaint as
// the Qt backend does it (an image cleared to the window's colour, drawn with the pen).
// Given a number of series, then times what GRAPHE does with that many points before the
// window shows them: the points taken from the data set, the scales, the first picture.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "data/number_text.h"
#include "data/series_data.h"
#include "graph/fonction.h"
#include "graph/graphe.h"
#include "ui/qt/canvas_picture.h"
#include "ui/qt/page_painting.h"
#include "ui/qt/qt_font.h"

namespace {

constexpr int kLargeur = 3840;
constexpr int kHauteur = 2160;
constexpr int kRepaints = 50;

class NullCanvas : public ui::Canvas {
 public:
  void MoveTo(int, int) override { ++ops; }
  void LineTo(int, int) override { ++ops; }
  void TextOut(int, int, const std::string&) override { ++ops; }
  int TextWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
  void DrawGreyImage(int, int, const ui::GreyImage&) override { ++ops; }
  int Width() const override { return kLargeur; }
  int Height() const override { return kHauteur; }
  long ops = 0;
};

// One picture as the window's paint handler draws it: text and function from the lines.
void Picture(TGraphe& graphe, const std::vector<std::string>& lignes, ui::Canvas& canvas) {
  const std::string texte = TexteFonction(lignes);
  graphe.TraceCourbe(canvas, texte, static_cast<std::int32_t>(graphe.DonX.size()),
                     TFonction(lignes), [](const std::string&) {});
}

// Median and fastest of kRepaints runs, in milliseconds.
void Time(const char* what, const std::function<void()>& repaint) {
  std::vector<double> ms;
  for (int i = 0; i < kRepaints; ++i) {
    const auto start = std::chrono::steady_clock::now();
    repaint();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-48s médiane %6.2f ms, meilleur %6.2f ms\n", what, ms[ms.size() / 2], ms.front());
}

// What GRAPHE does between the click and the first picture of the window's designed paint box,
// with a data set of this many series in memory.
void Clic(std::size_t series, const std::vector<std::string>& lignes) {
  TSeriesValues::Numbers numbers(series * kPolynomialVariableCount);
  for (std::size_t s = 0; s < series; ++s) {
    const double x =
        1 + 9.0 * static_cast<double>((s * 7919) % series) / static_cast<double>(series);
    double* row = numbers.data() + s * kPolynomialVariableCount;
    for (int j = 0; j < kPolynomialVariableCount - 1; ++j) row[j] = j == 0 ? x : row[j - 1] * x;
    row[kPolynomialVariableCount - 1] = 5 + 2 * x - 0.3 * x * x + static_cast<double>(s % 17);
  }
  TSeriesData donnees;
  donnees.SeriesCount = static_cast<std::int32_t>(series);
  donnees.VariableCount = kPolynomialVariableCount;
  donnees.Values = TSeriesValues(std::move(numbers), {});
  const QColor background = QGuiApplication::palette().color(QPalette::Window);
  const QFont font = ui::qt::ToQFont(ui::Font{});
  std::vector<double> ms;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    TGraphe graphe;
    graphe.PointsGraphe(donnees);
    graphe.PrepareGraphe(508, 326);
    QImage image(508, 326, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(font);
    ui::qt::PainterCanvas canvas(painter, background, 508, 326);
    graphe.TraceCourbe(canvas, TexteFonction(lignes), donnees.SeriesCount, TFonction(lignes),
                       [](const std::string&) {});
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf(
      "GRAPHE à %zu points, du clic à la première image (508 × 326) : médiane de 3 %.0f ms "
      "(objectif <= 500 ms : %s)\n",
      series, ms[1], ms[1] <= 500 ? "atteint" : "NON atteint");
}

}  // namespace

int main(int argc, char** argv) {
  ui::qt::EnsureGuiApplication();
  SetDecimalSeparator('.');
  // Degree 9: B9 … B0 of (X - 1)(X - 3)…(X - 17) / 10^8 + 20, and B10 zero as a calculation leaves
  // it.
  std::vector<double> coefficients = {1};
  for (int root = 1; root <= 17; root += 2) {
    std::vector<double> next(coefficients.size() + 1, 0);
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
      next[i + 1] += coefficients[i];
      next[i] -= root * coefficients[i];
    }
    coefficients = next;
  }
  std::vector<std::string> lignes;
  for (std::size_t i = 0; i < coefficients.size(); ++i)
    lignes.push_back(NumberText(coefficients[i] / 1e5));
  lignes.push_back("0");

  TGraphe graphe;
  const TFonction f(lignes);
  for (int i = 0; i < 50; ++i) {
    const double x = 1 + i * 17.0 / 49;
    graphe.DonX.push_back(x);
    graphe.DonY.push_back(f(x) * (1 + 0.05 * ((i % 7) - 3)));
  }
  graphe.PrepareGraphe(kLargeur, kHauteur);
  std::printf("Repeint du graphe, boîte %d × %d, polynôme de degré 9, %d points, %d fois\n",
              kLargeur, kHauteur, static_cast<int>(graphe.DonX.size()), kRepaints);

  NullCanvas nothing;
  Time("dessin seul (canevas qui ne garde rien)", [&] { Picture(graphe, lignes, nothing); });
  std::printf("  %ld opérations par image\n", nothing.ops / kRepaints);

  const QColor background = QGuiApplication::palette().color(QPalette::Window);
  QImage image(kLargeur, kHauteur, QImage::Format_RGB32);
  const QFont font = ui::qt::ToQFont(ui::Font{});
  Time("effacement seul de l'image", [&] { image.fill(background); });
  Time("repeint Qt (image effacée, plume, textes)", [&] {
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(font);
    ui::qt::PainterCanvas canvas(painter, background, kLargeur, kHauteur);
    Picture(graphe, lignes, canvas);
  });
  image.save("/tmp/graph_repaint.png");
  if (argc > 1)
    Clic(std::strtoull(argv[1], nullptr, 10),
         {"5", "2", "-0.3", "0", "0", "0", "0", "0", "0", "0", "0"});
  return 0;
}
