// The ways to a calculation window (a data file chosen, a data set typed, a table imported)
// end in the calculation the window shows: its degree, its data set, its lock and its buttons.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "calc/regres_multip.h"
#include "calc/regres_poly.h"
#include "data/family_lock.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "entry/reg_creat_mul.h"
#include "entry/reg_creat_pol.h"
#include "importing/reg_import.h"
#include "support/bytes.h"
#include "support/saved_data.h"
#include "support/window_test.h"

namespace {

namespace fs = std::filesystem;

// Five series fit a degree of three at most: the box offers 3, and that is a limit.
const std::vector<std::vector<std::string>> kCinq = {
    {"1", "2.1"}, {"2", "8.6"}, {"3", "27.8"}, {"4", "64.9"}, {"5", "124.7"}};
// Twelve series: the polynomial box offers 9, which sets no limit.
const std::vector<std::vector<std::string>> kDouze = {
    {"1", "1.9"}, {"2", "2.6"}, {"3", "2.8"},  {"4", "3.1"},   {"5", "2.9"},   {"6", "2.4"},
    {"7", "1.9"}, {"8", "1.1"}, {"9", "-0.2"}, {"10", "-1.6"}, {"11", "-3.1"}, {"12", "-5.1"}};
const std::vector<std::vector<std::string>> kMulti = {
    {"1", "7", "2", "10.1"}, {"2", "3", "1", "9.9"},  {"3", "8", "4", "16.2"},
    {"4", "1", "3", "16.8"}, {"5", "6", "6", "23.1"}, {"6", "2", "5", "22.9"},
    {"7", "9", "8", "30.2"}, {"8", "4", "7", "29.8"}};

int Status(const std::string& command) {
  return WEXITSTATUS(std::system((command + " > batch.out 2> batch.err").c_str()));
}

class PathsTest : public WindowTest {
 protected:
  // The batch's brute analysis of a copy of the family, in the folder "lot", with the degree
  // given (none: without --degree); the window's results and coefficient files must be its.
  void ExpectTheBatchsFiles(const TFamily& family, const std::string& degree) {
    fs::create_directory("lot");
    for (FileRole role : {FileRole::Data, FileRole::Display})
      fs::copy_file(family.FileName(role), "lot/" + family.FileName(role),
                    fs::copy_options::overwrite_existing);
    fs::remove("lot/" + family.FileName(FileRole::Results));
    const std::string command = std::string(REGRESSIONS_BATCH) + " calc lot/" +
                                family.FileName(FileRole::Data) + " --brute" +
                                (degree.empty() ? "" : " --degree " + degree) +
                                " --decimal-separator " + DecimalSeparator();
    ASSERT_EQ(Status(command), 0) << FileBytes("batch.err");
    for (FileRole role : {FileRole::Results, FileRole::Coefficients})
      EXPECT_TRUE(FileBytes(family.FileName(role)) == FileBytes("lot/" + family.FileName(role)))
          << family.FileName(role) << " with --degree " << degree;
  }

  // Types a degree in the box and runs ANALYSE BRUTE, as the user does without Modifier Degré.
  void TypeDegreeAndAnalyse(TFCalculPoly& calcul, const std::string& degree) {
    user.Type(calcul.EdDegre, degree);
    user.Click(calcul.BtCalBrut);
  }

  // The polynomial entry window's data set of these series, saved as "saisi" and handed over.
  void EnterSeries(TFRegCreatPol& entry, const std::vector<std::vector<std::string>>& rows) {
    user.Type(entry.EdTitReg, "saisi");
    user.Type(entry.EdNbSeries, IntegerText(static_cast<long long>(rows.size())));
    user.Focus(entry.EdX);
    for (const auto& row : rows) {
      user.Type(entry.EdX, row[0]);
      user.Type(entry.EdY, row[1]);
      user.Click(entry.BtEnregSerie);
    }
    user.Type(entry.EdNomFcr, "saisi");
    user.Click(entry.BtSauveDon);
    user.Click(entry.BtExecCalcul);
  }

  ui::FormPtr<TFCalculPoly> poly = ui::MakeForm<TFCalculPoly>();
  ui::FormPtr<TFCalculMultiple> multiple = ui::MakeForm<TFCalculMultiple>();
};

TEST_F(PathsTest, ADegreeTypedOnAChosenFileIsTheBatchsDegree) {
  SaveData("cinq", rkPolynomial, kCinq);
  SaveData("multi", rkMultiple, kMulti);
  for (TFCalculPoly* w : {poly.get(), static_cast<TFCalculPoly*>(multiple.get())}) {
    const TFamily family = w == poly.get() ? TFamily{"cinq"} : TFamily{"multi", rkMultiple};
    w->DepuisFichier = true;
    backend.Then([&] {
      user.Click(w->BtChargeDon);
      user.ClickItem(w->FlbListDon, family.FileName(FileRole::Data));
      EXPECT_EQ(w->EdDegre.Text(), "3");
      TypeDegreeAndAnalyse(*w, "2");
    });
    backend.Then([&] {
      EXPECT_EQ(w->EdDegre.Text(), "3") << "the limit served one analysis";
      ExpectTheBatchsFiles(family, "2");
      // The next analysis uses the degree shown again: a limit of 3 for five series, none
      // for the three variables of the multiple set.
      fs::remove(family.FileName(FileRole::Results));
      user.Click(w->BtCalBrut);
    });
    backend.Then([&] { ExpectTheBatchsFiles(family, w == poly.get() ? "3" : ""); });
    Close(*w);
    w->ShowModal();
  }
}

// A data set typed in the entry window, then one imported: each calculated to the degree
// typed in the box though Modifier Degré is hidden, and held from the hand-over on.
TEST_F(PathsTest, ADegreeTypedOnAHandedOverDataSetIsTheBatchsDegree) {
  auto entry = ui::MakeForm<TFRegCreatPol>(*poly);
  backend.Then([&] { EnterSeries(*entry, kDouze); });
  backend.Then([&] {
    EXPECT_FALSE(poly->BtModDeg.Showing());
    EXPECT_EQ(poly->EdDegre.Text(), "9");
    TypeDegreeAndAnalyse(*poly, "3");
  });
  backend.Then([&] {
    const TextList report = ReadLines("saisi.pyr");
    EXPECT_NE(
        std::find(report.begin(), report.end(), "               ANALYSE BRUTE (Degré max. 3)"),
        report.end());
    ExpectTheBatchsFiles({"saisi"}, "3");
  });
  Close(*poly);
  entry->ShowModal();

  WriteBytes("table.csv", "x;y1;y2\n1;3;2\n2;4;1\n3;5;4\n4;8;3\n5;9;6\n6;13;5\n7;14;8\n8;15;7\n");
  TFRegImport import(*multiple, rkMultiple);
  backend.Then([&] { user.Click(import.BtChoisir); });
  backend.ExpectOpenFile("table.csv");
  backend.Then([&] {
    user.Choose(import.CbY, "2 y1");
    user.Type(import.EdX, "1, 3");
    user.Type(import.EdNom, "importe");
    user.Click(import.BtImporter);
  });
  backend.Then([&] {
    EXPECT_EQ(multiple->EdDegre.Text(), "2");
    EXPECT_FALSE(multiple->BtImprim.Showing());
    TypeDegreeAndAnalyse(*multiple, "1");
  });
  backend.Then([&] { ExpectTheBatchsFiles({"importe", rkMultiple}, "1"); });
  Close(*multiple);
  import.ShowModal();
}

// A limit set on one data set and left unused governs no other, and a report's buttons do
// not outlive the window's closing.
TEST_F(PathsTest, ALimitAndAReportsButtonsStayWithTheirDataSet) {
  SaveData("multi", rkMultiple, kMulti);
  SaveData("cinq", rkPolynomial, kCinq);
  poly->DepuisFichier = true;
  backend.Then([&] {
    user.Click(poly->BtChargeDon);
    user.ClickItem(poly->FlbListDon, "cinq.pyd");
    user.Click(poly->BtCalBrut);
    EXPECT_TRUE(poly->BtImprim.Showing());
    EXPECT_TRUE(poly->BtGraphe.Showing());
    EXPECT_TRUE(poly->BtStats.Showing());
    // The same file chosen again is a new data set, without a report's buttons.
    user.Click(poly->BtChargeDon);
    user.ClickItem(poly->FlbListDon, "cinq.pyd");
    EXPECT_FALSE(poly->BtImprim.Showing());
    EXPECT_FALSE(poly->BtGraphe.Showing());
    EXPECT_FALSE(poly->BtStats.Showing());
    user.Type(poly->EdDegre, "1");
    user.Click(poly->BtModDeg);
  });
  Close(*poly);
  poly->ShowModal();
  backend.Then([&] {
    EXPECT_FALSE(poly->BtImprim.Showing());
    EXPECT_FALSE(poly->BtGraphe.Showing());
    EXPECT_FALSE(poly->BtStats.Showing());
  });
  Close(*poly);
  poly->ShowModal();

  poly->DepuisFichier = false;
  auto entry = ui::MakeForm<TFRegCreatPol>(*poly);
  backend.Then([&] { EnterSeries(*entry, kCinq); });
  backend.Then([&] {
    EXPECT_FALSE(poly->BtImprim.Showing());
    EXPECT_EQ(poly->EdDegre.Text(), "3");
    user.Click(poly->BtCalBrut);
  });
  // The limit shown, not the limit of 1 left from the other data set.
  backend.Then([&] { ExpectTheBatchsFiles({"saisi"}, "3"); });
  Close(*poly);
  entry->ShowModal();
}

// From the hand-over until the window closes, no other program replaces the family.
TEST_F(PathsTest, AHandedOverFamilyIsHeldUntilTheWindowCloses) {
  WriteBytes("autre.txt", "1 1\n2 4\n3 9\n4 16\n");
  const std::string import =
      std::string(REGRESSIONS_BATCH) +
      " import --kind polynomial --base saisi --force autre.txt --decimal-separator .";
  auto entry = ui::MakeForm<TFRegCreatPol>(*poly);
  backend.Then([&] { EnterSeries(*entry, kDouze); });
  backend.Then([&] {
    const std::string before = FileBytes("saisi.pyd");
    EXPECT_EQ(Status(import), 1);
    EXPECT_NE(FileBytes("batch.err").find("utilisés par un autre calcul"), std::string::npos);
    EXPECT_EQ(FileBytes("saisi.pyd"), before);
  });
  Close(*poly);
  entry->ShowModal();
  EXPECT_EQ(Status(import), 0) << FileBytes("batch.err");
}

}  // namespace
