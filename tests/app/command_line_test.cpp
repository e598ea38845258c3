/*
 * Runs the program through the shell with --help, -h and --version, and checks its exit code and
 * what it writes to each output stream.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/bytes.h"
#include "support/temp_folder.h"

namespace {

// The help and the version need no display: the program is run without one.
TEST(CommandLineTest, HelpAndVersionAreShownWithoutAWindow) {
  const TempFolder folder;
  struct Case {
    std::string argument;
    std::string startOfOutput;
  };
  for (const Case& c : {Case{"--help", "usage : regressions "}, Case{"-h", "usage : regressions "},
                        Case{"--version", "regressions " REGRESSIONS_VERSION "\n"}}) {
    const std::string command =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= '") + REGRESSIONS_APP +
        "' " + c.argument + " > out.txt 2> err.txt";
    // std::system returns a wait status, from which WEXITSTATUS takes the exit code.
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.argument << ": " << FileBytes("err.txt");
    // Only the start is compared, so the rest of the help can change freely.
    EXPECT_TRUE(FileBytes("out.txt").starts_with(c.startOfOutput)) << FileBytes("out.txt");
    EXPECT_EQ(FileBytes("err.txt"), "") << c.argument;
  }
}

}  // namespace
