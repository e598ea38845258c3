/*
 * Drives the polynomial and multiple calculation windows as a user would, over small data families
 * saved in SetUp. A test queues clicks, typing, checks and expected boxes on backend, then
 * ShowModal runs that queue in order while the window is open, so the queue has to be complete
 * before the call. Locals captured by reference must live until ShowModal returns. Results are
 * checked both in the controls and in the report and coefficient files, since a calculation adds
 * to what the family already holds on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "calc/regres_multip.h"
#include "calc/regres_poly.h"
#include "data/family_lock.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "data/series_data.h"
#include "engine/selection.h"
#include "print/listing_layout.h"
#include "support/saved_data.h"
#include "support/window_test.h"

namespace {

// Compares whole lines, so leading spaces and accents count. It is a template because it searches
// the memo's lines as well as a vector of printed texts.
template <class Lines>
bool Contains(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Matches the start of a line and leaves the rest unchecked, for report lines that carry more than
// the value under test.
bool StartsAnItem(const LineSource& lines, const std::string& start) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](std::string_view line) { return line.starts_with(start); });
}

// A brute analysis of essai passes over a power the tolerance leaves out: its seven series
// ask for degree 5.
const std::string kPuissancesEcarteesEssai =
    " Attention : précision limitée.\r\nLa tolérance a écarté X^4 : l'équation ne contient pas "
    "toutes les puissances demandées.\r\nL'ajustement précis du modèle demandé est dans "
    "STATISTIQUES (regressions-batch stats).\r\nCentrer les X (X - moyenne) améliore la "
    "précision.";

// Counts calculations in a report by their rule of exactly 56 equal signs: one after a first
// analysis, two once a second is appended.
template <class Lines>
std::size_t Blocks(const Lines& lines) {
  return std::count(lines.begin(), lines.end(), std::string(56, '='));
}

class CalcWindowTest : public WindowTest {
 public:
  // Seven series of an x and a y make degree 5 the highest offered for essai. The multiple family
  // has eight series of three independent variables and a y, which is why its window offers 3.
  void SetUp() override {
    SaveData(
        "essai", rkPolynomial,
        {{"1", "3"}, {"2", "4"}, {"3", "5"}, {"4", "8"}, {"5", "9"}, {"6", "13"}, {"7", "14"}});
    SaveData("multi", rkMultiple,
             {{"1", "7", "2", "10.1"},
              {"2", "3", "1", "9.9"},
              {"3", "8", "4", "16.2"},
              {"4", "1", "3", "16.8"},
              {"5", "6", "6", "23.1"},
              {"6", "2", "5", "22.9"},
              {"7", "9", "8", "30.2"},
              {"8", "4", "7", "29.8"}});
  }
  // The decimal separator is a global setting, not the form's: a test that switches to a comma
  // would otherwise change how later tests read their numbers.
  void TearDown() override { SetDecimalSeparator('.'); }

  // Opens the window as the menu does and chooses a data file in it.
  template <class Window>
  void ChooseFile(Window& window, const std::string& file) {
    // Two steps, because the list must be showing before an item in it can be clicked. The second
    // step copies file, whose parameter is gone by the time the step runs; window is held by
    // reference and must outlive ShowModal.
    backend.Then([&window, this] { user.Click(window.BtChargeDon); });
    backend.Then([&window, file, this] {
      EXPECT_TRUE(window.FlbListDon.Showing());
      EXPECT_EQ(window.ActiveControl(), &window.FlbListDon) << "the list to choose in";
      user.ClickItem(window.FlbListDon, file);
    });
  }
};

TEST_F(CalcWindowTest, ChoosingAFileShowsItsDisplay) {
  auto w = ui::MakeForm<TFCalculPoly>();
  // Set before ShowModal in the tests that choose a file; the window then opens with the focus on
  // its loading button.
  w->DepuisFichier = true;
  backend.Then([&] {
    EXPECT_EQ(w->StBFDon.SimpleText(), "  Sélectionner un fichier données");
    EXPECT_EQ(w->ActiveControl(), &w->BtChargeDon);
    EXPECT_FALSE(w->BtModDeg.Showing());
  });
  ChooseFile(*w, "essai.pyd");
  backend.Then([&] {
    EXPECT_EQ(w->EdTitre.Text(), "ESSAI");
    EXPECT_EQ(w->EdNbS.Text(), "7");
    EXPECT_EQ(w->EdDegre.Text(), "5") << "seven series fit a degree of five at most";
    EXPECT_EQ(w->EdNomFic.Text(), "essai");
    EXPECT_EQ(w->MemDon.Lines().front(), "       ESSAI");
    EXPECT_FALSE(w->FlbListDon.Showing());
    EXPECT_TRUE(w->BtModDeg.Showing());
    EXPECT_EQ(w->ActiveControl(), &w->EdDegre);
    EXPECT_EQ(w->StBFDon.SimpleText(),
              " CHOISIR une méthode de calcul ou MODIFIER le DEGRE et exécuter ANAL.BRUTE");
    // The display is shown from its first line, unlike a calculation's block, which the memo
    // scrolls to.
    EXPECT_EQ(w->MemDon.TopLine(), 0u);
  });
  Close(*w);
  w->ShowModal();
}

TEST_F(CalcWindowTest, ABruteAnalysisAppendsItsBlockAndShowsIt) {
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  // Declared outside the steps because one step sets it and a later one reads it.
  std::size_t shown = 0;
  ChooseFile(*w, "essai.pyd");
  backend.Then([&] {
    // TopLine counts from 0, so the number of lines before the analysis is also the index of the
    // first line it adds: a display of 20 lines fills 0 to 19 and the block starts at 20.
    shown = w->MemDon.Lines().size();
    user.Click(w->BtCalBrut);
  });
  backend.ExpectInformation(kPuissancesEcarteesEssai);
  backend.Then([&] {
    EXPECT_TRUE(Contains(w->MemDon.Lines(), "               ANALYSE BRUTE (Degré max. 5)"));
    EXPECT_EQ(w->MemDon.TopLine(), shown) << "the memo shows the block the calculation added";
    EXPECT_TRUE(w->BtImprim.Showing());
    EXPECT_TRUE(w->BtGraphe.Showing());
    EXPECT_EQ(w->StBFDon.SimpleText(), "  Sélectionner un fichier données")
        << "the warning box activates the window again";
    EXPECT_EQ(ReadLines("essai.coef").size(), 11u);
    EXPECT_EQ(Blocks(ReadLines("essai.pyr")), 1u);
  });
  Close(*w);
  w->ShowModal();
}

TEST_F(CalcWindowTest, AnOptimisationAppendsItsBlockWithTheFLevelsTyped) {
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  ChooseFile(*w, "essai.pyd");
  // This button opens the panel of F levels and calculates nothing yet; the calculation starts
  // with BtTest.
  backend.Then([&] { user.Click(w->BtCalcul); });
  backend.Then([&] {
    EXPECT_TRUE(w->PanTest.Showing());
    EXPECT_EQ(w->ActiveControl(), &w->BtTest);
    EXPECT_EQ(w->EdF1.Text(), "2");
    // Equal levels are accepted, since the rule is F1 >= F2. Typing 4 over the 2 offered lets the
    // report show which value was used.
    user.Type(w->EdF1, "4");
    user.Type(w->EdF2, "4");
    user.Click(w->BtTest);
  });
  backend.Then([&] {
    EXPECT_FALSE(w->PanTest.Showing());
    EXPECT_EQ(w->ActiveControl(), &w->BtCalcul);
    EXPECT_EQ(w->StBFDon.SimpleText(),
              "  Si necessaire Modifier valeurs de F et/ou exécuter puis SORTIR");
    EXPECT_TRUE(StartsAnItem(w->MemDon.Lines(), " NIVEAUX F - Introduction : 4"));
    EXPECT_EQ(Blocks(ReadLines("essai.pyr")), 1u);
  });
  Close(*w);
  w->ShowModal();
}

TEST_F(CalcWindowTest, ClosingByEscapeEmptiesTheWindowAndChoosingAgainShowsTheResults) {
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  ChooseFile(*w, "essai.pyd");
  backend.Then([&] { user.Click(w->BtCalBrut); });
  backend.ExpectInformation(kPuissancesEcarteesEssai);
  // Escape is pressed in the memo, not on a button, and must still close the window; no Close is
  // queued for this opening.
  backend.Then([&] { user.PressKey(w->MemDon, ui::kEscapeKey); });
  w->ShowModal();

  // The form object outlives its closing and is shown again below, so what the first opening left
  // in it must be gone by now.
  EXPECT_TRUE(w->MemDon.Lines().empty());
  EXPECT_EQ(w->EdTitre.Text(), "");
  EXPECT_TRUE(w->BtChargeDon.Visible());
  EXPECT_FALSE(w->BtGraphe.Visible());
  EXPECT_FALSE(w->BtImprim.Visible()) << "the next opening starts without a report";
  EXPECT_FALSE(w->BtStats.Visible());

  // The next calculation appends a second block to the results shown.
  ChooseFile(*w, "essai.pyd");
  backend.Then([&] {
    // One block right after the choice means the memo shows the saved results of the earlier
    // analysis, not the bare display file.
    EXPECT_EQ(Blocks(w->MemDon.Lines()), 1u);
    user.Click(w->BtCalBrut);
  });
  backend.ExpectInformation(kPuissancesEcarteesEssai);
  backend.Then([&] { EXPECT_EQ(Blocks(ReadLines("essai.pyr")), 2u); });
  Close(*w);
  w->ShowModal();
}

TEST_F(CalcWindowTest, ModifierDegreLimitsOneBruteAnalysisAndRefusesTenOrMore) {
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  ChooseFile(*w, "essai.pyd");
  backend.Then([&] {
    // The first limit is accepted and moves the focus to the analysis; the second is refused while
    // 3 is still the last limit accepted.
    user.Type(w->EdDegre, "3");
    user.Click(w->BtModDeg);
    EXPECT_EQ(w->ActiveControl(), &w->BtCalBrut);
    user.Type(w->EdDegre, "12");
    user.Click(w->BtModDeg);
  });
  backend.ExpectMessage("Degré doit être <= 9");
  backend.Then([&] {
    // Closing the box activates the window again, which gives the focus back to the loading button.
    EXPECT_EQ(w->ActiveControl(), &w->BtChargeDon);
    // The box shows 12: the analysis refuses it as Modifier Degré does, rather than run
    // with the limit of 3 it no longer shows.
    user.Click(w->BtCalBrut);
  });
  backend.ExpectMessage("Degré doit être <= 9");
  backend.Then([&] {
    // Neither refusal may leave a report behind, so the analysis must check the degree before it
    // writes.
    EXPECT_FALSE(FileExists("essai.pyr"));
    // Here the degree goes straight from the box to the analysis, without Modifier Degré.
    user.Type(w->EdDegre, "3");
    user.Click(w->BtCalBrut);
  });
  backend.Then([&] {
    EXPECT_TRUE(Contains(w->MemDon.Lines(), "               ANALYSE BRUTE (Degré max. 3)"));
    // The limit serves one analysis: afterwards the box shows 5 again, the highest for seven
    // series, and the state no longer holds a limit.
    EXPECT_FALSE(w->BtModDeg.Showing());
    EXPECT_EQ(w->EdDegre.Text(), "5");
    EXPECT_FALSE(w->Etat().DegreLimite);
    EXPECT_EQ(ReadLines("essai.coef")[4], "0");
  });
  Close(*w);
  w->ShowModal();
}

TEST_F(CalcWindowTest, RefusesBadInputWithTheSystemsMessages) {
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  // No file is chosen yet, so the analysis has nothing to work on and says so in a box.
  backend.Then([&] { user.Click(w->BtCalBrut); });
  backend.ExpectInformation(kMessageAucuneDonnee);
  ChooseFile(*w, "essai.pyd");
  backend.Then([&] {
    user.Type(w->EdDegre, "trois");
    user.Click(w->BtModDeg);
  });
  backend.ExpectError("'trois' n'est pas une valeur entière correcte.");
  backend.Then([&] {
    user.Click(w->BtCalcul);
    // F1 = 2 is below F2 = 4. This refusal goes to the status bar without a box, and the panel
    // stays open for a correction.
    user.Type(w->EdF1, "2");
    user.Type(w->EdF2, "4");
    user.Click(w->BtTest);
    EXPECT_EQ(w->StBFDon.SimpleText(), " F1 doit être > ou = à F2");
    EXPECT_EQ(w->ActiveControl(), &w->BtTest);
    EXPECT_TRUE(w->PanTest.Showing());
    // 0 and 0 satisfy F1 >= F2, yet they are refused with the same message: the order of the two
    // levels is not the sole condition.
    user.Type(w->EdF1, "0");
    user.Type(w->EdF2, "0");
    user.Click(w->BtTest);
    EXPECT_EQ(w->StBFDon.SimpleText(), " F1 doit être > ou = à F2");
    // The separator is a point here, so a comma makes the text unreadable as a number, which is
    // reported in an error box instead of the status bar.
    user.Type(w->EdF1, "4,1");
    user.Click(w->BtTest);
  });
  backend.ExpectError("'4,1' n'est pas une valeur en virgule flottante correcte.");
  backend.Then([&] { EXPECT_FALSE(FileExists("essai.pyr")); });
  Close(*w);
  w->ShowModal();
}

TEST_F(CalcWindowTest, AFileWhoseDisplayIsMissingLeavesTheListShown) {
  // Removed after SetUp has saved the family, so the data file is still offered in the list and
  // the choice fails on its display.
  std::filesystem::remove("essai.pya");
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  ChooseFile(*w, "essai.pyd");
  backend.ExpectError("Impossible d'ouvrir le fichier \"" + (folder.Path() / "essai.pya").string() +
                      "\". Le fichier spécifié est introuvable.");
  backend.Then([&] {
    EXPECT_TRUE(w->FlbListDon.Showing());
    EXPECT_FALSE(w->BtModDeg.Showing());
  });
  Close(*w);
  w->ShowModal();
}

// The two calculation windows, each with a data file of its kind.
struct PolynomialWindow {
  using Window = TFCalculPoly;
  static constexpr const char* kName = "Polynomial";
  static constexpr const char* kData = "essai.pyd";
  static constexpr const char* kExtension = ".pyd";
};
struct MultipleWindow {
  using Window = TFCalculMultiple;
  static constexpr const char* kName = "Multiple";
  static constexpr const char* kData = "multi.mud";
  static constexpr const char* kExtension = ".mud";
};

// The fixture depends on a template parameter, so tests of this suite reach inherited members
// through this->; without it the names are not looked up in the base.
template <class Kind>
class BothCalcWindowsTest : public CalcWindowTest {};
using CalcWindowKinds = ::testing::Types<PolynomialWindow, MultipleWindow>;
// GoogleTest calls GetName for the suffix of the suite's name, so a failure reads Polynomial or
// Multiple instead of 0 or 1.
struct CalcWindowNames {
  template <class Kind>
  static std::string GetName(int) {
    return Kind::kName;
  }
};
TYPED_TEST_SUITE(BothCalcWindowsTest, CalcWindowKinds, CalcWindowNames);

// A choice that fails to load leaves no data set and no family: the calculation that
// follows is refused, and nothing is written beside the files chosen.
TYPED_TEST(BothCalcWindowsTest, AFailedChoiceLoadsNothingAndWritesToNoFamily) {
  const std::string ext = TypeParam::kExtension;
  // The last three lines are the number of series, the values per series and the title. Here abc
  // stands where the number of series is read, so loading fails on a count.
  WriteBytes("compte" + ext, "1\r\n2\r\nabc\r\n2\r\nT\r\n");
  // Two series of the values a data file of the kind holds, and no display file.
  const int perSeries = ext == ".pyd" ? kPolynomialVariableCount : 2;
  std::string values;
  // For the multiple kind this gives the values 1 to 4, followed by 2 series, 2 values per series
  // and the title T: a well-formed data file that lacks just its display.
  for (int i = 1; i <= 2 * perSeries; ++i) values += std::to_string(i) + "\r\n";
  WriteBytes("sansaffichage" + ext, values + "2\r\n" + std::to_string(perSeries) + "\r\nT\r\n");
  // Taken once the two faulty files exist, so the comparison at the end sees only what the window
  // itself wrote.
  const auto before = FolderBytes();
  auto w = ui::MakeForm<typename TypeParam::Window>();
  w->DepuisFichier = true;
  // A good file is loaded first, so that the failed choice has a title, a display and a family to
  // clear. Were they kept, the analysis below would write to essai or multi.
  this->ChooseFile(*w, TypeParam::kData);
  this->ChooseFile(*w, "compte" + ext);
  this->backend.ExpectError("'abc' n'est pas une valeur entière correcte.");
  this->backend.Then([&] {
    EXPECT_TRUE(w->MemDon.Lines().empty());
    EXPECT_EQ(w->EdTitre.Text(), "");
    EXPECT_EQ(w->EdNomFic.Text(), "");
    this->user.Click(w->BtCalBrut);
  });
  this->backend.ExpectInformation(kMessageAucuneDonnee);
  this->backend.Then([] {});
  this->ChooseFile(*w, "sansaffichage" + ext);
  // Three characters of the extension and an a give the display's name: .pyd becomes .pya and .mud
  // becomes .mua.
  this->backend.ExpectError("Impossible d'ouvrir le fichier \"" +
                            (this->folder.Path() / "sansaffichage").string() + ext.substr(0, 3) +
                            "a\". Le fichier spécifié est introuvable.");
  // The data file was read without error this time, but without its display the choice still
  // counts as no data.
  this->backend.Then([&] { this->user.Click(w->BtCalBrut); });
  this->backend.ExpectInformation(kMessageAucuneDonnee);
  this->backend.Then([] {});
  this->Close(*w);
  w->ShowModal();
  EXPECT_EQ(FolderBytes(), before);
}

TEST_F(CalcWindowTest, TheChosenFamilyIsHeldUntilTheWindowCloses) {
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  ChooseFile(*w, "essai.pyd");
  backend.Then([&] {
    // The lock gives up after 100 ms and throws. The second attempt succeeds because a lock covers
    // one family, and that temporary lock is released at the end of its statement.
    EXPECT_THROW(FamilyLock("essai", std::chrono::milliseconds(100)), FamilyInUseError);
    EXPECT_NO_THROW(FamilyLock("multi", std::chrono::milliseconds(100)));
  });
  Close(*w);
  w->ShowModal();
  // The form still exists here: closing the window releases the family, not destroying the form.
  EXPECT_NO_THROW(FamilyLock("essai", std::chrono::milliseconds(100)));

  // Held by another program, the family cannot be chosen; the window says so.
  const FamilyLock ailleurs("essai");
  // The same window is opened again while ailleurs, which lives to the end of the test, holds the
  // family.
  ChooseFile(*w, "essai.pyd");
  backend.ExpectError("Les fichiers \"" + (folder.Path() / "essai").string() +
                      "\" sont utilisés par un autre calcul.\r\nRéessayer quand il sera terminé.");
  backend.Then([&] { EXPECT_TRUE(w->FlbListDon.Showing()); });
  Close(*w);
  w->ShowModal();
}

TEST_F(CalcWindowTest, EmptiedEquationMessageReactivatesTheWindow) {
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  ChooseFile(*w, "essai.pyd");
  backend.Then([&] {
    user.Click(w->BtCalcul);
    // Levels this high leave the equation empty. They are still valid input, being equal, above
    // zero and readable in exponent form, so the calculation runs and writes its report.
    user.Type(w->EdF1, "1E9");
    user.Type(w->EdF2, "1E9");
    user.Click(w->BtTest);
  });
  backend.ExpectInformation(kMessageF1TropEleve);
  backend.Then([&] {
    EXPECT_EQ(w->EdF1.Text(), "2") << "activation ran again after the box";
    EXPECT_TRUE(FileExists("essai.pyr"));
  });
  Close(*w);
  w->ShowModal();
}

TEST_F(CalcWindowTest, ImprimerPrintsTheReportThenClearsTheMemo) {
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  ChooseFile(*w, "essai.pyd");
  backend.Then([&] { user.Click(w->BtCalBrut); });
  backend.ExpectInformation(kPuissancesEcarteesEssai);
  backend.Then([&] { user.Click(w->BtImprim); });
  backend.Then([&] {
    ASSERT_EQ(backend.Printed().size(), 1u);
    std::vector<std::string> texts;
    for (const ui::PageText& text : backend.Printed()[0].pages[0].texts) texts.push_back(text.text);
    EXPECT_TRUE(Contains(texts, "    Regression Polynomiale"));
    EXPECT_TRUE(Contains(texts, "ESSAI"));
    EXPECT_TRUE(Contains(texts, "               ANALYSE BRUTE (Degré max. 5)"));
    EXPECT_TRUE(w->MemDon.Lines().empty());
    EXPECT_FALSE(w->BtImprim.Showing());
    // Printing clears what the memo shows but keeps the report itself.
    EXPECT_FALSE(w->Rapport().empty());
  });
  Close(*w);
  w->ShowModal();
}

// Gathers the texts in page order and drops their positions, so two documents compare equal when
// they say the same on the same sequence of lines.
std::vector<std::string> AllTexts(const ui::PageDocument& document) {
  std::vector<std::string> texts;
  for (const ui::Page& page : document.pages)
    for (const ui::PageText& text : page.texts) texts.push_back(text.text);
  return texts;
}

// A report several read buffers long is read from its file: shown and printed as the file
// reads, the display's lines and each block's; a file cut shorter behind the window's back
// is the file's error.
TEST_F(CalcWindowTest, ALongReportIsShownAndPrintedAsItsFileReads) {
  std::vector<std::vector<std::string>> rows;
  // The i % 7 term keeps the points off a perfect line: 7 gives 14 and 8 gives 17. The 30000 rows
  // are there for the size of the files.
  for (int i = 1; i <= 30000; ++i) rows.push_back({IntegerText(i), IntegerText(2 * i + i % 7)});
  SaveData("long", rkPolynomial, rows);
  // Guards the premise of the test: a display of 1 MiB or less would not show that long files are
  // read properly.
  ASSERT_GT(std::filesystem::file_size("long.pya"), 1u << 20);
  auto w = ui::MakeForm<TFCalculPoly>();
  w->DepuisFichier = true;
  ChooseFile(*w, "long.pyd");
  // The degree is typed before both analyses because a limit serves one analysis. With degree 1 no
  // warning box is expected, unlike the analyses of essai.
  const auto brute = [&] {
    user.Type(w->EdDegre, "1");
    user.Click(w->BtCalBrut);
  };
  backend.Then([&] {
    EXPECT_EQ(w->MemDon.Lines().ToList(), ReadLines("long.pya"));
    brute();
  });
  backend.Then([&] {
    const TextList results = ReadLines("long.pyr");
    EXPECT_EQ(w->MemDon.Lines().ToList(), results);
    user.Click(w->BtImprim);
    ASSERT_EQ(backend.Printed().size(), 1u);
    // The expected pages are laid out from the lines of the results file, so a line lost, repeated
    // or cut while printing shows as a difference.
    EXPECT_EQ(AllTexts(backend.Printed()[0]),
              AllTexts(ListingDocument("ESSAI", ListingHeading(rkPolynomial), "ESSAI",
                                       ListLines(results), TodayShortDate())));
    brute();
  });
  backend.Then([&] {
    // The memo was emptied by printing, so the whole report, now of two blocks, is compared
    // through Rapport.
    EXPECT_EQ(w->Rapport().ToList(), ReadLines("long.pyr"));
    // The report was taken in at its full length; printing it must then read past the new end of
    // the file, which has to end in an error and not in a shortened listing.
    std::filesystem::resize_file("long.pyr", std::filesystem::file_size("long.pyr") / 2);
    user.Click(w->BtImprim);
  });
  backend.ExpectMessage("Impossible d'ouvrir le fichier \"" +
                        (std::filesystem::current_path() / "long.pyr").string() +
                        "\". Erreur d'entrée/sortie\r\n0");
  Close(*w);
  w->ShowModal();
}

TEST_F(CalcWindowTest, MultipleWindowWorksOnMultipleFilesWithoutAGraph) {
  auto w = ui::MakeForm<TFCalculMultiple>();
  w->DepuisFichier = true;
  ChooseFile(*w, "multi.mud");
  backend.Then([&] {
    EXPECT_EQ(w->EdDegre.Text(), "3");
    EXPECT_EQ(w->StBFDon.SimpleText(), " CHOISIR une méthode de calcul");
    EXPECT_TRUE(w->BtModDeg.Showing());
    // The folder also holds essai.pyd, which this window must not offer.
    EXPECT_EQ(w->FlbListDon.Items(), std::vector<std::string>{"multi.mud"});
    user.Click(w->BtCalBrut);
  });
  backend.Then([&] {
    EXPECT_TRUE(
        Contains(w->MemDon.Lines(), "                ANALYSE BRUTE ( 3 var. indépendantes )"));
    EXPECT_TRUE(w->BtImprim.Showing());
    EXPECT_FALSE(w->BtGraphe.Showing());
    // Four lines for three independent variables, where the polynomial window's file has eleven.
    EXPECT_EQ(ReadLines("multi.coef").size(), 4u);
    EXPECT_TRUE(FileExists("multi.mur"));
    user.Click(w->BtCalcul);
    // The multiple window offers its level with leading spaces and a final point. The report
    // repeats that text as it stands, hence the spacing expected below.
    EXPECT_EQ(w->EdF1.Text(), "    2.");
    user.Click(w->BtTest);
  });
  backend.Then([&] {
    EXPECT_TRUE(StartsAnItem(w->MemDon.Lines(), " NIVEAUX F - Introduction :     2."));
    user.Click(w->BtImprim);
  });
  backend.Then([&] {
    std::vector<std::string> texts;
    // The last document printed is the one wanted, and its first page carries the heading.
    for (const ui::PageText& text : backend.Printed().back().pages[0].texts)
      texts.push_back(text.text);
    EXPECT_TRUE(Contains(texts, "    Regression Multiple"));
  });
  Close(*w);
  w->ShowModal();
}

TEST_F(CalcWindowTest, MultipleFBoxesDoNotReadUnderACommaSeparator) {
  // Set before the family is saved, because its values are written with commas.
  SetDecimalSeparator(',');
  SaveData("virgule", rkMultiple,
           {{"1", "7", "10,5"},
            {"2", "3", "9,9"},
            {"3", "8", "16,2"},
            {"4", "1", "16,8"},
            {"5", "6", "23,1"}});
  auto w = ui::MakeForm<TFCalculMultiple>();
  w->DepuisFichier = true;
  ChooseFile(*w, "virgule.mud");
  backend.Then([&] {
    user.Click(w->BtCalcul);
    // The levels offered are left untouched: their text holds a point, which cannot be read while
    // the separator is a comma, so the user has to retype them.
    user.Click(w->BtTest);
  });
  backend.ExpectError("'    2.' n'est pas une valeur en virgule flottante correcte.");
  backend.Then([&] {
    // 2,5 is now read as a number and is not below 2, so the calculation goes through and writes
    // its report.
    user.Type(w->EdF1, "2,5");
    user.Type(w->EdF2, "2");
    user.Click(w->BtTest);
  });
  backend.Then([&] { EXPECT_TRUE(FileExists("virgule.mur")); });
  Close(*w);
  w->ShowModal();
}

}  // namespace
