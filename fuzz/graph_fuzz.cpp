// The graph of any points and any coefficients, drawn as the graph window draws it: it is
// refused with the system's error or drawn, each cloud image as large as its levels.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "data/errors.h"
#include "data/number_text.h"
#include "fuzz_support.h"
#include "graph/fonction.h"
#include "graph/graphe.h"
#include "ui/canvas.h"

namespace {

class MeasuringCanvas : public ui::RecordingCanvas {
 public:
  using RecordingCanvas::RecordingCanvas;
  int TextWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
};

double Next(std::string_view& bytes) {
  double value = 0;
  if (bytes.size() < sizeof value) return 0;
  std::memcpy(&value, bytes.data(), sizeof value);
  bytes.remove_prefix(sizeof value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto [choice, bytes] = Split(data, size);
  const std::size_t coefficients = 1 + choice % 11;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < coefficients; ++i) {
    const double b = Next(bytes);
    lines.push_back(std::isfinite(b) ? NumberText(b) : "0");
  }
  TGraphe graphe;
  // The points of a data file: numbers that read, every one finite.
  while (bytes.size() >= 2 * sizeof(double) && graphe.DonX.size() < 20000) {
    const double x = Next(bytes), y = Next(bytes);
    graphe.DonX.push_back(std::isfinite(x) ? x : 0);
    graphe.DonY.push_back(std::isfinite(y) ? y : 0);
  }
  const int largeur = 20 + (choice >> 4) * 40, hauteur = 20 + (choice & 15) * 30;
  MeasuringCanvas canvas(largeur + 40, hauteur + 60);
  try {
    graphe.PrepareGraphe(largeur, hauteur);
    const std::string texte = TexteFonction(lines);
    graphe.TraceCourbe(canvas, texte, static_cast<std::int32_t>(graphe.DonX.size()),
                       TFonction(lines), [](const std::string&) {});
    FUZZ_CHECK(!graphe.TexteLaffGr(texte).empty());
  } catch (const RegressionsError&) {
    return 0;
  }
  for (const ui::CanvasOp& op : canvas.Ops())
    if (op.image)
      FUZZ_CHECK(op.image->levels.size() ==
                 static_cast<std::size_t>(op.image->width) * op.image->height);
  return 0;
}
