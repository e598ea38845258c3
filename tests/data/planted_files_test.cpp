// Files another person may leave in a data folder: journals, locks and links that must never
// make the program touch a file outside the family's own names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "data/errors.h"
#include "data/family_lock.h"
#include "data/journal.h"
#include "data/line_file.h"
#include "data/transaction.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Folder = std::map<std::string, std::string>;

// Every file under the current folder, links as their target's name, with its bytes.
Folder Tree() {
  Folder tree;
  for (const auto& entry : fs::recursive_directory_iterator(".")) {
    const std::string name = entry.path().lexically_relative(".").string();
    if (entry.is_symlink())
      tree[name] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_regular_file())
      tree[name] = FileBytes(entry.path().string());
    else if (!entry.is_directory())
      tree[name] = "<spécial>";
  }
  return tree;
}

bool IsNewFileName(const std::string& path) { return path.find(".nouveau-") != std::string::npos; }

std::string MessageOfLock(const std::string& baseName) {
  try {
    const FamilyLock lock(baseName);
  } catch (const RegressionsError& error) {
    return error.what();
  }
  return "verrouillé";
}

std::string Refusal(const std::string& reason) {
  return "Le journal \".f.journal\" est refusé : " + reason +
         ". Les fichiers \"f\" ne seront pas utilisés tant qu'il ne sera pas supprimé.";
}

class PlantedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory("dehors");
    WriteBytes("dehors/cible", "à garder\r\n");
    WriteBytes("README", "commande\r\n");
    WriteBytes("f.pyd", "d\r\n");
    WriteBytes("f.pyr", "rapport\r\n");
    WriteBytes("g.pyd", "autre\r\n");
  }
  void Plant(const std::string& text) {
    WriteBytes(".f.journal", text);
    chmod(".f.journal", 0600);
  }

  TempFolder folder_;
};

using namespace std::string_literals;

// Each form of entry, naming a file outside the family: replaced, removed, cut short; by an
// absolute path, a path up the tree, or another family's name. Nothing changes, the lock is
// refused with the journal's name and reason, and the family stays refused until the journal
// is removed.
TEST_F(PlantedFilesTest, AJournalNamingAnythingButItsFamilysFilesIsRefusedAndNothingChanges) {
  const std::string outside = fs::absolute("dehors/cible").string();
  const std::string foreign = "il nomme \"";
  struct Case {
    std::string journal, named;
  };
  const std::vector<Case> cases = {
      {"\0"s + outside + "\0README\0fin"s, outside},
      {"\0../dehors/cible\0\0fin"s, "../dehors/cible"},
      {"+\0../dehors/cible\0000\0fin"s, "../dehors/cible"},
      {"\0g.pyd\0\0fin"s, "g.pyd"},
      {"../dehors/cible\0f.pyd\0\0fin"s, "../dehors/cible"},
      {"\0f.pyd\0README\0fin"s, "README"},
      {"\0f.pyd\0.g.pyd.ancien-AAAAAA\0fin"s, ".g.pyd.ancien-AAAAAA"},
      {"\0.f.lck\0\0fin"s, ".f.lck"},
      {"\0.\0\0fin"s, "."},
      {"\0f.pyd\0\0\0f.pyr\0\0\0dehors\0\0fin"s, "dehors"},
      {"\0f\x01.pyd\0\0fin"s, "f\\x01.pyd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EscapedText(c.journal));
    Plant(c.journal);
    const Folder before = Tree();
    const std::string refusal =
        Refusal(foreign + c.named + "\", qui n'est pas un fichier de la famille");
    EXPECT_EQ(MessageOfLock("f"), refusal);
    EXPECT_EQ(MessageOfLock("f"), refusal);
    EXPECT_THROW(WriteLines("f.pya", TextList{"x"}), JournalRefusedError);
    EXPECT_THROW(FamilyReadLock("f"), JournalRefusedError);
    EXPECT_EQ(Tree(), before);
  }
  fs::remove(".f.journal");
  EXPECT_EQ(MessageOfLock("f"), "verrouillé");
}

// The journal itself: a link (even to a journal of the family's own), a FIFO, one that others
// may write, one that is not a journal at all.
TEST_F(PlantedFilesTest, AJournalThatIsNotTheUsersOwnPlainFileIsRefused) {
  WriteBytes("dehors/journal", "\0f.pyd\0\0fin"s);
  struct Case {
    std::function<void()> plant;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {[] { fs::create_symlink("dehors/journal", ".f.journal"); }, "c'est un lien symbolique"},
      {[] { mkfifo(".f.journal", 0600); }, "ce n'est pas un fichier ordinaire"},
      {[] {
         WriteBytes(".f.journal", "\0f.pyd\0\0fin"s);
         chmod(".f.journal", 0622);
       },
       "d'autres utilisateurs peuvent le modifier"},
      {[] { WriteBytes(".f.journal", "\0f.pyd\0fin"s); }, "il est illisible"},
      {[] { WriteBytes(".f.journal", "+\0f.pyr\0999999999999999999999\0fin"s); },
       "il est illisible"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    c.plant();
    const Folder before = Tree();
    EXPECT_EQ(MessageOfLock("f"), Refusal(c.reason));
    EXPECT_EQ(Tree(), before);
    fs::remove(".f.journal");
  }
}

// A journal of the family's own names, whose results file was made a link since: the undo does
// not follow the link, names the file as the family names it, and leaves the linked file alone.
TEST_F(PlantedFilesTest, AnUndoMetWithALinkSaysSoAndLeavesWhatItNames) {
  fs::remove("f.pyr");
  fs::create_symlink("dehors/cible", "f.pyr");
  Plant("+\0f.pyr\0"s + "3\0fin"s);
  const Folder before = Tree();
  EXPECT_EQ(MessageOfLock("f"),
            "Impossible de créer le fichier \"f.pyr\". \"f.pyr\" est un lien "
            "symbolique, qui n'est pas suivi pour écrire");
  EXPECT_EQ(Tree(), before);
}

// A print written while another action of the family is in its commit (held there by a slow
// rename): the print has no journal of its own to share, so it neither reads nor undoes the
// family's, and the family's action commits whole.
TEST_F(PlantedFilesTest, AnOutputWrittenDuringAFamilysCommitLeavesItsJournalAlone) {
  WriteBytes("f.pya", "affichage\r\n");
  std::atomic<bool> inCommit = false, printed = false;
  ObserveFileSystemCalls([&](const FileSystemCall& call) {
    if (call.Name == "rename" && call.To == "f.pyd" && IsNewFileName(call.Path)) {
      inCommit = true;
      while (!printed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
  });
  std::string failure;
  std::thread action([&] {
    try {
      WriteFilesTogether({{"f.pyd", TextList{"nouveau d"}}, {"f.pya", TextList{"nouveau a"}}});
    } catch (const RegressionsError& error) {
      failure = error.what();
    }
  });
  for (int wait = 0; !inCommit && wait < 10000; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(fs::exists(".f.journal"));
  ReplaceFileWith("f.pdf", [](const std::string& temporary) { WriteBytes(temporary, "%PDF"); });
  printed = true;
  action.join();
  ObserveFileSystemCalls(nullptr);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(FileBytes("f.pyd"), "nouveau d\r\n");
  EXPECT_EQ(FileBytes("f.pya"), "nouveau a\r\n");
  EXPECT_EQ(FileBytes("f.pdf"), "%PDF");
  EXPECT_FALSE(fs::exists(".f.journal"));
}

// A lock planted as a link, or another user's lock file, is said to be so, not taken for a
// calculation at work.
TEST_F(PlantedFilesTest, ALockThatIsALinkOrAnotherUsersIsReportedAsSuch) {
  fs::create_symlink("dehors/cible", ".f.lck");
  EXPECT_EQ(MessageOfLock("f"),
            "Impossible de verrouiller les fichiers \"f\" (verrou \".f.lck\"). \".f.lck\" est un "
            "lien symbolique, qui n'est pas suivi pour écrire");
  EXPECT_EQ(FileBytes("dehors/cible"), "à garder\r\n");
  fs::remove(".f.lck");
  if (geteuid() != 0) GTEST_SKIP() << "changer le propriétaire d'un fichier demande root";
  WriteBytes(".f.lck", "");
  ASSERT_EQ(chown(".f.lck", 65534, 65534), 0);
  EXPECT_EQ(MessageOfLock("f"),
            "Impossible de verrouiller les fichiers \"f\" : le verrou \".f.lck\" appartient à un "
            "autre utilisateur");
  ASSERT_EQ(chown(".f.lck", 0, 0), 0);
  WriteBytes(".f.journal", "\0f.pyd\0\0fin"s);
  ASSERT_EQ(chown(".f.journal", 65534, 65534), 0);
  EXPECT_EQ(MessageOfLock("f"), Refusal("il appartient à un autre utilisateur"));
  EXPECT_TRUE(fs::exists("f.pyd"));
}

// Another user, in a shared folder open to all (sticky, as a shared /tmp), holds a lock of
// their own and leaves a journal: the user is told whose they are, and none of the user's
// files goes.
TEST_F(PlantedFilesTest, AnotherUserInASharedFolderCannotMakeTheUserLoseAFile) {
  if (geteuid() != 0) GTEST_SKIP() << "un second utilisateur demande root";
  const passwd* other = getpwnam("nobody");
  const uid_t uid = other ? other->pw_uid : 65534;
  const gid_t gid = other ? other->pw_gid : 65534;
  fs::create_directory("partage");
  chmod(".", 0755);
  chmod("partage", 01777);
  WriteBytes("partage/f.pyd", "d\r\n");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0) _exit(1);
    const int lock = open("partage/.f.lck", O_RDWR | O_CREAT, 0644);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) _exit(1);
    WriteBytes("partage/.f.journal", "\0f.pyd\0\0fin"s);
    (void)!write(ready[1], "x", 1);
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(MessageOfLock("partage/f"),
            "Impossible de verrouiller les fichiers \"partage/f\" : le verrou \"partage/.f.lck\" "
            "appartient à un autre utilisateur");
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  fs::remove("partage/.f.lck");
  EXPECT_EQ(MessageOfLock("partage/f"),
            "Le journal \"partage/.f.journal\" est refusé : il appartient à un autre utilisateur. "
            "Les fichiers \"partage/f\" ne seront pas utilisés tant qu'il ne sera pas supprimé.");
  EXPECT_EQ(FileBytes("partage/f.pyd"), "d\r\n");
}

}  // namespace
