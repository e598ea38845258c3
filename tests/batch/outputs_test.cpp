#include "batch_test.h"

namespace {

TEST_F(BatchTest, PrintWritesTheListingAsAPdf) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  const Result r = Batch("print v.pya -o v.pdf");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(FileBytes("v.pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(Batch("print absent.pya -o x.pdf").code, 1);
}

// Neither a listing too long nor a FIFO is printed; nothing waits for a writer.
TEST_F(BatchTest, PrintRefusesAListingTooLongAndWhatIsNoRegularFile) {
  std::string lines;
  for (int i = 0; i < 5000 * 80; ++i) lines += "ligne\r\n";  // 5000 pages at most
  WriteBytes("long.pyr", lines);
  Result r = Batch("print long.pyr -o long.pdf");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, std::string("La liste de \"long.pyr\" ferait plus de 5000") +
                       " pages : elle n'est pas imprimée.\n");
  EXPECT_FALSE(std::filesystem::exists("long.pdf"));
  // One line of 30 MiB is wrapped in a moment, and refused for its pages; one of 32 MiB is
  // refused as it is read.
  WriteBytes("ligne.coef", "1\r\n" + std::string(30 << 20, 'x') + "\r\n");
  r = Batch("print ligne.coef -o ligne.pdf");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("ferait plus de 5000 pages"), std::string::npos) << r.err;
  WriteBytes("ligne.coef", "1\r\n" + std::string(32 << 20, 'x') + "\r\n");
  r = Batch("print ligne.coef -o ligne.pdf");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("ligne trop longue (32 Mio au plus)"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists("ligne.pdf"));

  ASSERT_EQ(mkfifo("tube.pyr", 0600), 0);
  r = Batch("print tube.pyr -o tube.pdf");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "Impossible d'ouvrir le fichier \"tube.pyr\". \"tube.pyr\" n'est pas un "
            "fichier ordinaire.\n");
}

// What an output option names is of its own kind, through its links, and never the input.
TEST_F(BatchTest, OutputsAreWrittenOnlyUnderTheirOwnExtensionAndNeverOverTheInput) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  ASSERT_EQ(Batch("calc v.pyd --brute").code, 0);
  WriteBytes("notes.txt", "à garder\n");
  WriteBytes("liste.pdf", "%PDF- ancienne liste\n");
  std::filesystem::create_symlink("v.pyd", "lien.pdf");
  std::filesystem::create_symlink("liste.pdf", "autre.pdf");
  const auto before = FolderBytes(kOwnFiles);
  for (const std::string arguments :
       {"print v.pyr -o v.pyd", "print v.pyr -o v.pyr", "print v.pyr -o notes.txt",
        "print v.pyr -o lien.pdf", "print liste.pdf -o liste.pdf", "print liste.pdf -o autre.pdf",
        "graph v.pyd -o v.coef", "graph v.pyd -o v.jpg", "graph v.pyd -o lien.pdf",
        "export v.pyd -o notes.txt", "export v.pyd -o v.pya"}) {
    const Result r = Batch(arguments);
    EXPECT_EQ(r.code, 2) << arguments;
    EXPECT_NE(r.err.find("usage :"), std::string::npos) << arguments << ": " << r.err;
    EXPECT_TRUE(FolderBytes(kOwnFiles) == before) << arguments;
  }
  EXPECT_EQ(Batch("print v.pyr -o liste.pdf").code, 0);
}

// A coefficient file of fewer lines than a polynomial's is refused at the first missing one.
TEST_F(BatchTest, AGraphOfTooFewCoefficientsIsRefused) {
  ASSERT_EQ(Batch("import --kind polynomial --base v", kPairs).code, 0);
  WriteBytes("v.coef", "1\r\n2\r\n");
  const Result r = Batch("graph v.pyd -o v.svg");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Indice de liste hors limites (2)\n");
  EXPECT_FALSE(std::filesystem::exists("v.svg"));
}

}  // namespace
