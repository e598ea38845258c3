#include "batch/supervision.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "batch/command_line.h"
#include "batch/file_names.h"
#include "data/errors.h"
#include "data/family_lock.h"
#include "data/journal.h"
#include "data/number_text.h"
#include "data/series_data.h"
#include "data/transaction.h"

WrittenFiles FilesWrittenBy(const std::string& command, const CommandLine& line) {
  WrittenFiles files;
  // The family of the file a command reads, which it locks (a calculation writes it too): a
  // stop leaves at least its lock's file, which taking the lock again removes.
  if (line.Arguments().size() == 1)
    if (const std::optional<std::string> baseName = FamilyBaseOf(line.Arguments().front()))
      files.Families.push_back(*baseName);
  if (command == "import") {
    const std::string baseName(Trimmed(line.Option("--base").value_or(kDefaultBaseName)));
    try {
      CheckNewBaseName("--base", baseName);
      if (IsFamilyNameShortEnough(baseName)) files.Families.push_back(baseName);
    } catch (const UsageError&) {
      // A name refused is never written.
    }
  }
  for (const char* option : {"-o", "--residuals"})
    if (line.Option(option)) files.Outputs.push_back(*line.Option(option));
  return files;
}

namespace {

// An exception that nothing catches (on a thread of the display library, say) ends the child
// with its French text rather than the run-time's English one.
[[noreturn]] void TerminateInFrench() {
  std::string text = kErreurInattendue;
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& error) {
      text = ErrorMessage(error);
    } catch (...) {
    }
  }
  text = ErrorBoxText(text) + "\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
  std::abort();
}

std::string SignalText(int signal) {
  switch (signal) {
    case SIGABRT:
      return "arrêt anormal du programme";
    case SIGSEGV:
    case SIGBUS:
      return "accès mémoire invalide";
    case SIGFPE:
      return "erreur arithmétique";
    case SIGKILL:
      return "arrêté par le système (mémoire insuffisante ?)";
    default:
      return "arrêté par le signal " + IntegerText(signal);
  }
}

// What the stopped child left is put back as the next holder of each lock would put it.
void PutBack(const WrittenFiles& files) {
  for (const std::string& baseName : files.Families) {
    try {
      const FamilyLock lock(baseName);
    } catch (const FamilyInUseError&) {
      // Another holder of the lock has put the family back, or will.
    } catch (const FamilyLockError&) {
      // No lock can be made there: the stopped command had none either.
    } catch (const std::exception& error) {
      PrintBoxText(ErrorBoxText(error), std::cerr);
    }
  }
  // Making a file's transaction removes the temporary files its stopped writer left; this one
  // commits nothing.
  for (const std::string& output : files.Outputs) {
    try {
      FileTransaction transaction;
      transaction.Add(output);
    } catch (const std::exception&) {
    }
  }
}

// Set in the environment of the child, which runs the command itself.
constexpr const char* kChildMark = "REGRESSIONS_BATCH_ENFANT";

// The child leaves SIGINT and SIGTERM to its parent, dies with it, and starts afresh as the
// same program, so that it makes the very calls a command run alone makes. Where the program
// cannot be started again, the child goes on as it is.
void BecomeChild(const sigset_t& previous, pid_t parent, char** argv) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have gone before the request to follow it was made.
  if (getppid() != parent) _exit(128 + SIGKILL);
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, SIG_IGN);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  setenv(kChildMark, "1", 1);
  execv("/proc/self/exe", argv);
  unsetenv(kChildMark);
  std::set_terminate(TerminateInFrench);
}

}  // namespace

std::optional<int> SuperviseCommand(const WrittenFiles& files, char** argv) {
  if (std::getenv(kChildMark) != nullptr) {
    unsetenv(kChildMark);
    std::set_terminate(TerminateInFrench);
    return std::nullopt;
  }
  std::signal(SIGXFSZ, SIG_IGN);
  sigset_t watched, previous;
  sigemptyset(&watched);
  for (int signal : {SIGINT, SIGTERM, SIGCHLD}) sigaddset(&watched, signal);
  sigprocmask(SIG_BLOCK, &watched, &previous);
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    // Without a second process the command runs as it is, only its interruption untold.
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return std::nullopt;
  }
  if (child == 0) {
    BecomeChild(previous, parent, argv);
    return std::nullopt;
  }
  int status = 0, stop = 0;
  for (;;) {
    int signal = 0;
    sigwait(&watched, &signal);
    if (signal == SIGCHLD) {
      if (waitpid(child, &status, WNOHANG) == child) break;
      continue;
    }
    stop = signal;
    kill(child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    break;
  }
  if (stop == 0 && WIFEXITED(status)) return WEXITSTATUS(status);
  const int ended = stop != 0 ? stop : WTERMSIG(status);
  // A closed pipe on stdout ends the command silently, as it would end it alone.
  if (stop != 0 || ended != SIGPIPE) PutBack(files);
  if (stop != 0)
    PrintBoxText("Interrompu", std::cerr);
  else if (ended != SIGPIPE)
    PrintBoxText("Erreur fatale : " + SignalText(ended) + ".", std::cerr);
  return 128 + ended;
}
