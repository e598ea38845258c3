/*
 * Holds the table of the program's commands, each with its name, help texts, accepted options and
 * the function that runs it. The table is built on the first call of Commands, where Make gives
 * each entry the common option, and FindCommand looks entries up in it. The same option specs
 * serve to read the words and to print the help. Apart from the table, one flag for the whole
 * process records that a command has written files.
 */
#include "batch/commands.h"
#include "engine/calcul.h"
#include "stats/verification.h"

namespace {

// Every command also takes these.
const std::string kCommonSynopsis = " [--decimal-separator]";
// The name here and the one in kCommonSynopsis must stay the same: the usage puts the value "C"
// after the name only where it finds that name in the synopsis.
std::vector<OptionSpec> CommonOptions() {
  return {{"--decimal-separator", "C",
           "le séparateur décimal des nombres lus et écrits (par défaut : celui des réglages "
           "régionaux)"}};
}

// Builds one entry of the table. The command's own options come first and the common one last,
// both in the synopsis and in the help, which lists options in the order of this vector.
Command Make(std::string name, std::string summary, const std::string& synopsis,
             std::vector<OptionSpec> options, CommandRun run) {
  // Kept in a variable because begin and end must come from the same vector; two calls of
  // CommonOptions would give iterators of two different ones.
  const std::vector<OptionSpec> common = CommonOptions();
  options.insert(options.end(), common.begin(), common.end());
  // The values follow the order of CommandSpec's fields. The first three are all strings, so
  // swapping two of them would still compile.
  return {{std::move(name), std::move(summary), synopsis + kCommonSynopsis, std::move(options)},
          run};
}

// Options stand here without their values, which WithValues adds: "[--degree]" is shown as
// "[--degree D]". The brackets and bars are only text for the reader; ReadCalcSettings is what
// enforces the choice between --brute and --optimise and the options that go with each.
const std::string kCalculation = "FICHIER (--brute [--degree] | --optimise [--f1] [--f2])";

// The options that calc and stats share, followed by those in more; calc passes none. An empty
// second field makes a flag, so --brute stands alone while --degree takes the next word as its
// value.
std::vector<OptionSpec> CalculationOptions(const std::vector<OptionSpec>& more = {}) {
  // The default level is copied into the help text when the table is built, so the help keeps
  // showing that text afterwards.
  const std::string parDefaut = " (par défaut " + TexteNiveauFParDefaut() + ")";
  std::vector<OptionSpec> options = {
      {"--brute", "", "analyse brute : les variables X entrent dans leur ordre"},
      {"--optimise", "", "optimisation : sélection pas à pas selon F1 et F2"},
      {"--degree", "D", "limite le degré de l'analyse brute, comme « Modifier Degré »"},
      {"--f1", "TEXTE", "niveau F d'introduction d'une variable" + parDefaut},
      {"--f2", "TEXTE", "niveau F de rejet d'une variable" + parDefaut}};
  options.insert(options.end(), more.begin(), more.end());
  return options;
}

}  // namespace

// Built once, on the first call, and kept until exit, so references and pointers to its entries
// stay valid. It reads the strings above, so it must not be called while another source file's
// globals are being initialised. In an entry, the synopsis and the options have to agree: an
// option left out of the synopsis is still accepted and listed in the help, but the usage line
// does not show it. The final true of --predict makes it repeatable.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      Make("calc",
           "Calcule la régression d'un fichier de données .pyd ou .mud comme la fenêtre de "
           "calcul, écrit les fichiers .coef et résultats et affiche les lignes ajoutées au "
           "rapport.",
           kCalculation, CalculationOptions(), CalcCommand),
      Make("stats",
           "Fait le calcul de calc sans écrire de fichier et affiche le tableau de la fenêtre "
           "STATISTIQUES.",
           kCalculation + " [--through-origin] [--json] [--predict]... [--compare] [--residuals]",
           CalculationOptions(
               {{"--through-origin", "",
                 "l'ajustement demandé sans constante B0 (passant par l'origine)"},
                {"--json", "",
                 "un document JSON au lieu du tableau, avec les chiffres du diagnostic des résidus "
                 "et les seules séries qui se distinguent"},
                {"--compare", "",
                 "la comparaison des degrés 1 à la limite (polynomial) ou des meilleurs "
                 "sous-ensembles de variables (multiple)"},
                {"--residuals", "FICHIER.csv",
                 "écrit les résidus et leur diagnostic, une ligne par série"},
                {"--predict", "V[,V...]",
                 "la prévision de Y en ce point, une valeur par variable X (option répétable)",
                 true}}),
           StatsCommand),
      Make("import",
           "Lit un tableau exporté ou une feuille de classeur .xlsx ou .ods, une série par ligne "
           "(séparateurs, ligne d'en-tête et "
           "colonnes reconnus ou choisis), et écrit les fichiers de données et d'affichage du "
           "jeu NOM comme la fenêtre de saisie.",
           "--kind [--title] [--base] [--force] [--separator] [--sheet] [--y] [--x] "
           "[--skip-incomplete] [FICHIER|-]",
           {{"--kind", "polynomial|multiple", "le genre de régression"},
            {"--title", "T", "le titre du jeu de données"},
            {"--base", "NOM", "le nom du jeu de données (par défaut " + kDefaultBaseName + ")"},
            {"--force", "",
             "remplace un jeu de données qui existe ; ses résultats et ses coefficients sont "
             "supprimés"},
            {"--separator", "C",
             "le séparateur des valeurs : « ; », « , », « \\t » ou « » (par défaut : reconnu "
             "sur les premières lignes)"},
            {"--sheet", "NOM|N",
             "la feuille d'un classeur .xlsx ou .ods, par son nom ou son numéro (par défaut la "
             "première)"},
            {"--y", "COL", "la colonne de Y, par son numéro ou son nom (par défaut la dernière)"},
            {"--x", "COL[,COL...]",
             "les colonnes des X, dans leur ordre (par défaut toutes les autres)"},
            {"--skip-incomplete", "",
             "passe les lignes auxquelles il manque une valeur (vide, NA, NaN, . ou -)"}},
           ImportCommand),
      Make("export",
           "Écrit le jeu de données d'une famille en tableau CSV : une ligne d'en-tête de ses noms "
           "(X1 … Xn et Y sans noms gardés), une série par ligne, avec les séparateurs des "
           "réglages régionaux (« ; » et la virgule décimale, ou « , » et le point) ; import le "
           "relit en le même jeu.",
           "FICHIER.pyd|FICHIER.mud -o", {{"-o", "SORTIE.csv", "le tableau écrit"}}, ExportCommand),
      Make("print", "Écrit la liste imprimée d'un fichier d'une famille dans un fichier PDF.",
           "FICHIER -o", {{"-o", "SORTIE.pdf", "le fichier PDF écrit"}}, PrintCommand),
      Make("graph",
           "Dessine le graphe d'une famille polynomiale comme « Graphe de la Fonction Poly ».",
           "FICHIER -o [--size] [--dpi] [--bands [--level]] [--fit-data] [--report]",
           {{"-o", "SORTIE.svg|SORTIE.png|SORTIE.pdf", "l'image écrite, en SVG, en PNG ou en PDF"},
            {"--size", "LxH", "la boîte du graphe en pixels (par défaut 508x326)"},
            {"--dpi", "N", "la résolution de l'image PNG en points par pouce (par défaut 96)"},
            {"--bands", "",
             "les bandes de confiance de la moyenne (tirets) et de prévision (pointillés)"},
            {"--level", "90|95|99", "le niveau des bandes en pour cent (par défaut 95)"},
            {"--fit-data", "", "les axes suivent l'étendue des données au lieu de partir de zéro"},
            {"--report", "",
             "pour un rapport : les coefficients arrondis sans zéros ajoutés, les axes titrés par "
             "les noms des colonnes"}},
           GraphCommand),
      Make("verifie",
           "Calcule les problèmes certifiés livrés avec le programme (régression linéaire du "
           "NIST StRD) comme tout jeu de données et affiche les chiffres justes de chaque valeur ; "
           "échoue si une valeur de l'ajustement demandé en garde moins de " +
               IntegerText(kChiffresExiges) + ".",
           "[DOSSIER]", {}, VerifieCommand),
  };
  return commands;
}

namespace {
// Starts false and is never set back, so it covers the whole run. It is a plain bool with no lock;
// CalcCommand sets it before starting its background task.
bool filesWritten = false;
}  // namespace

// CalcCommand calls this once Calculate has returned, so an exception thrown by the calculation
// skips that call.
void MarkFilesWritten() { filesWritten = true; }
bool FilesWritten() { return filesWritten; }

// The match is exact, including case: "calc" is found, "Calc" gives null. The caller must test for
// null, and does not own the result, which points into the table.
const Command* FindCommand(const std::string& name) {
  for (const Command& command : Commands())
    if (command.Syntax.Name == name) return &command;
  return nullptr;
}
