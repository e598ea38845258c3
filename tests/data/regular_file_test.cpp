/*
 * Checks that a FIFO, a device and a folder are refused with a message that gives the path and the
 * reason, for reading and, with the FIFO, for writing. A last test fixes the wording for a
 * read-only file system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "data/errors.h"
#include "data/line_file.h"
#include "support/temp_folder.h"

namespace {

struct Refusal {
  const char* Kind;
  std::string Path;
  std::string Reason;
};

// A FIFO without a writer would block an ordinary open for ever: the reader must not wait.
TEST(RegularFileTest, OnlyRegularFilesAreReadOrReplaced) {
  TempFolder folder;
  // The relative name keeps the temporary folder's random path out of the expected messages.
  ASSERT_EQ(mkfifo("tube.pyd", 0600), 0);
  std::filesystem::create_directory("dossier.pyr");
  const std::vector<Refusal> refusals = {
      {"fifo", "tube.pyd", "\"tube.pyd\" n'est pas un fichier ordinaire"},
      {"device", "/dev/null", "\"/dev/null\" n'est pas un fichier ordinaire"},
      {"folder", "dossier.pyr", "Le nom désigne un dossier"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.Kind);
    try {
      ReadLines(refusal.Path);
      ADD_FAILURE() << "read";
    } catch (const FileOpenError& error) {
      EXPECT_EQ(error.what(),
                "Impossible d'ouvrir le fichier \"" + refusal.Path + "\". " + refusal.Reason);
    }
  }
  try {
    WriteLines("tube.pyd", std::vector<std::string>{"1"});
    ADD_FAILURE() << "replaced";
  } catch (const FileCreateError& error) {
    EXPECT_EQ(error.what(), std::string("Impossible de créer le fichier \"tube.pyd\". "
                                        "\"tube.pyd\" n'est pas un fichier ordinaire"));
  }
  // A writer that replaced the path would have left a regular file there, so the refused write is
  // also checked on the disk.
  struct stat info {};
  ASSERT_EQ(stat("tube.pyd", &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(RegularFileTest, ReadOnlyFileSystemHasItsOwnReason) {
  EXPECT_EQ(SystemReason(EROFS), "Système de fichiers en lecture seule");
}

}  // namespace
