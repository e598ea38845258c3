/*
 * Puts the program before damaged data, read-only files, locks, planted journals, links and
 * failing system calls, and checks that a refusal changes nothing. Most tests follow one path:
 * build a family with import and calc, set the trap, take a snapshot with FolderBytes, run the
 * command, then compare code, message and snapshot. The snapshot must come after the trap is set,
 * and it leaves out kOwnFiles because each run rewrites them.
 */
#include "batch_test.h"

namespace {

// A multiple data file of the given rows of values (X then Y), written as a script might.
void WriteMultiple(const std::string& path, const std::vector<std::vector<std::string>>& rows) {
  std::string bytes;
  for (const auto& row : rows)
    for (const std::string& value : row) bytes += value + "\r\n";
  bytes += std::to_string(rows.size()) + "\r\n" + std::to_string(rows[0].size()) + "\r\nT\r\n";
  WriteBytes(path, bytes);
}

TEST_F(BatchTest, FaultsOfTheFilesAreErrorsThatLeaveEveryFileAsItWas) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  ASSERT_EQ(Batch("calc v.pyd --brute").code, 0);
  // 10,000 series: an overflow in the sums at series 2, a text that is no number at 9,000.
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 10000; ++i) rows.push_back({std::to_string(i % 7), std::to_string(i)});
  // 1E200 fits a double but its square, 1E400, does not: the limit is about 1.8E308. The message
  // expected below is the overflow, so the fault of the earlier series wins over the bad text at
  // 9,000.
  rows[1][0] = "1E200";
  rows[9000][0] = "abc";
  WriteMultiple("ordre.mud", rows);
  // Unlike 1E200 above, 1e5000 is already too large for a double when it is read.
  WriteMultiple("loin.mud", {{"1", "2"}, {"1e5000", "3"}, {"3", "5"}});
  WriteMultiple("nul.mud", {{"1", "2"},
                            {std::string("2\0"
                                         "5",
                                         3),
                             "3"},
                            {"3", "5"}});
  // 1 << 25 digits make 32 MiB on one line, enough to meet the limit named in the message.
  WriteBytes("long.mud", "1\r\n" + std::string(1 << 25, '1') + "\r\n1\r\n2\r\nT\r\n");
  WriteBytes("long.mua", "affichage\r\n");
  for (const char* display : {"ordre.mua", "loin.mua", "nul.mua"}) WriteBytes(display, "a\r\n");
  // One snapshot serves all the cases, so a file changed by one of them also fails those after it.
  const auto before = FolderBytes(kOwnFiles);

  struct Case {
    std::string arguments, message;
  };
  // The F1 of 1e39 is beyond the largest float, about 3.4e38, though well within a double. The
  // last case fails on its output folder, which must not be created either.
  const std::vector<Case> cases = {
      {"calc ordre.mud --brute", "Débordement en virgule flottante.\n"},
      {"calc loin.mud --brute", "Débordement en virgule flottante.\n"},
      {"calc nul.mud --brute",
       "Le fichier \"nul.mud\", ligne 3 : la valeur '2\\x005' contient un caractère de "
       "contrôle.\n"},
      {"calc long.mud --brute",
       "Le fichier \"long.mud\" n'est pas un fichier de données valide : ligne trop longue (32 "
       "Mio au plus)\n"},
      {"calc v.pyd --optimise --f1 1e39 --f2 1", "Débordement en virgule flottante.\n"},
      {"print v.pya -o absent/v.pdf",
       "Impossible de créer le fichier \"absent/v.pdf\". Le dossier \"absent\" n'existe pas.\n"},
  };
  for (const Case& c : cases) {
    const Result r = Batch(c.arguments);
    EXPECT_EQ(r.code, 1) << c.arguments;
    EXPECT_EQ(r.err, c.message) << c.arguments;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the contents of the folder, 32
    // MiB line included.
    EXPECT_TRUE(FolderBytes(kOwnFiles) == before) << c.arguments;
  }
}

TEST_F(BatchTest, AReadOnlyResultsOrCoefficientFileIsRefusedAndKept) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  ASSERT_EQ(Batch("calc v.pyd --brute").code, 0);
  for (const std::string file : {"v.coef", "v.pyr"}) {
    // Setting permissions this way replaces all the bits, leaving mode 0400.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    const auto before = FolderBytes(kOwnFiles);
    const Result r = Batch("calc v.pyd --brute");
    // With v.pyr read-only, v.coef could still be written, yet it must stay as it was: both files
    // have to be checked before either is replaced.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Impossible de créer le fichier \"" + file + "\". Accès refusé.\n");
    EXPECT_TRUE(FolderBytes(kOwnFiles) == before) << file;
    // Write access is given back so that the next turn has a single read-only file and its message
    // names the right one.
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
}

TEST_F(BatchTest, AFamilyInUseIsRefusedBeforeAnythingIsWritten) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  // The lock is held by the test's own process until the end of the function, so both commands
  // below meet it from another process.
  const FamilyLock other("v");
  const auto before = FolderBytes(kOwnFiles);
  for (const std::string arguments :
       {"calc v.pyd --brute", "import --kind polynomial --base v --force"}) {
    const Result r = Batch(arguments, arguments.starts_with("import") ? kPairs : "");
    EXPECT_EQ(r.code, 1) << arguments;
    // Only the end of stderr is compared, as import may first describe how it read its input.
    EXPECT_TRUE(r.err.ends_with(
        "Les fichiers \"v\" sont utilisés par un autre calcul.\nRéessayer quand il sera "
        "terminé.\n"))
        << r.err;
    EXPECT_TRUE(FolderBytes(kOwnFiles) == before) << arguments;
  }
}

// Readers take the family's lock: a journal planted beside it, naming a file of the user's
// elsewhere, stops every one of them before it reads, and nothing is written.
TEST_F(BatchTest, EveryReaderRecoversTheFamilyFirstAndRefusesAForeignJournal) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  ASSERT_EQ(Batch("calc v.pyd --brute").code, 0);
  // The length is explicit because the text holds NUL bytes: 1 + 9 + 1 + 5 + 1 + 3 = 20. The first
  // name points outside the folder, the second is a true member of the family.
  WriteBytes(".v.journal", std::string("\0../profil\0v.pya\0fin", 20));
  chmod(".v.journal", 0600);
  const auto before = FolderBytes(kOwnFiles);
  for (const std::string arguments :
       {"print v.pyr -o v.pdf", "graph v.pyd -o v.svg", "stats v.pyd --brute",
        "export v.pyd -o v.csv", "calc v.pyd --brute"}) {
    const Result r = Batch(arguments);
    EXPECT_EQ(r.code, 1) << arguments;
    EXPECT_EQ(r.err,
              "Le journal \".v.journal\" est refusé : il nomme \"../profil\", qui n'est pas un "
              "fichier de la famille. Les fichiers \"v\" ne seront pas utilisés tant qu'il ne sera "
              "pas supprimé.\n")
        << arguments;
    EXPECT_TRUE(FolderBytes(kOwnFiles) == before) << arguments;
  }
}

// A results file or a listing planted as a link to a file elsewhere is refused by name; the
// file it names is left as it was.
TEST_F(BatchTest, NoResultsFileOrListingIsWrittenThroughALink) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  std::filesystem::create_directory("archive");
  WriteBytes("archive/v.pyr", "rapport\r\n");
  // One link leads to an existing file, which following it would overwrite; the other leads to
  // nothing, and following it would create archive/absent.pdf.
  std::filesystem::create_symlink("archive/v.pyr", "v.pyr");
  std::filesystem::create_symlink("archive/absent.pdf", "liste.pdf");
  const auto refused = [](const std::string& name) {
    return "Impossible de créer le fichier \"" + name + "\". \"" + name +
           "\" est un lien symbolique, qui n'est pas suivi pour écrire.\n";
  };
  const Result calc = Batch("calc v.pyd --brute");
  EXPECT_EQ(calc.code, 1);
  EXPECT_TRUE(calc.err.ends_with(refused("v.pyr"))) << calc.err;
  const Result print = Batch("print v.pya -o liste.pdf");
  EXPECT_EQ(print.code, 1);
  EXPECT_TRUE(print.err.ends_with(refused("liste.pdf"))) << print.err;
  EXPECT_EQ(FileBytes("archive/v.pyr"), "rapport\r\n");
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"archive", "liste.pdf", "v.pya", "v.pyd", "v.pyn", "v.pyr"}));
  // Distance to the default end iterator counts the entries: a single one means that nothing was
  // created through the dangling link.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("archive"), {}), 1);
}

// A new family's name is one of the current folder; an option is given once, within its range.
TEST_F(BatchTest, NamesStayInTheFolderAndOptionsAreGivenOnceWithinTheirRange) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  // This path lies outside the test's folder, so a file left there by an earlier run would make
  // the last check on it fail. Removing a missing file is no error.
  std::filesystem::remove("../evasion.pyd");
  const auto before = FolderBytes(kOwnFiles);
  // The shell's printf puts a real newline or tab inside the name. The other cases are paths, the
  // two dot names, repeated options, and values just outside their range, such as degree 11 or a
  // negative F2.
  for (const std::string arguments :
       {"import --kind polynomial --base ../evasion", "import --kind polynomial --base /tmp/ev",
        "import --kind polynomial --base sous/nom", "import --kind polynomial --base .",
        "import --kind polynomial --base ..",
        "import --kind polynomial --base \"$(printf 'a\\nb')\"",
        "import --kind polynomial --base \"$(printf 'a\\tb')\"",
        "import --kind polynomial --kind multiple", "calc v.pyd --brute --degree 2 --degree 5",
        "calc v.pyd --brute --brute", "calc v.pyd --brute --degree -1",
        "stats v.pyd --brute --degree 11", "calc v.pyd --optimise --f1 -3 --f2 -4",
        "stats v.pyd --optimise --f1 3 --f2 -1", "print v.pya -o a.pdf -o b.pdf"}) {
    const Result r = Batch(arguments, arguments.starts_with("import") ? kPairs : "");
    EXPECT_EQ(r.code, 2) << arguments << ": " << r.err;
    EXPECT_NE(r.err.find("usage :"), std::string::npos) << arguments << ": " << r.err;
    EXPECT_TRUE(FolderBytes(kOwnFiles) == before) << arguments;
  }
  EXPECT_FALSE(std::filesystem::exists("../evasion.pyd"));
  // The lower bounds themselves are accepted, degree 0 here and F2 0 below, and --predict is the
  // exception that may be repeated.
  EXPECT_EQ(Batch("stats v.pyd --brute --degree 0 --predict 1 --predict 2").code, 0);
  EXPECT_EQ(Batch("stats v.pyd --optimise --f1 3 --f2 0").code, 0);
}

// A stat that fails otherwise than "no such file" is no missing results file: the history of
// the family is kept and the fault told.
TEST_F(BatchTest, AResultsFileThatCannotBeStatedIsAnErrorNotAMissingFile) {
  if (!HasStrace()) GTEST_SKIP() << "strace is needed";
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  ASSERT_EQ(Batch("calc v.pyd --brute").code, 0);
  const auto before = FolderBytes(kOwnFiles);
  const std::string stats = "stat,lstat,newfstatat,statx";
  // All four stat calls are made to fail with EIO, since the one used depends on the C library and
  // the platform. -P limits this to v.pyr, and strace hands back the exit code of the program it
  // ran.
  const std::string command = "strace -qq -f -o /dev/null -P v.pyr -e trace=" + stats +
                              " -e inject=" + stats + ":error=EIO '" + REGRESSIONS_BATCH +
                              "' calc v.pyd --optimise > out.txt 2> err.txt";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
  const std::string err = FileBytes("err.txt");
  EXPECT_NE(err.find("\"v.pyr\". Erreur d'entrée/sortie.\n"), std::string::npos) << err;
  EXPECT_TRUE(FolderBytes(kOwnFiles) == before);
}

}  // namespace
