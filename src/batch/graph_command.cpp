/*
 * Draws the graph of a polynomial family's fitted equation over its data points and saves it as
 * SVG, PNG or PDF. The options are all read first, so a bad one stops the command before a family
 * file is opened. Under one read lock, the points fill a Graphe, the options add bands and axis
 * titles to it, and Image wraps it in a picture whose drawing is a callback. The picture refers to
 * the Graphe, which must therefore outlive it.
 */
#include <charconv>
#include <filesystem>
#include <ostream>

#include "batch/commands.h"
#include "batch/file_names.h"
#include "data/family_lock.h"
#include "data/line_file.h"
#include "data/result_files.h"
#include "data/variable_names.h"
#include "graph/bandes.h"
#include "graph/fonction.h"
#include "graph/graphe.h"
#include "ui/qt/canvas_picture.h"
#include "workspace/workspace.h"

namespace {

constexpr int kTailleMax = 10000;

struct Taille {
  int Largeur = 508;
  int Hauteur = 326;
};

// The whole text must be a number from 1 to plus. from_chars takes neither a leading blank nor a
// '+', and stops at the first odd character, so "", " 5", "+5" and "12a" all fail, as does a
// number too big for an int. A number out of range is still stored in value, so value counts only
// when the result is true.
bool LitEntier(std::string_view text, int& value, int plus) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 1 && value <= plus;
}

bool LitCote(std::string_view text, int& value) { return LitEntier(text, value, kTailleMax); }

Taille LitTaille(const std::optional<std::string>& option) {
  if (!option) return {};
  const std::string_view text = *option;
  // Cut at the first 'x': "800x600" gives 800 and 600, while "800x600x2" leaves "600x2" for the
  // height, which LitCote refuses.
  const std::size_t x = text.find('x');
  Taille taille;
  if (x == std::string_view::npos || !LitCote(text.substr(0, x), taille.Largeur) ||
      !LitCote(text.substr(x + 1), taille.Hauteur))
    throw UsageError{"--size attend LARGEURxHAUTEUR, de 1 à " + std::to_string(kTailleMax) +
                     " pixels"};
  return taille;
}

constexpr int kDpiMax = 2400;

int LitDpi(const CommandLine& line) {
  const std::optional<std::string> option = line.Option("--dpi");
  // Stays at the screen's resolution when --dpi is not given.
  int dpi = ui::qt::kScreenDpi;
  if (option && !LitEntier(*option, dpi, kDpiMax))
    throw UsageError{"--dpi attend une résolution de 1 à " + std::to_string(kDpiMax) +
                     " points par pouce"};
  return dpi;
}

std::int32_t LitNiveau(const CommandLine& line) {
  // Without --level the first entry of kNiveauxBandes is used. The level is compared as text, so
  // "95" is accepted but "095" and "95 " are not.
  const std::optional<std::string> option = line.Option("--level");
  if (!option) return kNiveauxBandes.front();
  if (!line.Flag("--bands")) throw UsageError{"--level va avec --bands"};
  for (std::int32_t niveau : kNiveauxBandes)
    if (*option == std::to_string(niveau)) return niveau;
  throw UsageError{"--level attend 90, 95 ou 99"};
}

// A polynomial family, from its data, display or results file.
TFamily FamillePolynomiale(const std::string& file) {
  // Any file of the family can name it except its coefficient file; what is returned is the
  // family, so the command reads the same files whichever one was given.
  const std::optional<TFamilyFile> family = FamilyByExtension(file);
  if (!family || family->Family.Kind != rkPolynomial || family->Role == FileRole::Coefficients)
    throw RegressionsError("Le fichier \"" + file +
                           "\" n'est pas d'une famille polynomiale (.pyd, .pya, .pyr)");
  return family->Family;
}

// The graph display window opened on the family, with a paint box of this size: its points,
// the X and Y of its data file alone, then its picture.
struct Graphe {
  TGraphe graphe;
  std::string titre;
  std::int32_t points = 0;
};

void ChargePoints(Graphe& g, const TFamily& famille, Taille taille) {
  TSeriesXY points = LoadDataFileXY(famille.FileName(FileRole::Data));
  g.graphe.DonX = std::move(points.X);
  g.graphe.DonY = std::move(points.Y);
  g.titre = std::move(points.Title);
  g.points = points.SeriesCount;
  // Last, once X and Y are in place in the graph.
  g.graphe.PrepareGraphe(taille.Largeur, taille.Hauteur);
}

// The fit of the coefficient file's equation on the family's data, for its bands.
std::shared_ptr<const TStatistiques> Statistiques(const TFamily& famille) {
  // Reads the data file a second time, into a workspace of its own: the fit needs the full series,
  // where ChargePoints loaded only X and Y. The result is shared, so it can outlive this
  // workspace.
  TWorkspace workspace(famille);
  workspace.ReadDataFile();
  return StatistiquesCourbe(workspace.Donnees(),
                            LoadCoefficientFile(famille, kPolynomialVariableCount));
}

// What a graph for a report adds, as the options ask.
void Presentation(Graphe& g, const TFamily& famille, const CommandLine& line) {
  // The fit is computed only when bands are asked for.
  if (line.Flag("--bands"))
    g.graphe.BandesTracees = BandesAjustement(Statistiques(famille), LitNiveau(line));
  if (line.Flag("--report")) {
    const TVariableNames noms = LoadVariableNames(famille, 1);
    g.graphe.TitreX = noms.XName(0);
    g.graphe.TitreY = noms.Y;
  }
}

ui::Picture Image(Graphe& g, const TFamily& famille, const TCoefVector& coefficients, bool exacts) {
  using namespace disposition;
  const std::string texte = TexteFonction(coefficients, exacts);
  const ui::Font etiquettes{ui::Font{}.name, kHauteurEtiquettes};
  // The text under the title is wrapped to the width of the paint box plus its margins, measured
  // with the same label font size as given here.
  const int largeur = LargeurLaffGr(kBoiteX + g.graphe.Largeur + kBoiteDroite);
  std::string laffGr;
  for (const std::string& ligne :
       LignesLaffGr(g.graphe.TexteLaffGr(texte), largeur,
                    [&](const std::string& text) { return ui::qt::TextWidth(etiquettes, text); })) {
    // The line break goes between lines only, so the text has none at its end.
    if (!laffGr.empty()) laffGr += "\r\n";
    laffGr += ligne;
  }
  return ImageGraphe(
      TexteTitre(g.titre, std::filesystem::path(famille.BaseName).filename().string()), laffGr,
      g.graphe.Largeur, g.graphe.Hauteur,
      [&g, texte, f = TFonction(coefficients)](ui::Canvas& canvas) {
        g.graphe.TraceCourbe(canvas, texte, g.points, f, [](const std::string&) {});
      });
}

}  // namespace

int GraphCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> output = line.Option("-o");
  if (line.Arguments().size() != 1 || !output)
    throw UsageError{"graph attend FICHIER -o SORTIE.svg, SORTIE.png ou SORTIE.pdf"};
  CheckOutputName("-o", *output, {".svg", ".png", ".pdf"}, line.Arguments().front());
  const Taille taille = LitTaille(line.Option("--size"));
  const int dpi = LitDpi(line);
  // Called for its checks alone. Presentation asks for the level only with --bands, so without
  // this call a lone --level would pass unnoticed.
  LitNiveau(line);
  const TFamily famille = FamillePolynomiale(line.Arguments().front());
  // Held until the command returns, so the coefficient, data and names files are read under the
  // same lock.
  const FamilyReadLock committed(famille.BaseName);
  if (!FileExists(famille.FileName(FileRole::Coefficients))) {
    PrintBoxText(kMessageCoefficientsAbsents, err);
    return 1;
  }
  // A graph that cannot be drawn and an undefined value are told as messages with exit code 1; any
  // other exception goes on to the caller. The picture is declared after g and destroyed before
  // it, as its callback needs.
  try {
    Graphe g;
    g.graphe.AjusteDonnees = line.Flag("--fit-data");
    ChargePoints(g, famille, taille);
    Presentation(g, famille, line);
    const ui::Picture image = Image(
        g, famille, LoadCoefficientFile(famille, kPolynomialVariableCount), line.Flag("--report"));
    ui::qt::SavePicture(image, *output, dpi);
    MarkFilesWritten();
  } catch (const EGrapheImpossible& impossible) {
    PrintBoxText(impossible.what(), err);
    return 1;
  } catch (const EValeurNonDefinie& undefined) {
    PrintBoxText(undefined.what(), err);
    return 1;
  }
  out << *output << '\n';
  return 0;
}
