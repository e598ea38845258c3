#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "data/errors.h"
#include "data/line_file.h"
#include "support/bytes.h"
#include "support/saved_data.h"
#include "support/temp_folder.h"

namespace {

constexpr std::chrono::milliseconds kImpatient{50};

bool Held(const std::string& baseName) {
  try {
    // The lock is local, so a probe that succeeds gives it up again on return.
    const FamilyLock lock(baseName, kImpatient);
    return false;
  } catch (const FamilyInUseError&) {
    return true;
  }
}

class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveData("essai", rkPolynomial, {{"1", "3"}, {"2", "4"}, {"3", "5"}, {"4", "8"}, {"5", "9"}});
  }

  // Built before SetUp runs, so it is there when the data is saved.
  TempFolder folder;
};

// What a window does with a calculation: runs it, then takes its result.
void CalculateAndRetain(TWorkspace& workspace) {
  TCalcul calcul = workspace.Calculate({});
  IndexedLines block = workspace.Rapport().Suite(calcul.Lignes);
  workspace.Retient(calcul, std::move(block), calcul.Statistiques.get());
}

TEST_F(WorkspaceTest, AHandedOverDataSetHoldsItsFamilyUntilItIsLeft) {
  TWorkspace handed({kDefaultBaseName, rkPolynomial});
  handed.TakeDataSet({"essai", rkPolynomial});
  EXPECT_TRUE(Held("essai")) << "from the moment the data set is taken";
  EXPECT_EQ(handed.Donnees().SeriesCount, 5);
  EXPECT_EQ(handed.Rapport().ToList(), ReadLines("essai.pya"));

  handed.Etat().ModeBrut = true;
  CalculateAndRetain(handed);
  EXPECT_TRUE(Held("essai"));
  EXPECT_EQ(handed.Rapport().ToList(), ReadLines("essai.pyr")) << "the report is the file's";
  EXPECT_EQ(handed.Coefficients(), ReadLines("essai.coef").ToVector());
  EXPECT_TRUE(handed.Statistiques());

  handed.Forget();
  EXPECT_FALSE(Held("essai"));
  EXPECT_EQ(handed.Family(), (TFamily{kDefaultBaseName, rkPolynomial}));
  EXPECT_TRUE(handed.Rapport().empty());
}

// A choice that fails at its report leaves neither the family it named nor the one before.
TEST_F(WorkspaceTest, AFailedChoiceKeepsNoFamilyAndWritesNothingOfIt) {
  SaveData("autre", rkPolynomial, {{"1", "3"}, {"2", "4"}, {"3", "5"}});
  std::filesystem::remove("autre.pya");
  TWorkspace window({kDefaultBaseName, rkPolynomial});
  window.ChooseDataFile("essai.pyd");
  window.Etat().DegreLimite = true;
  EXPECT_THROW(window.ChooseDataFile("autre.pyd"), FileOpenError);
  EXPECT_FALSE(Held("autre"));
  EXPECT_FALSE(Held("essai"));
  EXPECT_FALSE(window.HoldsFamily());
  EXPECT_NE(window.Family().BaseName, "autre");
  EXPECT_FALSE(window.Donnees().IsComplete());
  EXPECT_FALSE(window.Etat().DegreLimite) << "a limit never outlives its data set";
  EXPECT_THROW(window.Calculate({}), RegressionsError);
  EXPECT_FALSE(FileExists("autre.pyr"));
  EXPECT_FALSE(FileExists("autre.coef"));
}

// The lines abandoned calculations appended stay in the report and are saved with the next
// calculation's block, before it, each once.
TEST_F(WorkspaceTest, AnAbandonedCalculationsLinesAreSavedWithTheNext) {
  // X spreads over 1E-160 and Y over 1E150: the coefficient of X overflows a double.
  SaveData("deborde", rkMultiple,
           {{"1e-160", "1e150"}, {"2e-160", "3e150"}, {"3e-160", "2e150"}, {"4e-160", "5e150"}});
  TWorkspace window({kDefaultBaseName, rkMultiple});
  window.ChooseDataFile("deborde.mud");
  const std::size_t display = window.Rapport().size();
  window.Etat().ModeBrut = false;
  for (int abandon = 0; abandon < 2; ++abandon) {
    EXPECT_THROW(window.Calculate({}), OverflowError);
    window.RetientAbandon();
  }
  const std::size_t abandoned = window.Rapport().size() - display;
  ASSERT_GT(abandoned, 0u);
  EXPECT_FALSE(FileExists("deborde.mur"));
  // As the file will read them: an item's line breaks make lines.
  std::vector<std::string> lines;
  for (const std::string& item : window.Rapport())
    ForEachLineOfItem(item, [&](std::string_view line) { lines.emplace_back(line); });

  // A brute analysis stopped before X enters does not overflow.
  window.Etat().ModeBrut = true;
  window.Etat().DegreLimite = true;
  window.Etat().DegreMax = 0;
  CalculateAndRetain(window);
  const TextList results = ReadLines("deborde.mur");
  EXPECT_EQ(window.Rapport().ToList(), results);
  ASSERT_GT(results.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(results[i], lines[i]) << i;

  // Saved once: the next block follows without them.
  CalculateAndRetain(window);
  const TextList again = ReadLines("deborde.mur");
  EXPECT_EQ(window.Rapport().ToList(), again);
  EXPECT_EQ(std::count(again.begin(), again.end(), " NIVEAUX F - Introduction : 2"), 2);
}

// The results file removed behind the window's back is made again from the display file: the
// report is what it holds.
TEST_F(WorkspaceTest, AResultsFileMadeAgainIsTheReport) {
  TWorkspace window({kDefaultBaseName, rkPolynomial});
  window.ChooseDataFile("essai.pyd");
  CalculateAndRetain(window);
  std::filesystem::remove("essai.pyr");
  CalculateAndRetain(window);
  EXPECT_EQ(window.Rapport().ToList(), ReadLines("essai.pyr"));
  CalculateAndRetain(window);
  EXPECT_EQ(window.Rapport().ToList(), ReadLines("essai.pyr"));
}

TEST_F(WorkspaceTest, TheWindowAndTheBatchWriteTheSameFiles) {
  TWorkspace window({kDefaultBaseName, rkPolynomial});
  window.ChooseDataFile("essai.pyd");
  CalculateAndRetain(window);
  CalculateAndRetain(window);
  const std::string results = FileBytes("essai.pyr");
  EXPECT_EQ(window.Rapport().ToList(), ReadLines("essai.pyr"));

  SaveData("lot", rkPolynomial, {{"1", "3"}, {"2", "4"}, {"3", "5"}, {"4", "8"}, {"5", "9"}});
  for (int i = 0; i < 2; ++i) {
    TWorkspace batch({"lot", rkPolynomial});
    batch.OpenForOneCalculation();
    batch.Calculate({});
  }
  EXPECT_EQ(FileBytes("lot.pyr"), results);
  EXPECT_EQ(FileBytes("lot.coef"), FileBytes("essai.coef"));
}

}  // namespace
