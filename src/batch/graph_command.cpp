#include <charconv>
#include <filesystem>
#include <ostream>

#include "batch/commands.h"
#include "data/line_file.h"
#include "data/result_files.h"
#include "graph/fonction.h"
#include "graph/graphe.h"
#include "ui/qt/canvas_picture.h"

namespace {

constexpr int kTailleMax = 10000;

struct Taille {
  int Largeur = 508;
  int Hauteur = 326;
};

bool LitCote(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 1 &&
         value <= kTailleMax;
}

Taille LitTaille(const std::optional<std::string>& option) {
  if (!option) return {};
  const std::string_view text = *option;
  const std::size_t x = text.find('x');
  Taille taille;
  if (x == std::string_view::npos || !LitCote(text.substr(0, x), taille.Largeur) ||
      !LitCote(text.substr(x + 1), taille.Hauteur))
    throw UsageError{"--size attend LARGEURxHAUTEUR, de 1 à " + std::to_string(kTailleMax) +
                     " pixels"};
  return taille;
}

// A polynomial family, from its data, display or results file.
TFamily FamillePolynomiale(const std::string& file) {
  const std::optional<TFamilyFile> family = FamilyByExtension(file);
  if (!family || family->Family.Kind != rkPolynomial || family->Role == FileRole::Coefficients)
    throw RegressionsError("Le fichier \"" + file +
                           "\" n'est pas d'une famille polynomiale (.pyd, .pya, .pyr)");
  return family->Family;
}

// The client area of the graph display window opened on the family, its paint box of this size.
ui::qt::ClientPicture Image(const TFamily& famille, Taille taille) {
  using namespace disposition;
  const TSeriesData donnees = LoadDataFile(famille.FileName(FileRole::Data), rkPolynomial);
  TGraphe graphe;
  graphe.PointsGraphe(donnees);
  graphe.PrepareGraphe(taille.Largeur, taille.Hauteur);
  const TCoefVector coefficients = LoadCoefficientFile(famille);

  ui::qt::ClientPicture image;
  image.width = kBoiteX + taille.Largeur + kBoiteDroite;
  image.height = kBoiteY + taille.Hauteur + kBoiteBas;
  image.boxLeft = kBoiteX;
  image.boxTop = kBoiteY;
  image.boxWidth = taille.Largeur;
  image.boxHeight = taille.Hauteur;
  const ui::Font etiquettes{image.boxFont.name, kHauteurEtiquettes};
  image.labels = {{kEtiquettesX, kTitreY, etiquettes, "  "},
                  {kEtiquettesX, kFonctionY, etiquettes, "    "}};
  const std::string texte = TexteFonction(coefficients);
  ui::qt::PictureCanvas canvas(image.boxWidth, image.boxHeight, image.boxFont);
  graphe.TraceCourbe(
      canvas, texte, donnees.SeriesCount, TFonction(coefficients), [&](const std::string& laffGr) {
        image.labels[0].text =
            TexteTitre(donnees.Title, std::filesystem::path(famille.BaseName).filename().string());
        image.labels[1].text = laffGr;
      });
  image.steps = canvas.Ops();
  return image;
}

}  // namespace

int GraphCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> output = line.Option("-o");
  if (line.Arguments().size() != 1 || !output)
    throw UsageError{"graph attend FICHIER -o SORTIE.svg ou SORTIE.png"};
  const std::string format = std::filesystem::path(*output).extension().string();
  if (format != ".svg" && format != ".png")
    throw UsageError{"graph écrit un fichier .svg ou .png : " + *output};
  const Taille taille = LitTaille(line.Option("--size"));
  const TFamily famille = FamillePolynomiale(line.Arguments().front());
  if (!FileExists(famille.FileName(FileRole::Coefficients))) {
    PrintBoxText(kMessageCoefficientsAbsents, err);
    return 1;
  }
  ui::qt::ClientPicture image;
  try {
    image = Image(famille, taille);
  } catch (const EGrapheImpossible& impossible) {
    PrintBoxText(impossible.what(), err);
    return 1;
  } catch (const EValeurNonDefinie& undefined) {
    PrintBoxText(undefined.what(), err);
    return 1;
  }
  ReplaceFileWith(*output, [&](const std::string& temporary) {
    if (format == ".svg") {
      ui::qt::WriteSvg(image, temporary);
    } else {
      ui::qt::WritePng(image, temporary);
    }
  });
  out << *output << '\n';
  return 0;
}
