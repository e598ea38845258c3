#include "batch_test.h"

namespace {

// Starts a calculation of m.mud with its stderr in err.txt, signals it after delay and
// returns how it ended.
int SignalledCalculation(std::chrono::microseconds delay, int signal, bool toWorker = false) {
  const pid_t child = fork();
  if (child == 0) {
    const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execl(REGRESSIONS_BATCH, REGRESSIONS_BATCH, "calc", "m.mud", "--brute", nullptr);
    _exit(127);
  }
  usleep(static_cast<useconds_t>(delay.count()));
  pid_t target = child;
  // The process that does the work, started by the one that waits for it.
  for (int tries = 0; toWorker && target == child && tries < 1000; ++tries, usleep(1000)) {
    const std::string path =
        "/proc/" + std::to_string(child) + "/task/" + std::to_string(child) + "/children";
    std::istringstream(FileBytes(path)) >> target;
  }
  kill(target, signal);
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// SIGINT and SIGTERM at any moment: the calculation is undone, or done when it was past its
// commit, nothing of it is left behind, and the user is told.
TEST_F(BatchTest, AnInterruptedCalculationLeavesTheFamilyOldOrNewAndSaysSo) {
  std::string rows;
  for (int x = 1; x <= 30000; ++x)
    rows +=
        std::to_string(x) + " " + std::to_string(x * 7 % 11) + " " + std::to_string(x % 13) + "\n";
  ASSERT_EQ(Batch("import --kind multiple --base m", rows).code, 0);
  ASSERT_EQ(Batch("calc m.mud --brute").code, 0);
  const auto old = FolderBytes(kOwnFiles);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Batch("calc m.mud --brute").code, 0);
  const auto length = std::chrono::steady_clock::now() - start;
  const auto done = FolderBytes(kOwnFiles);
  int interrupted = 0;
  constexpr int kMoments = 16;
  for (int k = 0; k < kMoments; ++k) {
    for (const auto& [name, bytes] : old) WriteBytes(name, bytes);
    const int signal = k % 2 ? SIGTERM : SIGINT;
    const int status = SignalledCalculation(
        std::chrono::duration_cast<std::chrono::microseconds>(length * (k + 1) / kMoments), signal);
    const auto now = FolderBytes(kOwnFiles);
    EXPECT_TRUE(now == old || now == done) << "moment " << k;
    const std::vector<std::string> files = Files();
    for (const std::string& name : files) EXPECT_NE(name.front(), '.') << name;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) {
      ++interrupted;
      EXPECT_EQ(FileBytes("err.txt"), "Interrompu\n");
    } else if (WIFSIGNALED(status)) {
      // Stopped before the program began: nothing was done.
      EXPECT_EQ(WTERMSIG(status), signal);
      EXPECT_TRUE(now == old) << "moment " << k;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "moment " << k;
    }
  }
  EXPECT_GT(interrupted, 0);

  // The work ended by a fault of its own is told in French, and undone or done the same way.
  for (const auto& [name, bytes] : old) WriteBytes(name, bytes);
  const int status = SignalledCalculation(std::chrono::microseconds(0), SIGABRT, true);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGABRT);
  EXPECT_EQ(FileBytes("err.txt"), "Erreur fatale : arrêt anormal du programme.\n");
  const auto now = FolderBytes(kOwnFiles);
  EXPECT_TRUE(now == old || now == done);
  for (const std::string& name : Files()) EXPECT_NE(name.front(), '.') << name;
}

// Beyond the size limit of files, a write fails with its error instead of a signal.
TEST_F(BatchTest, AFileBeyondTheSizeLimitIsAnErrorOfThatFile) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  const auto before = FolderBytes(kOwnFiles);
  const std::string command = std::string("ulimit -f 1; '") + REGRESSIONS_BATCH +
                              "' calc v.pyd --brute > out.txt 2> err.txt";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
  EXPECT_EQ(FileBytes("err.txt"),
            "Impossible de créer le fichier \"v.pyr\". Le fichier est trop volumineux.\n");
  EXPECT_TRUE(FolderBytes(kOwnFiles) == before);
}

}  // namespace
