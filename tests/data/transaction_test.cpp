#include "data/transaction.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>

#include "data/errors.h"
#include "data/family_lock.h"
#include "data/held_file.h"
#include "data/line_file.h"
#include "data/result_files.h"
#include "support/temp_folder.h"

namespace {

using Folder = std::map<std::string, std::string>;

// Every entry of the current folder with its bytes.
Folder Snapshot() {
  Folder folder;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    folder[entry.path().filename().string()] =
        entry.is_directory() ? "<dossier>" : FileBytes(entry.path().string());
  return folder;
}

// Runs action in a child process killed (_exit, nothing flushed) at its file system call number
// at; one past its last call lets it end.
void RunKilledAtCall(std::size_t at, const std::function<void()>& action) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::size_t call = 0;
    ObserveFileSystemCalls([&](const FileSystemCall&) {
      if (call++ == at) _exit(0);
      return 0;
    });
    action();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

bool IsNewFile(const std::string& path) { return path.find(".nouveau-") != std::string::npos; }
bool IsJournal(const std::string& path) {
  return std::filesystem::path(path).filename() == ".f.journal";
}

// A family of files in a folder of its own, as they were before the action (old_).
class FamilyFilesTest : public ::testing::Test {
 protected:
  void TearDown() override { ObserveFileSystemCalls(nullptr); }
  void RestoreOld() {
    for (const auto& [name, bytes] : old_) WriteBytes(name, bytes);
  }
  // What the next holder of the family's lock finds.
  static Folder Recovered() {
    { const FamilyLock lock("f"); }
    return Snapshot();
  }

  TempFolder folder_;
  Folder old_;
};

// A family of two files replaced, one created and one removed, by one action.
class TransactionTest : public FamilyFilesTest {
 protected:
  void SetUp() override {
    WriteBytes("f.pyd", "ancien d\r\n");
    WriteBytes("f.pya", "ancien a\r\n");
    WriteBytes("f.coef", "ancien c\r\n");
    old_ = Snapshot();
  }

  static void WriteFamily() {
    WriteFilesTogether({{"f.pyd", TextList{"nouveau d"}},
                        {"f.pya", TextList{"nouveau a"}},
                        {"f.pyr", TextList{"nouveau r"}}},
                       {"f.coef", "f.pyr-absent"});
  }
  static const Folder& New() {
    static const Folder folder = {
        {"f.pyd", "nouveau d\r\n"}, {"f.pya", "nouveau a\r\n"}, {"f.pyr", "nouveau r\r\n"}};
    return folder;
  }
  // The calls a fault-free write makes.
  std::vector<FileSystemCall> CallsOfAWrite() {
    std::vector<FileSystemCall> calls;
    ObserveFileSystemCalls([&](const FileSystemCall& call) {
      calls.push_back(call);
      return 0;
    });
    WriteFamily();
    ObserveFileSystemCalls(nullptr);
    Reset();
    return calls;
  }
  void Reset() {
    RestoreOld();
    std::filesystem::remove("f.pyr");
  }
};

// Each new file is durable before it replaces its target, the journal before the first
// target is replaced, and the renames before the journal goes.
TEST_F(TransactionTest, EveryFileIsSyncedBeforeTheRenameThatDependsOnIt) {
  const std::vector<FileSystemCall> calls = CallsOfAWrite();
  const auto index = [&](auto&& match) {
    return std::find_if(calls.begin(), calls.end(), match) - calls.begin();
  };
  const auto last = [&](auto&& match) {
    return calls.rend() - std::find_if(calls.rbegin(), calls.rend(), match) - 1;
  };
  const long journalRenamed =
      index([](const FileSystemCall& c) { return c.Name == "rename" && IsJournal(c.To); });
  const long firstReplaced = index([](const FileSystemCall& c) {
    return c.Name == "rename" && IsNewFile(c.Path) && !IsJournal(c.To);
  });
  const long lastReplaced =
      last([](const FileSystemCall& c) { return c.Name == "rename" && !IsJournal(c.To); });
  const long journalRemoved =
      index([](const FileSystemCall& c) { return c.Name == "unlink" && IsJournal(c.Path); });
  ASSERT_LT(journalRenamed, firstReplaced);
  ASSERT_LT(lastReplaced, journalRemoved);
  ASSERT_LT(journalRemoved, static_cast<long>(calls.size()));

  for (long i = 0; i < static_cast<long>(calls.size()); ++i) {
    if (calls[i].Name != "rename") continue;
    const long synced = index(
        [&](const FileSystemCall& c) { return c.Name == "fsync" && c.Path == calls[i].Path; });
    EXPECT_LT(synced, i) << calls[i].Path << " renamed before it was synced";
  }
  const auto folderSyncBetween = [&](long from, long to) {
    for (long i = from + 1; i < to; ++i)
      if (calls[i].Name == "fsyncdir") return true;
    return false;
  };
  EXPECT_TRUE(folderSyncBetween(journalRenamed, firstReplaced));
  EXPECT_TRUE(folderSyncBetween(lastReplaced, journalRemoved));
}

// Whichever call fails, the action is reported failed with every file old, or it succeeds
// with every file new; the next holder of the lock finds the same and nothing else.
TEST_F(TransactionTest, AFailedCallAnywhereLeavesEveryFileOldOrEveryFileNew) {
  const std::size_t count = CallsOfAWrite().size();
  for (std::size_t failing = 0; failing < count; ++failing) {
    SCOPED_TRACE("call " + std::to_string(failing));
    Reset();
    std::size_t call = 0;
    ObserveFileSystemCalls([&](const FileSystemCall&) { return call++ == failing ? EIO : 0; });
    bool failed = false;
    try {
      WriteFamily();
    } catch (const RegressionsError& error) {
      failed = true;
      EXPECT_NE(std::string(error.what()).find("Erreur d'entrée/sortie"), std::string::npos);
    }
    ObserveFileSystemCalls(nullptr);
    EXPECT_EQ(Recovered(), failed ? old_ : New());
  }
}

// A kill at any call leaves a family that the next holder of the lock finds all old or all
// new, with no file left over.
TEST_F(TransactionTest, AKillAtAnyCallLeavesEveryFileOldOrEveryFileNew) {
  const std::size_t count = CallsOfAWrite().size();
  int olds = 0, news = 0;
  for (std::size_t killed = 0; killed <= count; ++killed) {
    SCOPED_TRACE("call " + std::to_string(killed));
    Reset();
    RunKilledAtCall(killed, [&] { WriteFamily(); });
    const Folder found = Recovered();
    if (found == old_)
      ++olds;
    else
      EXPECT_EQ(found, New());
    news += found == New();
  }
  EXPECT_GT(olds, 0);
  EXPECT_GT(news, 0);
}

// An action whose undo failed too is undone by the next one of the same holder of the lock,
// before that one needs the journal: a failure of the next one leaves every file old.
TEST_F(TransactionTest, AnActionThatCouldNotBeUndoneIsUndoneBeforeTheNextOne) {
  {
    const FamilyLock lock("f");
    int replaced = 0;
    ObserveFileSystemCalls([&](const FileSystemCall& c) {
      if (c.Name != "rename" || IsJournal(c.To)) return 0;
      if (c.Path.find(".ancien-") != std::string::npos) return EIO;  // the undo
      return ++replaced == 2 ? EIO : 0;
    });
    EXPECT_THROW(WriteFamily(), RegressionsError);
    EXPECT_TRUE(std::filesystem::exists(".f.journal"));
    ObserveFileSystemCalls([&](const FileSystemCall& c) {
      return c.Name == "rename" && IsNewFile(c.Path) && !IsJournal(c.To) ? EIO : 0;
    });
    EXPECT_THROW(WriteFamily(), RegressionsError);
    ObserveFileSystemCalls(nullptr);
  }
  EXPECT_EQ(Snapshot(), old_);
}

// The lock is never skipped: where it cannot be taken, nothing is written.
TEST_F(TransactionTest, AFamilyWhoseLockCannotBeTakenIsNotWritten) {
  std::filesystem::create_directory(".f.lck");
  old_ = Snapshot();
  try {
    WriteFamily();
    ADD_FAILURE() << "written";
  } catch (const FamilyLockError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Impossible de verrouiller les fichiers \"f\" (verrou \".f.lck\"). Le nom désigne "
              "un dossier");
  }
  EXPECT_EQ(Snapshot(), old_);
}

// The files of the current folder that descriptors of this process name (" (deleted)" after
// the name of one that has none left).
std::vector<std::string> OpenFilesHere() {
  const std::string here = std::filesystem::current_path().string() + "/";
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (!error && target.starts_with(here)) names.push_back(target.substr(here.size()));
  }
  return names;
}

// A data file and a results file large enough to be held open while they are replaced or
// removed: once the action has ended, committed or not, neither is open any more, so that a
// removed one gives its room back.
class HeldFilesTest : public FamilyFilesTest {
 protected:
  void SetUp() override {
    WriteBytes("f.pyd", std::string(5 << 20, 'd'));
    WriteBytes("f.pya", "ancien a\r\n");
    WriteBytes("f.pyr", std::string(5 << 20, 'r'));
    old_ = Snapshot();
  }
  static void WriteFamily() {
    WriteFilesTogether({{"f.pyd", TextList{"nouveau d"}}, {"f.pya", TextList{"nouveau a"}}},
                       {"f.pyr"});
  }
};

TEST_F(HeldFilesTest, NoFileStaysOpenOnceTheActionHasEnded) {
  const struct {
    std::string call, path;  // the call that fails, on a path that ends so
    bool committed;
  } cases[] = {{"", "", true},
               {"rename", "f.pya", false},        // a target replaced
               {"unlink", ".f.journal", false}};  // the commit
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call + " " + c.path);
    RestoreOld();
    std::vector<std::string> openAtCommit;
    ObserveFileSystemCalls([&](const FileSystemCall& call) {
      if (call.Name == "fsync" && openAtCommit.empty()) openAtCommit = OpenFilesHere();
      const std::string& path = call.Name == "rename" ? call.To : call.Path;
      return call.Name == c.call && path.ends_with(c.path) ? EIO : 0;
    });
    EXPECT_EQ(c.committed, [] {
      try {
        WriteFamily();
        return true;
      } catch (const RegressionsError&) {
        return false;
      }
    }());
    ObserveFileSystemCalls(nullptr);
    EXPECT_NE(std::find(openAtCommit.begin(), openAtCommit.end(), "f.pyd"), openAtCommit.end());
    EXPECT_NE(std::find(openAtCommit.begin(), openAtCommit.end(), "f.pyr"), openAtCommit.end());
    WaitForReleasedFiles();
    EXPECT_EQ(OpenFilesHere(), std::vector<std::string>{});
    const Folder found = Recovered();
    if (c.committed)
      EXPECT_EQ(found, (Folder{{"f.pyd", "nouveau d\r\n"}, {"f.pya", "nouveau a\r\n"}}));
    else
      EXPECT_EQ(found, old_);
  }
}

// A calculation on a family whose results file exists: the coefficient file replaced and the
// results file appended in place.
class AppendingTest : public FamilyFilesTest {
 protected:
  void SetUp() override {
    WriteBytes("f.pyd", "d\r\n");
    WriteBytes("f.pyr", "ancien r\r\n");
    WriteBytes("f.coef", "9\r\n");
    old_ = Snapshot();
  }

  static void Calculate() {
    SaveCalculationFiles({"f", rkPolynomial}, {"1", "2"},
                         {1, [](std::size_t, std::string& out) { out += "bloc"; }});
  }
  Folder New() const {
    Folder folder = old_;
    folder["f.pyr"] = "ancien r\r\nbloc\r\n";
    folder["f.coef"] = "1\r\n2\r\n";
    return folder;
  }
  void Reset() { RestoreOld(); }
  std::size_t CallsOfACalculation() {
    std::size_t calls = 0;
    ObserveFileSystemCalls([&](const FileSystemCall&) { return ++calls, 0; });
    Calculate();
    ObserveFileSystemCalls(nullptr);
    Reset();
    return calls;
  }
};

TEST_F(AppendingTest, TheResultsFileGrowsWhereItIs) {
  struct stat before {};
  ASSERT_EQ(stat("f.pyr", &before), 0);
  Calculate();
  struct stat after {};
  ASSERT_EQ(stat("f.pyr", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(Snapshot(), New());
}

TEST_F(AppendingTest, AFailedCallOrAKillAnywhereLeavesTheResultsFileOldOrNew) {
  const std::size_t count = CallsOfACalculation();
  int olds = 0, news = 0;
  for (std::size_t at = 0; at <= count; ++at) {
    SCOPED_TRACE("call " + std::to_string(at));
    Reset();
    std::size_t call = 0;
    ObserveFileSystemCalls([&](const FileSystemCall&) { return call++ == at ? EIO : 0; });
    bool failed = false;
    try {
      Calculate();
    } catch (const FileCreateError&) {
      failed = true;
    }
    ObserveFileSystemCalls(nullptr);
    EXPECT_EQ(Recovered(), failed ? old_ : New());

    Reset();
    RunKilledAtCall(at, [&] { Calculate(); });
    const Folder found = Recovered();
    if (found == old_)
      ++olds;
    else
      EXPECT_EQ(found, New());
    news += found == New();
  }
  EXPECT_GT(olds, 0);
  EXPECT_GT(news, 0);
}

}  // namespace
