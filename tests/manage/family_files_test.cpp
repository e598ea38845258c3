/*
 * Checks what the data management window does to the files of a family when edits are saved, a
 * title is changed or files are deleted. Display, data, results and coefficient files must stay
 * consistent: a save drops the results computed from the old data, and an operation that is
 * refused or fails halfway leaves the files as they were. Steps and box answers are queued in the
 * order they occur and compared with the exact bytes on disk, in code page 1252 with CRLF.
 * Failures are provoked with a file size limit, a folder in place of a file, and a family lock.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "data/family_lock.h"
#include "data/line_file.h"
#include "manage_test.h"

namespace {

TEST_F(ManageTest, SavingTheAdditionsUnderTheSameNameRewritesTheFamilyWithoutItsResults) {
  AddFourAndFiveToEssai();
  // The answer no stops the save before anything is written, so the results are still there too.
  Save("essai", false);
  Then([&] {
    EXPECT_TRUE(W().BtEnregModif.Showing()) << "Non leaves the edits to save";
    EXPECT_EQ(FileBytes("essai.pya"), Cp1252Crlf(kEssaiPya));
    EXPECT_TRUE(FileExists("essai.pyr"));
    EXPECT_TRUE(FileExists("essai.coef"));
  });
  Save("essai");
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.StbAff.SimpleText(),
              " Mise à jour faite, faire une nouvelle Mise à Jour ou FERMER");
    EXPECT_FALSE(w.BtEnregModif.Showing());
    // In the display file the new series simply follow the existing lines.
    EXPECT_EQ(FileBytes("essai.pya"),
              Cp1252Crlf(
                  Join({kEssaiPya, {Line("4", {"1,5", "4"}, 18), Line("5", {"-2", "0,25"}, 18)}})));
    // The data file ends with a closing block, so the new series go before it and its count rises
    // from 3 to 5.
    EXPECT_EQ(FileBytes("essai.pyd"), Cp1252Crlf(Join({PolySeries("1", "2"),
                                                       PolySeries("2", "3"),
                                                       PolySeries("3", "5"),
                                                       PolySeries("1,5", "4"),
                                                       PolySeries("-2", "0,25"),
                                                       {"5", "11", "ESSAI"}})));
    // These were computed from three series and no longer match the data.
    EXPECT_FALSE(FileExists("essai.pyr"));
    EXPECT_FALSE(FileExists("essai.coef"));
  });
  CloseAndQuit();
}

TEST_F(ManageTest, ClosingAfterASaveEmptiesTheWindowButKeepsTheFileName) {
  AddFourAndFiveToEssai();
  Save("essai");
  CloseAndQuit();
  // The window object outlives its closing, so its emptied controls can still be read.
  TFRegAff& w = W();
  EXPECT_EQ(w.Caption(), "FRegAff  -  GESTION des DONNEES");
  EXPECT_TRUE(w.LiBAff.Items().empty());
  EXPECT_EQ(w.EdTrait.Text(), "");
  EXPECT_EQ(w.StbAff.SimpleText(), "");
  EXPECT_EQ(w.Label2.Caption(), "essai.pya");
}

TEST_F(ManageTest, ATitleChangeWritesThePolynomialFamilysFilesAtOnce) {
  const std::string titre = "Nouveau titre été";
  Choose(menu->ModifTitre);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.Caption(), "FRegAff  -  GESTION des DONNEES - MODIFIER le TITRE");
    // The list offers one display file for each family, and the other files are found from it.
    EXPECT_EQ(w.FlbAff.Items(), (Lines{"essai.pya", "m.mua"}));
    user.ClickItem(w.FlbAff, "essai.pya");
    EXPECT_EQ(w.StbAff.SimpleText(), "  Modifier le titre");
    EXPECT_EQ(w.EdTrait.Text(), "ESSAI");
    EXPECT_EQ(w.ActiveControl(), &w.EdTrait);
  });
  ChangeTitle(titre, true);
  Then([&] {
    EXPECT_EQ(W().StbAff.SimpleText(), "   Mise à jour Modif. Titre faite");
    // The title is the first line of the display and results files but the last line of the data
    // file, so all three are rewritten.
    Lines display = kEssaiPya, data = kEssaiPyd, results = kEssaiPyr;
    display[0] = results[0] = data.back() = titre;
    EXPECT_EQ(FileBytes("essai.pya"), Cp1252Crlf(display));
    EXPECT_EQ(FileBytes("essai.pyd"), Cp1252Crlf(data));
    EXPECT_EQ(FileBytes("essai.pyr"), Cp1252Crlf(results));
  });
  CloseAndQuit();
}

// The multiple family "m" has no results file.
TEST_F(ManageTest, ATitleChangeNotSavedIsOnlyShownAndOkAgainSavesIt) {
  ChooseFile(menu->ModifTitre, "m.mua");
  ChangeTitle("AUTRE", false);
  Then([&] {
    // The new title stays in the list after the answer no, though the file still has the old one.
    EXPECT_EQ(W().LiBAff.Items()[0], "AUTRE") << "shown until the next loading";
    EXPECT_EQ(FileBytes("m.mua"), Cp1252Crlf(kMua));
    // Nothing is typed again: the title still in the field is used, and both questions are asked
    // once more.
    user.Click(W().BtTrait);
  });
  backend.ExpectConfirm("Modifier le Titre : \r\nAUTRE", true);
  backend.ExpectConfirm("Enregistrer le nouveau TITRE : \r\nAUTRE", true);
  Then([&] {
    Lines display = kMua, data = kMud;
    display[0] = data.back() = "AUTRE";
    EXPECT_EQ(FileBytes("m.mua"), Cp1252Crlf(display));
    EXPECT_EQ(FileBytes("m.mud"), Cp1252Crlf(data));
    // A title change updates a results file that exists but must not create one.
    EXPECT_FALSE(FileExists("m.mur"));
    EXPECT_EQ(W().StbAff.SimpleText(), "   Mise à jour Modif. Titre faite");
  });
  CloseAndQuit();
}

TEST_F(ManageTest, SaveUnderANewNameCancelledWritesNothingAndTheEditsStayToSave) {
  AddFourAndCancelANewName();
  Then([&] {
    TFRegAff& w = W();
    EXPECT_TRUE(w.BtEnregModif.Showing()) << "the edits are still to save after Annuler";
    EXPECT_EQ(w.StbAff.SimpleText(), " Si le NOM est CONSERVE le F.RESULTATS actuel sera SUPPRIME");
    EXPECT_EQ(FileBytes("essai.pya"), Cp1252Crlf(kEssaiPya));
  });
  // The series added before the cancelled name is still pending, and this save writes it.
  Save("essai");
  Then([&] {
    EXPECT_EQ(FileBytes("essai.pya"), Cp1252Crlf(Join({kEssaiPya, {Line("4", {"1,5", "4"}, 18)}})));
  });
  CloseAndQuit();
}

TEST_F(ManageTest, SaveUnderANewNameLeavesTheLoadedFamilyAsItWas) {
  // The folder exists, so sous/copie could be written: its refusal has to come from the check of
  // the name.
  std::filesystem::create_directory("sous");
  WriteBytes("essai.pyn", "vitesse\r\ndistance\r\n");
  AddFourAndCancelANewName();
  Add(" 5 2 1", Line("5", {"2", "1"}, 18));
  More(false);
  SaveUnderANewName("essai", "essai");
  // Each title says why the previous answer was refused: essai exists, then blanks, then a slash,
  // then a leading point. The last answer, copie, is accepted.
  backend.ExpectInput("  Ce NOM existe", "  Donner le nouveau NOM ", "   ");
  backend.ExpectInput("  Ce NOM est vide", "  Donner le nouveau NOM ", "sous/copie");
  backend.ExpectInput("  Ce NOM contient un caractère interdit", "  Donner le nouveau NOM ",
                      ".copie");
  backend.ExpectInput("  Ce NOM commence par un point", "  Donner le nouveau NOM ", "copie");
  Then([&] {
    const auto& boxes = backend.Boxes();
    // Five boxes were shown. The last one offers the refused .copie for correction, and the first,
    // five from the end, offered the current name.
    EXPECT_EQ(boxes[boxes.size() - 1].initial, ".copie") << "asked again with the name typed";
    EXPECT_EQ(boxes[boxes.size() - 5].initial, "essai");
    EXPECT_EQ(W().StbAff.SimpleText(),
              " Mise à jour faite, faire une nouvelle Mise à Jour ou FERMER");
    const Lines added = {Line("4", {"1,5", "4"}, 18), Line("5", {"2", "1"}, 18)};
    EXPECT_EQ(FileBytes("copie.pya"), Cp1252Crlf(Join({kEssaiPya, added})));
    // The last three lines of the old data, its closing block, are dropped and written again after
    // the two additions.
    EXPECT_EQ(FileBytes("copie.pyd"),
              Cp1252Crlf(Join({Lines(kEssaiPyd.begin(), kEssaiPyd.end() - 3),
                               PolySeries("1,5", "4"),
                               PolySeries("2", "1"),
                               {"5", "11", "ESSAI"}})));
    // The copy has other data than essai, so it starts without results.
    EXPECT_FALSE(FileExists("copie.pyr"));
    EXPECT_EQ(FileBytes("copie.pyn"), FileBytes("essai.pyn")) << "the names follow the data";
    EXPECT_EQ(FileBytes("essai.pya"), Cp1252Crlf(kEssaiPya));
    EXPECT_EQ(FileBytes("essai.pyd"), Cp1252Crlf(kEssaiPyd));
    EXPECT_EQ(FileBytes("essai.pyr"), Cp1252Crlf(kEssaiPyr));
    EXPECT_EQ(FileBytes("essai.coef"), Cp1252Crlf(kEssaiCoef));
    // The refused name left nothing in the folder.
    EXPECT_TRUE(std::filesystem::is_empty("sous"));
    EXPECT_EQ(W().DisplayFileName, Path("essai.pya"))
        << "the window goes on with the loaded family";
  });
  CloseAndQuit();
}

TEST_F(ManageTest, DeletingTheResultsFileKeepsTheData) {
  ChooseToDeleteFiles();
  Then([&] {
    TFRegAff& w = W();
    EXPECT_EQ(w.Caption(), "FRegAff  -  GESTION des DONNEES - SUPPRIMER DES FICHIERS");
    EXPECT_EQ(w.StbAff.SimpleText(), " Suppression du fichier Résultats OU tous les fichiers");
    // Unlike the title list, this one shows results files too, as they can be deleted on their
    // own.
    EXPECT_EQ(w.FlbAff.Items(), (Lines{"essai.pya", "essai.pyr", "m.mua", "m.mur"}));
    user.ClickItem(w.FlbAff, "essai.pyr");
    EXPECT_EQ(w.EdTrait.Text(), Path("essai.pyr"));
    EXPECT_TRUE(w.BtTrait.Showing());
    user.Click(w.BtTrait);
  });
  backend.ExpectConfirm("Voulez-vous SUPPRIMER le fichier RESULTATS\r\n" + Path("essai.pyr"), true);
  Then([&] {
    TFRegAff& w = W();
    EXPECT_FALSE(FileExists("essai.pyr"));
    // The coefficients come from the same calculation and go with the results, though the question
    // names the results file alone.
    EXPECT_FALSE(FileExists("essai.coef"));
    EXPECT_TRUE(FileExists("essai.pya"));
    EXPECT_TRUE(FileExists("essai.pyd"));
    EXPECT_EQ(w.StbAff.SimpleText(), " Suppression du fichier résultats OU tous les fichiers");
    EXPECT_TRUE(w.LiBAff.Items().empty());
    EXPECT_EQ(w.EdTrait.Text(), "  ");
    EXPECT_FALSE(w.BtTrait.Showing());
    // The list is read again after the deletion, so the deleted file is gone from it.
    EXPECT_EQ(w.FlbAff.Items(), (Lines{"essai.pya", "m.mua", "m.mur"}));
  });
  CloseAndQuit();
}

// Without its results file, a family is deleted whole at once.
TEST_F(ManageTest, DeletingAFamilyDeletesAllItsFiles) {
  WriteBytes("essai.pyn", "vitesse\r\ndistance\r\n");
  ChooseToDeleteFiles();
  // Removes the results first; the next deletion then has a single question to ask, about the
  // whole family.
  DeleteFiles("essai.pyr");
  backend.ExpectConfirm("Voulez-vous SUPPRIMER le fichier RESULTATS\r\n" + Path("essai.pyr"), true);
  DeleteFiles("essai.pya");
  backend.ExpectConfirm("Voulez-vous SUPPRIMER TOUS les fichiers relatif à\r\n \"essai\"", true);
  Then([&] {
    EXPECT_FALSE(FileExists("essai.pya"));
    EXPECT_FALSE(FileExists("essai.pyd"));
    EXPECT_FALSE(FileExists("essai.pyn"));
    EXPECT_EQ(W().StbAff.SimpleText(), "");
    EXPECT_EQ(W().FlbAff.Items(), (Lines{"m.mua", "m.mur"}));
  });
  CloseAndQuit();
}

TEST_F(ManageTest, AnsweringNoToBothDeletionsDeletesNothing) {
  ChooseToDeleteFiles();
  DeleteFiles("m.mua");
  // While a results file exists, choosing the display file first offers to delete the results
  // alone. Answering no leads to the question about all the files.
  backend.ExpectConfirm("Voulez-vous SUPPRIMER le fichier RESULTATS\r\n" + Path("m.mur"), false);
  backend.ExpectConfirm("Voulez-vous SUPPRIMER TOUS les fichiers relatif à\r\n \"m\"", false);
  Then([&] {
    EXPECT_EQ(W().StbAff.SimpleText(), "");
    EXPECT_EQ(W().FlbAff.Items(), (Lines{"essai.pya", "essai.pyr", "m.mua", "m.mur"}))
        << "No twice deletes nothing";
  });
  CloseAndQuit();
}

// A coefficient "file" that is a folder cannot be deleted: it is named, and the results file
// deleted with it stays.
TEST_F(ManageTest, AFileThatCannotBeDeletedIsNamed) {
  ChooseToDeleteFiles();
  // Done in a step, so the folder appears once the window is already open.
  Then([] { std::filesystem::create_directory("m.coef"); });
  DeleteFiles("m.mur");
  backend.ExpectConfirm("Voulez-vous SUPPRIMER le fichier RESULTATS\r\n" + Path("m.mur"), true);
  backend.ExpectError("Impossible de supprimer le fichier \"" + Path("m.coef") +
                      "\". Le nom désigne un dossier.");
  // Results and coefficients go together: when one cannot be deleted, the other is kept.
  Then([&] { EXPECT_TRUE(FileExists("m.mur")); });
  CloseAndQuit();
}

// A family copied with its extensions in capitals counts as multiple, and its files are
// found whatever the letter case of their last letter.
TEST_F(ManageTest, CapitalExtensionsCountAsMultipleAndNameTheirFamily) {
  WriteLines("X.PYA", kEssaiPya);
  WriteLines("X.PYD", kEssaiPyd);
  Choose(menu->ModifTitre);
  Then([&] {
    user.ClickItem(W().FlbAff, "X.PYA");
    // The content is that of a polynomial family, but the capital extension is not taken as
    // polynomial.
    EXPECT_EQ(W().Kind, rkMultiple);
    // The last letter is replaced in the case of the original: PYA gives PYD, not PYd.
    EXPECT_EQ(W().DataFileName, Path("X.PYD"));
    Ok("MAJUSCULES");
  });
  backend.ExpectConfirm("Modifier le Titre : \r\nMAJUSCULES", true);
  backend.ExpectConfirm("Enregistrer le nouveau TITRE : \r\nMAJUSCULES", true);
  Then([&] {
    EXPECT_EQ(ReadLines("X.PYD").back(), "MAJUSCULES");
    EXPECT_EQ(ReadLines("X.PYA")[0], "MAJUSCULES");
    user.Close(W());
  });
  Choose(menu->SupFichier);
  Then([&] {
    user.ClickItem(W().FlbAff, "X.PYA");
    user.Click(W().BtTrait);
  });
  // There is no X.PYR, so the question about the results is not asked.
  backend.ExpectConfirm("Voulez-vous SUPPRIMER TOUS les fichiers relatif à\r\n \"X\"", true);
  Then([&] {
    EXPECT_FALSE(FileExists("X.PYA"));
    EXPECT_FALSE(FileExists("X.PYD"));
  });
  CloseAndQuit();
}

// Writes beyond this size fail, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Once ignored, the
    // write fails with an error the program can report.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    // Lowers the soft limit alone: the hard limit stays, so the destructor can raise the soft one
    // back without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

// The family "grand", whose display file fits under a limit that its data file passes, and
// whose data file fits under one that its results file passes.
class GrandFamily {
 public:
  GrandFamily() : display_{"       GRAND"} {
    display_.insert(display_.end(), kPolyHeader.begin(), kPolyHeader.end());
    for (int n = 1; n <= 6; ++n) {
      display_.push_back(Line(std::to_string(n), {"1,5", "1"}, 18));
      const Lines values = PolySeries("1,5", "1");
      data_.insert(data_.end(), values.begin(), values.end());
    }
    data_.insert(data_.end(), {"6", "11", "GRAND"});
    results_ = display_;
    // The results start as a copy of the display, then get twenty more lines to make them longer
    // than the data file.
    results_.insert(results_.end(), 20, "                ANALYSE BRUTE ");
    WriteLines("grand.pya", display_);
    WriteLines("grand.pyd", data_);
    WriteLines("grand.pyr", results_);
    WriteLines("grand.coef", kEssaiCoef);
    // Taken once the four files exist, so that a leftover temporary file shows as a difference.
    before_ = FolderNames();
  }

  const Lines& Display() const { return display_; }
  // Fifty bytes above the display file: that one can be written, the data file cannot.
  rlim_t BeforeData() const { return Cp1252Crlf(display_).size() + 50; }
  rlim_t BeforeResults() const { return Cp1252Crlf(data_).size() + 50; }
  // Guards the premise of the failure tests: if the sizes changed so that a file fitted under its
  // limit, the save would succeed and test nothing. Sizes are those of the encoded bytes, as on
  // disk.
  void ExpectLimitsBetweenFiles() const {
    ASSERT_LT(BeforeData() + 100, Cp1252Crlf(data_).size());
    ASSERT_LT(BeforeResults(), Cp1252Crlf(results_).size());
  }
  void ExpectUnchanged() const {
    EXPECT_EQ(FileBytes("grand.pya"), Cp1252Crlf(display_));
    EXPECT_EQ(FileBytes("grand.pyd"), Cp1252Crlf(data_));
    EXPECT_EQ(FileBytes("grand.pyr"), Cp1252Crlf(results_));
    EXPECT_EQ(FileBytes("grand.coef"), Cp1252Crlf(kEssaiCoef));
    EXPECT_EQ(FolderNames(), before_) << "no temporary file is left";
  }

 private:
  Lines display_, data_, results_;
  Lines before_;
};

TEST_F(ManageTest, ASaveThatFailsHalfWayLeavesTheFamilyAsItWas) {
  const GrandFamily grand;
  grand.ExpectLimitsBetweenFiles();
  ChooseFile(menu->ModificationlignePOL, "grand.pya");
  Then([&] {
    user.ClickItem(W().LiBAff, 7);
    Ok("  2 2 2");
  });
  backend.ExpectConfirm("Enregistrer la serie : \r\n  2 2 2", true);
  Then([&] {
    // Lives as long as this step: the click runs the whole save, its boxes included, before the
    // limit is lifted.
    const FileSizeLimit limit(grand.BeforeData());
    user.Click(W().BtEnregModif);
  });
  backend.ExpectConfirm("Modifier le NOM du FICHIER ?\r\n : grand", false);
  ExpectResultsDeleted("grand", true);
  // The display file fits under the limit, so the failure comes at the second file, when part of
  // the work is already done.
  backend.ExpectError("Impossible de créer le fichier \"" + Path("grand.pyd") +
                      "\". Le fichier est trop volumineux.");
  Then([&] {
    // The edit is still pending and can be saved again.
    EXPECT_TRUE(W().BtEnregModif.Showing());
    EXPECT_EQ(W().StbAff.SimpleText(),
              " Si le NOM est CONSERVE le F.RESULTATS actuel sera SUPPRIME");
    grand.ExpectUnchanged();
  });
  GiveUpAndQuit();
}

TEST_F(ManageTest, ATitleChangeThatFailsHalfWayLeavesTheFamilyAsItWas) {
  const GrandFamily grand;
  ChooseFile(menu->ModifTitre, "grand.pya");
  Then([&] {
    // This limit lets the display and data files through and stops at the results, the last of the
    // three.
    const FileSizeLimit limit(grand.BeforeResults());
    Ok("T");
  });
  backend.ExpectConfirm("Modifier le Titre : \r\nT", true);
  backend.ExpectConfirm("Enregistrer le nouveau TITRE : \r\nT", true);
  backend.ExpectError("Impossible de créer le fichier \"" + Path("grand.pyr") +
                      "\". Le fichier est trop volumineux.");
  Then([&] {
    grand.ExpectUnchanged();
    // The lines held in memory must go back as well, or the window would show a title that no file
    // has.
    EXPECT_EQ(W().DisplayLines, grand.Display());
  });
  CloseAndQuit();
}

// Starts at the quote that closes the path, since the tests put the opening words and the path
// before it.
const std::string kEnUsage =
    "\" sont utilisés par un autre calcul.\r\nRéessayer quand il sera terminé.";

// Takes no argument, so both lock tests can queue it directly as a step.
void ExpectEssaiUnchanged() {
  EXPECT_EQ(FileBytes("essai.pya"), Cp1252Crlf(kEssaiPya));
  EXPECT_EQ(FileBytes("essai.pyd"), Cp1252Crlf(kEssaiPyd));
  EXPECT_EQ(FileBytes("essai.pyr"), Cp1252Crlf(kEssaiPyr));
  EXPECT_EQ(FileBytes("essai.coef"), Cp1252Crlf(kEssaiCoef));
}

TEST_F(ManageTest, AFamilyInUseByACalculationIsNotRewritten) {
  // Stands for a running calculation: the lock is held until the end of the test, so the window
  // finds the family taken.
  const FamilyLock calculation("essai");
  ChooseFile(menu->ModifTitre, "essai.pya");
  ChangeTitle("AUTRE", true);
  backend.ExpectError("Les fichiers \"" + Path("essai") + kEnUsage);
  Then(ExpectEssaiUnchanged);
  CloseAndQuit();
}

TEST_F(ManageTest, AFamilyInUseByACalculationIsNotDeleted) {
  const FamilyLock calculation("essai");
  Choose(menu->SupFichier);
  DeleteFiles("essai.pyr");
  backend.ExpectConfirm("Voulez-vous SUPPRIMER le fichier RESULTATS\r\n" + Path("essai.pyr"), true);
  // The lock is met after the user has confirmed, so the error follows the question and the files
  // must still be whole.
  backend.ExpectError("Les fichiers \"" + Path("essai") + kEnUsage);
  Then(ExpectEssaiUnchanged);
  CloseAndQuit();
}

}  // namespace
