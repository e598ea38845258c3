// regressions-batch: the calculation, import and printing of the windows, without a window.
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/commands.h"
#include "data/errors.h"
#include "data/number_text.h"

namespace {

const char* const kUsage =
    "usage :\n"
    "  regressions-batch calc FICHIER (--brute [--degree D] | --optimise [--f1 TEXTE] [--f2 "
    "TEXTE])\n"
    "                         [--decimal-separator C]\n"
    "  regressions-batch stats FICHIER (--brute [--degree D] | --optimise [--f1 TEXTE] [--f2 "
    "TEXTE])\n"
    "                         [--json] [--predict V[,V...]]... [--decimal-separator C]\n"
    "  regressions-batch import --kind polynomial|multiple [--title T] [--base NOM] [--force]\n"
    "                         [--separator C] [--y COL] [--x COL[,COL...]] [--skip-incomplete]\n"
    "                         [--decimal-separator C] [FICHIER|-]\n"
    "  regressions-batch print FICHIER -o SORTIE.pdf [--decimal-separator C]\n"
    "  regressions-batch graph FICHIER -o SORTIE.svg|SORTIE.png [--size LxH]\n"
    "                         [--decimal-separator C]\n";

struct Command {
  const char* Name;
  int (*Run)(const CommandLine&, std::ostream&, std::ostream&);
  std::vector<std::string> Flags;
  std::vector<std::string> Options;
};

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"calc", CalcCommand, {"--brute", "--optimise"}, {"--degree", "--f1", "--f2"}},
      {"stats",
       StatsCommand,
       {"--brute", "--optimise", "--json"},
       {"--degree", "--f1", "--f2", "--predict"}},
      {"import",
       ImportCommand,
       {"--force", "--skip-incomplete"},
       {"--kind", "--title", "--base", "--separator", "--y", "--x"}},
      {"print", PrintCommand, {}, {"-o"}},
      {"graph", GraphCommand, {}, {"-o", "--size"}},
  };
  return commands;
}

void SetSeparator(const CommandLine& line) {
  const std::optional<std::string> separator = line.Option("--decimal-separator");
  if (!separator) return UseRegionalDecimalSeparator();
  // A character that can be part of a number would make the numbers written unreadable.
  const std::string_view numberCharacters = "0123456789+-eE";
  if (separator->size() != 1 || numberCharacters.find(separator->front()) != std::string::npos ||
      static_cast<unsigned char>(separator->front()) <= ' ' || separator->front() == '\x7F')
    throw UsageError{
        "--decimal-separator attend un seul caractère qui ne peut pas faire partie d'un nombre "
        "(ni chiffre, ni signe, ni e, ni blanc)"};
  SetDecimalSeparator(separator->front());
}

// What a command prints must reach standard output (a full disk, a closed file): the first
// write that fails stops the command.
[[noreturn]] void OutputFailed(int error) {
  std::cout.exceptions(std::ios::goodbit);
  throw RegressionsError("Impossible d'écrire sur la sortie standard. " +
                         SystemReason(error != 0 ? error : EIO));
}

int RunPrinting(const Command& command, const CommandLine& line) {
  std::cout.exceptions(std::ios::badbit);
  try {
    errno = 0;
    const int status = command.Run(line, std::cout, std::cerr);
    std::cout.flush();
    if (std::fflush(stdout) != 0) OutputFailed(errno);
    return status;
  } catch (const std::ios_base::failure&) {
    OutputFailed(errno);
  }
}

int Run(const std::vector<std::string>& words) {
  if (words.empty()) throw UsageError{"commande manquante"};
  for (const Command& command : Commands()) {
    if (words.front() != command.Name) continue;
    const CommandLine line({words.begin() + 1, words.end()}, command.Flags);
    std::vector<std::string> known = command.Flags;
    known.insert(known.end(), command.Options.begin(), command.Options.end());
    known.push_back("--decimal-separator");
    if (auto unknown = line.Unknown(known); !unknown.empty())
      throw UsageError{"option inconnue : " + unknown.front()};
    SetSeparator(line);
    return RunPrinting(command, line);
  }
  throw UsageError{"commande inconnue : " + words.front()};
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  try {
    return Run({argv + 1, argv + argc});
  } catch (const UsageError& error) {
    std::cerr << "regressions-batch : " << error.Message << "\n" << kUsage;
    return 2;
  } catch (const std::exception& error) {
    PrintBoxText(ErrorBoxText(error), std::cerr);
  } catch (...) {
    PrintBoxText(ErrorBoxText(kErreurInattendue), std::cerr);
  }
  return 1;
}
