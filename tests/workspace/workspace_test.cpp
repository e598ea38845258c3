/*
 * Checks when a workspace holds the lock on its data set's family, and that repeated calculations
 * write the same files whether one workspace makes them all or a new one makes each. The fixture
 * saves five pairs as "essai" for both tests, and Held probes a lock by trying to take it.
 */
#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <chrono>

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

TEST_F(WorkspaceTest, AHandedOverDataSetHoldsItsFamilyWhileItIsCalculatedOnly) {
  TWorkspace chosen({kDefaultBaseName, rkPolynomial});
  chosen.ChooseDataFile("essai.pyd");
  TWorkspace handed({kDefaultBaseName, rkPolynomial});
  TSaisie saisie;
  saisie.Famille = {"entre", rkPolynomial};
  saisie.Donnees = chosen.Donnees();
  saisie.Rapport = chosen.Rapport();
  handed.TakeDataSet(saisie);
  EXPECT_FALSE(Held("entre"));

  handed.Etat().ModeBrut = true;
  bool heldWhileCalculating = false;
  handed.Calculate({.Progress = [&](const std::string&) {
    // Once a probe has found the family held, the || keeps that result and skips further probes.
    heldWhileCalculating = heldWhileCalculating || Held("entre");
  }});
  EXPECT_TRUE(heldWhileCalculating);
  EXPECT_FALSE(Held("entre"));
  EXPECT_TRUE(FileExists("entre.pyr"));
  EXPECT_TRUE(FileExists("entre.coef"));

  EXPECT_TRUE(Held("essai")) << "a chosen data file's family stays held";
  chosen.Forget();
  EXPECT_FALSE(Held("essai"));
  EXPECT_EQ(chosen.Family(), (TFamily{kDefaultBaseName, rkPolynomial}));
  EXPECT_TRUE(chosen.Rapport().empty());
}

TEST_F(WorkspaceTest, ReportInMemoryAndReportLeftInItsFileGiveTheSameFiles) {
  TWorkspace window({kDefaultBaseName, rkPolynomial});
  window.ChooseDataFile("essai.pyd");
  window.Calculate({});
  window.Calculate({});
  const std::string results = FileBytes("essai.pyr");

  SaveData("lot", rkPolynomial, {{"1", "3"}, {"2", "4"}, {"3", "5"}, {"4", "8"}, {"5", "9"}});
  // Two rounds match the two calculations of window; the second workspace starts from what the
  // first left in the files.
  for (int i = 0; i < 2; ++i) {
    TWorkspace batch({"lot", rkPolynomial});
    batch.OpenForOneCalculation();
    batch.Calculate({});
  }
  EXPECT_EQ(FileBytes("lot.pyr"), results);
  EXPECT_EQ(FileBytes("lot.coef"), FileBytes("essai.coef"));
}

}  // namespace
