#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "data/line_file.h"
#include "support/bytes.h"
#include "support/saved_data.h"
#include "support/temp_folder.h"

namespace {

constexpr std::chrono::milliseconds kImpatient{50};

bool Held(const std::string& baseName) {
  try {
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

  TempFolder folder;
};

// What a window does with a calculation: runs it, then takes its result.
void CalculateAndRetain(TWorkspace& workspace) {
  TCalcul calcul = workspace.Calculate({});
  TReportLines block = ReadLines(calcul.Lignes);
  workspace.Retient(calcul, std::move(block), calcul.Statistiques.get());
}

TEST_F(WorkspaceTest, AHandedOverDataSetHoldsItsFamilyUntilItIsLeft) {
  TWorkspace handed({kDefaultBaseName, rkPolynomial});
  handed.TakeDataSet({"essai", rkPolynomial});
  EXPECT_TRUE(Held("essai")) << "from the moment the data set is taken";
  EXPECT_EQ(handed.Donnees().SeriesCount, 5);
  EXPECT_EQ(handed.Rapport(), ReadLines("essai.pya"));

  handed.Etat().ModeBrut = true;
  CalculateAndRetain(handed);
  EXPECT_TRUE(Held("essai"));
  EXPECT_EQ(handed.Rapport(), ReadLines("essai.pyr")) << "the report is the file's";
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

TEST_F(WorkspaceTest, TheWindowAndTheBatchWriteTheSameFiles) {
  TWorkspace window({kDefaultBaseName, rkPolynomial});
  window.ChooseDataFile("essai.pyd");
  CalculateAndRetain(window);
  CalculateAndRetain(window);
  const std::string results = FileBytes("essai.pyr");
  EXPECT_EQ(window.Rapport(), ReadLines("essai.pyr"));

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
