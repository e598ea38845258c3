// Times what ANALYSE BRUTE does in the polynomial calculation window, without the window: the
// data file chosen (data set and report read), then the calculation at the degree the data
// set allows with its statistics and its block indexed in the results file, on the
// workspace the window drives.
//   bench_window_brute FILE.pyd
// Prints the seconds of the choice and of the calculation, and B0.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "data/errors.h"
#include "data/indexed_lines.h"
#include "data/number_text.h"
#include "workspace/workspace.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage : bench_window_brute FICHIER.pyd\n", stderr);
    return 2;
  }
  try {
    TWorkspace workspace(TFamily{kDefaultBaseName, rkPolynomial});
    auto start = std::chrono::steady_clock::now();
    workspace.ChooseDataFile(argv[1]);
    const double choice = Seconds(start);
    workspace.Etat().ModeBrut = true;
    start = std::chrono::steady_clock::now();
    // As the window does: the calculation and the block indexed on the work thread, then
    // the result taken.
    TCalcul calcul = workspace.Calculate({});
    IndexedLines block = workspace.Rapport().Suite(calcul.Lignes);
    std::optional<TStatistiques> statistics = calcul.Statistiques.get();
    workspace.Retient(calcul, std::move(block), std::move(statistics));
    std::printf("%.3f %.3f %s\n", choice, Seconds(start),
                NumberText(workspace.Etat().Coef[0]).c_str());
  } catch (const RegressionsError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
