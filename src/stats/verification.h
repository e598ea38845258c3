#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/checked.h"
#include "data/series_data.h"

// Problems whose least-squares figures are known exactly, run through the calculation and the
// statistics as any data set, and the digits each figure keeps against the known ones.
//
// A problem file: "# NAME : description", "modele polynomial D [sans_constante]" or
// "modele multiple P", one "coefficient K VALUE ERROR" line per coefficient (K 0 for B0), the
// lines "ecart_residuel", "r2" and "f" (sans_objet for an exact fit), then "donnees" and one
// series a line, X (or X1 ... XP) then Y, blanks between.
struct TProblemeCertifie {
  struct Coefficient {
    std::int32_t Variable = 0;
    Extended Valeur = 0, Ecart = 0;
  };
  std::string Nom, Description;
  std::int32_t Degre = 0;  // of a polynomial; the variables of a multiple set
  bool SansConstante = false;
  std::vector<Coefficient> Coefficients;
  Extended EcartResiduel = 0, R2 = 0;
  std::optional<Extended> F;
  TSeriesData Donnees;  // as the data file would hold them
};

// Throws DataFileError naming the file and the line that is not what the format says.
TProblemeCertifie LitProbleme(const std::filesystem::path& fichier);

// Fewer correct digits than this on a figure of the requested fit fail the verification.
constexpr std::int32_t kChiffresExiges = 9;

// The digits of one figure: of the requested fit, and of the report where it has the figure.
struct TChiffresFigure {
  std::string Figure;
  std::int32_t Demande = 0;
  std::optional<std::int32_t> Rapport;
};

struct TVerification {
  std::string Nom, Description;
  std::vector<TChiffresFigure> Figures;
  // Why the report could not be made, when it could not.
  std::optional<std::string> RapportImpossible;
  bool Reussie() const;
};

// The problem's brute analysis (up to its degree) and statistics, as a calculation makes them.
TVerification Verifie(const TProblemeCertifie& probleme);

// The problems shipped with the program: share/regressions/certifies beside its bin folder,
// or the sources' for a program run from its build folder.
std::filesystem::path DossierProblemesCertifies();
// The problem files of a folder, by name. Throws FileOpenError when it cannot be read.
std::vector<std::filesystem::path> FichiersProblemes(const std::filesystem::path& dossier);

// Every problem of a folder, verified.
std::vector<TVerification> VerifieDossier(const std::filesystem::path& dossier);

// One line a problem, with the digits of each figure, and one for the report's.
std::vector<std::string> TexteVerification(const std::vector<TVerification>& verifications);
// The same figures as one text for a box, CR LF between its lines.
std::string TexteBoiteVerification(const std::vector<TVerification>& verifications);
