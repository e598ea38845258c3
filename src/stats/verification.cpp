/*
 * Reads problems whose least-squares results are known, runs each through the ordinary selection
 * and statistics, and counts how many digits of the results agree with the known ones. LitProbleme
 * turns a text file into a problem and refuses a malformed line by its number. Verifie calculates
 * the problem and compares the requested fit, then the report's equation when one could be made.
 * The text functions lay the digits out in columns for a listing, or plainly for a box. A problem
 * passes on its requested fit alone.
 */
#include "stats/verification.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sstream>

#include "data/cp1252.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "engine/calcul.h"
#include "stats/statistiques.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kChiffresMax = 15;
constexpr std::size_t kLargeurNom = 16;

// The words of a line, and what reads them.
class Lecteur {
 public:
  Lecteur(const fs::path& fichier, std::size_t ligne, const std::string& texte)
      : fichier_(fichier), ligne_(ligne), mots_(texte) {}

  std::string Mot() {
    std::string mot;
    if (!(mots_ >> mot)) Refuse();
    return mot;
  }
  std::optional<std::string> MotSuivant() {
    std::string mot;
    if (mots_ >> mot) return mot;
    return std::nullopt;
  }
  // The whole word must be a number: strtold stops at the first character it cannot use, so "1.5x"
  // leaves fin short of the end and is refused.
  Extended Nombre() {
    const std::string mot = Mot();
    char* fin = nullptr;
    const Extended valeur = std::strtold(mot.c_str(), &fin);
    if (fin != mot.c_str() + mot.size()) Refuse();
    return valeur;
  }
  std::int32_t Entier() {
    // A NaN differs from its own floor, so this test refuses it too, and the bounds 0 to 100 keep
    // the conversion to an integer defined.
    const Extended valeur = Nombre();
    if (valeur != std::floor(valeur) || valeur < 0 || valeur > 100) Refuse();
    return static_cast<std::int32_t>(valeur);
  }
  [[noreturn]] void Refuse() const {
    throw DataFileError("Le problème certifié \"" + fichier_.string() + "\", ligne " +
                        IntegerText(static_cast<std::int64_t>(ligne_)) +
                        ", n'est pas écrit comme il doit l'être");
  }

 private:
  const fs::path& fichier_;
  std::size_t ligne_;
  std::istringstream mots_;
};

// The figures of the head, up to "donnees"; returns the line of the first series.
std::size_t LitFigures(TProblemeCertifie& p, const TextList& lignes, const fs::path& fichier) {
  std::size_t i = 2;
  for (; i < lignes.size() && lignes[i] != "donnees"; ++i) {
    Lecteur l(fichier, i + 1, std::string(lignes[i]));
    const std::string cle = l.Mot();
    if (cle == "coefficient") {
      TProblemeCertifie::Coefficient c;
      c.Variable = l.Entier();
      c.Valeur = l.Nombre();
      c.Ecart = l.Nombre();
      p.Coefficients.push_back(c);
    } else if (cle == "ecart_residuel") {
      p.EcartResiduel = l.Nombre();
    } else if (cle == "r2") {
      p.R2 = l.Nombre();
    } else if (cle == "f") {
      // A second reader looks at the word after the key, so l still stands before the value when
      // it proves to be a number. With "sans_objet" p.F stays empty.
      Lecteur copie(fichier, i + 1, std::string(lignes[i]));
      copie.Mot();
      if (copie.Mot() != "sans_objet") p.F = l.Nombre();
    } else {
      l.Refuse();
    }
  }
  if (i == lignes.size()) Lecteur(fichier, i, "").Refuse();
  return i + 1;
}

// The series, as the data file of their kind holds them.
void LitSeries(TProblemeCertifie& p, const TextList& lignes, std::size_t premiere,
               const fs::path& fichier) {
  TSeriesData& d = p.Donnees;
  // Words expected on a line: X and Y for a polynomial whatever its degree, else the variables and
  // Y, so a multiple problem of 3 variables needs 4.
  const std::size_t valeurs = d.Kind == rkPolynomial ? 2 : static_cast<std::size_t>(p.Degre) + 1;
  for (std::size_t i = premiere; i < lignes.size(); ++i) {
    Lecteur l(fichier, i + 1, std::string(lignes[i]));
    std::vector<std::string> mots;
    while (const auto mot = l.MotSuivant()) mots.push_back(*mot);
    if (mots.empty()) continue;
    if (mots.size() != valeurs) l.Refuse();
    if (d.Kind == rkPolynomial) {
      // PolynomialValues is given the full kPolynomialVariableCount, not the problem's degree;
      // Verifie sets the degree limit in the state instead.
      for (const std::string& valeur :
           PolynomialValues(mots[0], ReadNumber(mots[0]), mots[1], kPolynomialVariableCount))
        d.Values.push_back(valeur);
    } else {
      for (const std::string& valeur : mots) d.Values.push_back(valeur);
    }
    ++d.SeriesCount;
  }
}

// Correct significant digits of a figure against its known value (0 to 15).
std::int32_t ChiffresJustes(Extended valeur, Extended juste) {
  // Relative error, or the plain error when the known value is 0 and cannot divide. 1.00002
  // against 1 gives 2e-5, whose -log10 is about 4.7, hence 4 digits.
  const Extended ecart =
      juste == 0 ? std::fabs(valeur) : std::fabs(valeur - juste) / std::fabs(juste);
  if (ecart == 0) return kChiffresMax;
  if (!std::isfinite(ecart)) return 0;
  return static_cast<std::int32_t>(
      std::clamp(std::floor(-std::log10(ecart)), 0.0L, static_cast<Extended>(kChiffresMax)));
}

// The least of the digits of the figures given.
class Pire {
 public:
  void Ajoute(Extended valeur, Extended juste) {
    chiffres_ = std::min(chiffres_, ChiffresJustes(valeur, juste));
  }
  std::int32_t Valeur() const { return chiffres_; }

 private:
  std::int32_t chiffres_ = kChiffresMax;
};

const TCoefficientStat* CoefficientDe(const TAjustementStat& fit, std::int32_t variable) {
  // Variable 0 is the constant, absent from a fit through the origin. The pointer returned leads
  // into fit and lasts no longer than it.
  if (variable == 0) return fit.SansConstante ? nullptr : &fit.Constante;
  for (const TCoefficientStat& c : fit.DansEquation)
    if (c.Variable == variable) return &c;
  return nullptr;
}

// The requested fit's figures; a coefficient it lacks keeps no digit.
std::vector<TChiffresFigure> FiguresDemandees(const TProblemeCertifie& p,
                                              const TAjustementStat& d) {
  Pire coefficients, ecarts;
  for (const TProblemeCertifie::Coefficient& c : p.Coefficients) {
    const TCoefficientStat* s = CoefficientDe(d, c.Variable);
    // A coefficient missing from the fit is compared as 0: against a known value other than 0 the
    // relative error is 1, which gives 0 digits.
    coefficients.Ajoute(s ? s->Valeur : 0, c.Valeur);
    ecarts.Ajoute(s ? s->EcartType : 0, c.Ecart);
  }
  // F keeps its digits when both sides have one and earns the maximum when neither has; present on
  // one side only, it counts 0.
  const std::int32_t f =
      p.F ? (d.F ? ChiffresJustes(d.F->Valeur, *p.F) : 0) : (d.F ? 0 : kChiffresMax);
  // The order matters: FiguresDuRapport fills the first three entries by position. R² and F get no
  // report digits.
  return {{"coef.", coefficients.Valeur(), {}},
          {"écarts types", ecarts.Valeur(), {}},
          {"écart rés.", ChiffresJustes(d.EcartTypeResiduel, p.EcartResiduel), {}},
          {"R²", ChiffresJustes(d.R2, p.R2), {}},
          {"F", f, {}}};
}

// The report's coefficients, its standard deviation of Y and its standard errors (not B0's,
// which it does not give); none through the origin, which the report's method never is.
void FiguresDuRapport(const TProblemeCertifie& p, const TEtatCalcul& state,
                      std::vector<TChiffresFigure>& figures) {
  if (p.SansConstante) return;
  Pire coefficients, ecarts;
  for (const TProblemeCertifie::Coefficient& c : p.Coefficients) {
    coefficients.Ajoute(state.Coef[c.Variable], c.Valeur);
    if (c.Variable > 0) ecarts.Ajoute(state.ErrCoef[c.Variable], c.Ecart);
  }
  figures[0].Rapport = coefficients.Valeur();
  figures[1].Rapport = ecarts.Valeur();
  figures[2].Rapport = ChiffresJustes(state.EcartY, p.EcartResiduel);
}

// Pads on the right to largeur characters; the width comes from CharacterCount, since size() would
// count bytes. A longer text is returned whole.
std::string Colonne(const std::string& texte, std::size_t largeur) {
  std::string colonne = texte;
  const std::size_t caracteres = CharacterCount(texte);
  if (caracteres < largeur) colonne.append(largeur - caracteres, ' ');
  return colonne;
}

}  // namespace

TProblemeCertifie LitProbleme(const fs::path& fichier) {
  // The files write their numbers with a point, whatever the user's separator.
  struct Point {
    // Initialised before the constructor's body runs, so it holds the user's separator and not the
    // point; the destructor puts it back even when a refusal throws.
    char Avant = DecimalSeparator();
    Point() { SetDecimalSeparator('.'); }
    ~Point() { SetDecimalSeparator(Avant); }
  } point;
  const TextList lignes = ReadLines(fichier.string());
  TProblemeCertifie p;
  if (lignes.size() < 3 || !std::string_view(lignes[0]).starts_with("# "))
    Lecteur(fichier, 1, "").Refuse();
  const std::string titre(std::string_view(lignes[0]).substr(2));
  // Without " : " the whole title is the name and the description stays empty; otherwise "A : b"
  // gives the name A and the description b.
  const std::size_t separation = titre.find(" : ");
  p.Nom = titre.substr(0, separation);
  p.Description = separation == std::string::npos ? "" : titre.substr(separation + 3);
  Lecteur modele(fichier, 2, std::string(lignes[1]));
  if (modele.Mot() != "modele") modele.Refuse();
  const std::string genre = modele.Mot();
  if (genre != "polynomial" && genre != "multiple") modele.Refuse();
  p.Donnees.Kind = genre == "polynomial" ? rkPolynomial : rkMultiple;
  p.Degre = modele.Entier();
  if (const auto option = modele.MotSuivant()) {
    if (*option != "sans_constante") modele.Refuse();
    p.SansConstante = true;
  }
  const bool polynomial = p.Donnees.Kind == rkPolynomial;
  if (p.Degre < 1 || p.Degre > (polynomial ? kPolynomialVariableCount - 1 : kMaxVariableCount - 1))
    modele.Refuse();
  p.Donnees.Title = p.Nom;
  p.Donnees.VariableCount = polynomial ? kPolynomialVariableCount : p.Degre + 1;
  // LitFigures runs first, as its result is an argument of LitSeries, which also needs the kind
  // and degree set above.
  LitSeries(p, lignes, LitFigures(p, lignes, fichier), fichier);
  return p;
}

bool TVerification::Reussie() const {
  return std::all_of(Figures.begin(), Figures.end(),
                     [](const TChiffresFigure& f) { return f.Demande >= kChiffresExiges; });
}

TVerification Verifie(const TProblemeCertifie& p) {
  const TSeriesData& data = p.Donnees;
  TEtatCalcul state;
  state.ModeBrut = true;
  if (data.Kind == rkPolynomial && p.Degre < kPolynomialVariableCount - 1) {
    state.DegreLimite = true;
    state.DegreMax = p.Degre;
  }
  TVerification v{p.Nom, p.Description, {}, std::nullopt};
  std::optional<TStatistiques> stats;
  try {
    TReportLines bloc;
    Selectionne(data, state, {.ResiduNul = JugeAjustementExact(data)}, bloc);
    stats = CalculStatistiques(data, state, p.SansConstante);
  } catch (const RegressionsError& erreur) {
    // A RegressionsError here does not fail the problem: the requested fit is worked out alone,
    // and the message is kept for the text. Either way stats is set before it is read below; other
    // exceptions pass to the caller.
    v.RapportImpossible = erreur.what();
    stats = StatistiquesDemandees(data, state, erreur.what(), p.SansConstante);
  }
  v.Figures = FiguresDemandees(p, stats->Demande);
  if (!v.RapportImpossible) FiguresDuRapport(p, state, v.Figures);
  return v;
}

fs::path DossierProblemesCertifies() {
  std::error_code erreur;
  const fs::path programme = fs::read_symlink("/proc/self/exe", erreur);
  const fs::path installes =
      programme.parent_path().parent_path() / "share" / "regressions" / "certifies";
  // A program run from its build folder takes them from the sources.
  return fs::is_directory(installes, erreur) ? installes : fs::path(REGRESSIONS_CERTIFIES_SOURCE);
}

std::vector<fs::path> FichiersProblemes(const fs::path& dossier) {
  std::error_code erreur;
  std::vector<fs::path> fichiers;
  // With an error code, the iterator of a folder that cannot be opened is already at its end, so
  // nothing is read and the test below throws.
  for (const fs::directory_entry& entree : fs::directory_iterator(dossier, erreur))
    if (entree.path().extension() == ".txt") fichiers.push_back(entree.path());
  if (erreur) throw FileOpenError(dossier.string(), erreur.value());
  std::sort(fichiers.begin(), fichiers.end());
  return fichiers;
}

namespace {

std::string EnTeteVerification() {
  return " Chiffres justes contre les valeurs certifiées (au plus 15 ; " +
         IntegerText(kChiffresExiges) + " exigés de l'ajustement demandé)";
}

// The digits of a problem's requested fit, and what its report keeps (empty without one).
struct TextesProbleme {
  std::string Demande, Rapport;
};

TextesProbleme Textes(const TVerification& v) {
  TextesProbleme t;
  std::string rapport;
  for (const TChiffresFigure& f : v.Figures) {
    t.Demande += (t.Demande.empty() ? "" : " ; ") + f.Figure + " " + IntegerText(f.Demande);
    if (f.Rapport)
      rapport += (rapport.empty() ? "" : " ; ") + f.Figure + " " + IntegerText(*f.Rapport);
  }
  if (!v.Reussie()) t.Demande += " : INSUFFISANT";
  // The reason for a missing report takes the place of its digits; with neither, Rapport stays
  // empty and its line is left out.
  if (v.RapportImpossible)
    t.Rapport = "rapport impossible : " + *v.RapportImpossible;
  else if (!rapport.empty())
    t.Rapport = "rapport : " + rapport;
  return t;
}

}  // namespace

std::vector<std::string> TexteVerification(const std::vector<TVerification>& verifications) {
  std::vector<std::string> lignes{EnTeteVerification()};
  for (const TVerification& v : verifications) {
    const TextesProbleme t = Textes(v);
    // The leading blank counts in the 16 characters. The second line pads an empty name to the
    // same width, so the report's digits start under the others.
    lignes.push_back(Colonne(" " + v.Nom, kLargeurNom) + " " + t.Demande);
    if (!t.Rapport.empty()) lignes.push_back(Colonne("", kLargeurNom) + " " + t.Rapport);
  }
  return lignes;
}

// A file that LitProbleme refuses stops the whole folder, since nothing is caught here.
std::vector<TVerification> VerifieDossier(const fs::path& dossier) {
  std::vector<TVerification> verifications;
  for (const fs::path& fichier : FichiersProblemes(dossier))
    verifications.push_back(Verifie(LitProbleme(fichier)));
  return verifications;
}

// A box's font is not of fixed pitch: its lines are not padded into columns.
std::string TexteBoiteVerification(const std::vector<TVerification>& verifications) {
  std::string texte = EnTeteVerification();
  for (const TVerification& v : verifications) {
    const TextesProbleme t = Textes(v);
    texte += "\r\n " + v.Nom + " : " + t.Demande;
    if (!t.Rapport.empty()) texte += "\r\n      " + t.Rapport;
  }
  return texte;
}
