// Readers of a family (a graph, a listing, the statistics, a window showing it) see it only
// as committed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "data/errors.h"
#include "data/family_lock.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// Runs hold in a child process that keeps what it took until the parent's check has run.
class OtherProcess {
 public:
  explicit OtherProcess(const std::function<void()>& hold) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(done_) != 0) throw std::runtime_error("pipe");
    child_ = fork();
    if (child_ == 0) {
      hold();
      (void)!write(ready[1], "x", 1);
      char byte;
      (void)!read(done_[0], &byte, 1);
      _exit(0);
    }
    char byte = 0;
    (void)!read(ready[0], &byte, 1);
  }
  ~OtherProcess() {
    (void)!write(done_[1], "x", 1);
    waitpid(child_, nullptr, 0);
  }

 private:
  int done_[2];
  pid_t child_ = -1;
};

bool InUse(const std::function<void()>& take) {
  try {
    take();
  } catch (const FamilyInUseError&) {
    return true;
  }
  return false;
}

TEST(ReadLockTest, ReadersShareTheLockAndAWriterWaitsForThemAsTheyWaitForIt) {
  TempFolder folder;
  {
    std::unique_ptr<FamilyReadLock> reader;
    OtherProcess other([&] { reader = std::make_unique<FamilyReadLock>("f"); });
    EXPECT_FALSE(InUse([] { FamilyReadLock("f", 100ms); }));
    EXPECT_TRUE(InUse([] { FamilyLock("f", 100ms); }));
  }
  {
    std::unique_ptr<FamilyLock> writer;
    OtherProcess other([&] { writer = std::make_unique<FamilyLock>("f"); });
    EXPECT_TRUE(InUse([] { FamilyReadLock("f", 100ms); }));
  }
  EXPECT_FALSE(InUse([] { FamilyLock("f", 100ms); }));
  EXPECT_FALSE(std::filesystem::exists(".f.lck"));
  // A name too long for a lock: no writer can hold that family.
  EXPECT_FALSE(InUse([] { FamilyReadLock(std::string(250, 'n'), 100ms); }));
  // Within a process that writes the family, reading it is part of its own action.
  const FamilyLock writer("f");
  EXPECT_FALSE(InUse([] { FamilyReadLock("f", 100ms); }));
}

// A commit killed after its first rename: the reader finds the family as it was before.
TEST(ReadLockTest, AnActionAKillInterruptedIsUndoneBeforeTheFamilyIsRead) {
  TempFolder folder;
  WriteBytes("f.pyd", "nouveau d\r\n");
  WriteBytes(".f.pyd.ancien-AAAAAA", "ancien d\r\n");
  WriteBytes(".f.pya.nouveau-BBBBBB", "nouveau a\r\n");
  WriteBytes("f.pya", "ancien a\r\n");
  WriteBytes(".f.journal",
             ".f.pyd.nouveau-CCCCCC\0f.pyd\0.f.pyd.ancien-AAAAAA\0"s
             ".f.pya.nouveau-BBBBBB\0f.pya\0\0fin"s);
  {
    const FamilyReadLock reader("f.pya", FamilyReadLock::OfFile{});
    EXPECT_EQ(FileBytes("f.pyd"), "ancien d\r\n");
    EXPECT_FALSE(std::filesystem::exists("f.pya"));
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

// A folder the user may not write (installed examples, a read-only share) is read as it is
// when no action of the family is left to undo, and refused when one is.
TEST(ReadLockTest, AFolderWhereNoLockCanBeMadeIsReadWhenNothingIsLeftToUndo) {
  TempFolder folder;
  WriteBytes("f.pyd", "d\r\n");
  chmod(".", 0555);
  const auto readAsAnother = []() -> std::string {
    int result[2];
    if (pipe(result) != 0) return "pipe";
    const pid_t child = fork();
    if (child == 0) {
      if (geteuid() == 0 &&
          (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
        _exit(1);
      std::string message = "lu";
      try {
        const FamilyReadLock reader("f", 100ms);
      } catch (const RegressionsError& error) {
        message = error.what();
      }
      (void)!write(result[1], message.data(), message.size());
      _exit(0);
    }
    close(result[1]);
    char buffer[512];
    const ssize_t count = read(result[0], buffer, sizeof buffer);
    waitpid(child, nullptr, 0);
    return std::string(buffer, count > 0 ? static_cast<std::size_t>(count) : 0);
  };
  EXPECT_EQ(readAsAnother(), "lu");
  EXPECT_FALSE(std::filesystem::exists(".f.lck"));
  chmod(".", 0755);
  WriteBytes(".f.journal", "\0f.pyd\0\0fin"s);
  chmod(".", 0555);
  EXPECT_EQ(readAsAnother(),
            "Impossible de verrouiller les fichiers \"f\" (verrou \".f.lck\"). Accès refusé");
  chmod(".", 0755);
}

}  // namespace
