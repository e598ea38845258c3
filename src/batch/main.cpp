// regressions-batch: the calculation, import and printing of the windows, without a window.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/commands.h"
#include "batch/supervision.h"
#include "data/console_text.h"
#include "data/cp1252.h"
#include "data/errors.h"
#include "data/held_file.h"
#include "data/number_text.h"

namespace {

// Words that ask for help wherever they stand among a command's words.
const std::vector<OptionSpec> kHelp = {{"--help", "", "", true}, {"-h", "", "", true}};

std::string Usage() {
  std::string usage = "usage :\n";
  for (const Command& command : Commands()) usage += UsageLines(command.Syntax);
  return usage +
         "  regressions-batch --help | --version\n"
         "  regressions-batch COMMANDE --help\n"
         "codes de sortie : 0 fait, 1 erreur (aucun fichier changé), 2 mauvais usage,\n"
         "  3 fichiers écrits mais ce qui suivait n'a pas pu être affiché,\n"
         "  130 ou 143 interrompu par SIGINT ou SIGTERM (fichiers tous anciens ou tous écrits)\n";
}

void SetSeparator(const CommandLine& line) {
  const std::optional<std::string> separator = line.Option("--decimal-separator");
  if (!separator) return UseRegionalDecimalSeparator();
  // A character that can be part of a number would make the numbers written unreadable.
  const std::string_view numberCharacters = "0123456789+-eE";
  if (separator->size() != 1 || numberCharacters.find(separator->front()) != std::string::npos ||
      separator->front() == ' ' || IsControlByte(separator->front()))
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

// A pipe holds 64 KiB unless told otherwise: a report of hundreds of megabytes would then go
// through it in as many turns of the writer and of the reader. What the system refuses
// leaves the pipe as it was.
void WidenOutputPipe() {
  constexpr int kPipeBytes = 1 << 20;
  struct stat info {};
  if (fstat(STDOUT_FILENO, &info) == 0 && S_ISFIFO(info.st_mode) &&
      fcntl(STDOUT_FILENO, F_GETPIPE_SZ) < kPipeBytes)
    fcntl(STDOUT_FILENO, F_SETPIPE_SZ, kPipeBytes);
}

// Runs what prints on standard output, which it must reach.
int RunPrinting(const std::function<int(std::ostream&)>& run) {
  WidenOutputPipe();
  std::cout.exceptions(std::ios::badbit);
  try {
    errno = 0;
    const int status = run(std::cout);
    std::cout.flush();
    if (std::fflush(stdout) != 0) OutputFailed(errno);
    return status;
  } catch (const std::ios_base::failure&) {
    OutputFailed(errno);
  } catch (const OutputError& error) {
    OutputFailed(error.Error());
  }
}

int Print(const std::string& text) {
  return RunPrinting([&](std::ostream& out) {
    out << text;
    return 0;
  });
}

int Run(const std::vector<std::string>& words, char** argv) {
  if (words.empty()) throw UsageError{"commande manquante"};
  if (words.front() == "--help" || words.front() == "-h") return Print(Usage());
  if (words.front() == "--version") return Print("regressions-batch " REGRESSIONS_VERSION "\n");
  const Command* command = FindCommand(words.front());
  if (command == nullptr) throw UsageError{"commande inconnue : " + words.front()};
  std::vector<OptionSpec> accepted = command->Syntax.Options;
  accepted.insert(accepted.end(), kHelp.begin(), kHelp.end());
  const CommandLine line({words.begin() + 1, words.end()}, accepted);
  if (line.Flag("--help") || line.Flag("-h")) return Print(CommandHelp(command->Syntax));
  SetSeparator(line);
  if (const std::optional<int> code =
          SuperviseCommand(FilesWrittenBy(command->Syntax.Name, line), argv))
    return *code;
  return RunPrinting([&](std::ostream& out) { return command->Run(line, out, std::cerr); });
}

// A fault once the files are written is one of showing what follows them.
int Failed(const std::string& message) {
  if (!FilesWritten()) {
    PrintBoxText(ErrorBoxText(message), std::cerr);
    return 1;
  }
  PrintBoxText("Les fichiers sont écrits ; l'affichage a échoué : " + ErrorBoxText(message),
               std::cerr);
  return kExitFilesWritten;
}

int Main(int argc, char** argv) {
  try {
    return Run({argv + 1, argv + argc}, argv);
  } catch (const UsageError& error) {
    std::cerr << "regressions-batch : " << error.Message << "\n" << Usage();
    return 2;
  } catch (const std::exception& error) {
    return Failed(ErrorMessage(error));
  } catch (...) {
    return Failed(kErreurInattendue);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const int status = Main(argc, argv);
  // The files the command replaced are freed beside its last work, and before it ends.
  WaitForReleasedFiles();
  return status;
}
