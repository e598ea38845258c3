/*
 * Checks how a file name is turned into a family, that is a base name and a kind of regression,
 * and how French text changes case. Two rules read the same name and may disagree on the kind: one
 * goes by known extensions and may give nothing, the other gives a family in each case tried. The
 * names are plain texts and no file is created.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/letter_case.h"
#include "data/series_data.h"
#include "support/readable_name.h"

namespace {

// A file name, its family by the extension rule (none without a role), and by the last-letter
// rule with the data file it names.
struct FamilyCase {
  std::string path;
  std::optional<FileRole> role;
  // Serves both rules: they may differ on the kind, not on the base name.
  std::string baseName;
  RegressionKind kind;
  RegressionKind lastLetterKind;
  std::string lastLetterData;
};

class FamilyRulesTest : public ::testing::TestWithParam<FamilyCase> {};

// The extension rule knows only the family's own extensions, in their case; the last-letter
// rule gives every file a family, polynomial only for an exact ".pya".
TEST_P(FamilyRulesTest, EachRuleGivesItsFamily) {
  const FamilyCase& c = GetParam();
  const std::optional<TFamilyFile> byExtension = FamilyByExtension(c.path);
  // Stops the test on a mismatch, so that byExtension and c.role are either both set or both empty
  // when they are used below. Without a role, c.kind is not compared.
  ASSERT_EQ(byExtension.has_value(), c.role.has_value());
  if (byExtension) {
    EXPECT_EQ(byExtension->Family, (TFamily{c.baseName, c.kind}));
    EXPECT_EQ(byExtension->Role, *c.role);
  }
  // The data file's name is the path with its last letter replaced by "d", the rest keeping its
  // case: "essai.coef" gives "essai.coed" and "X.PYA" gives "X.PYd".
  const TLastLetterFamily byLastLetter = FamilyByLastLetter(c.path);
  EXPECT_EQ(byLastLetter.Family, (TFamily{c.baseName, c.lastLetterKind}));
  EXPECT_EQ(byLastLetter.DataFile, c.lastLetterData);
}

// GoogleTest accepts only letters, digits and underscores in a test's name, so paths cannot serve
// as they are.
INSTANTIATE_TEST_SUITE_P(
    Names, FamilyRulesTest,
    ::testing::Values(FamilyCase{"d/essai.pya", FileRole::Display, "d/essai", rkPolynomial,
                                 rkPolynomial, "d/essai.pyd"},
                      FamilyCase{"m.mur", FileRole::Results, "m", rkMultiple, rkMultiple, "m.mud"},
                      FamilyCase{"X.PYA", std::nullopt, "X", rkPolynomial, rkMultiple, "X.PYd"},
                      FamilyCase{"essai.coef", FileRole::Coefficients, "essai", rkPolynomial,
                                 rkMultiple, "essai.coed"},
                      FamilyCase{"d/.pyd", std::nullopt, "d/.pyd", rkPolynomial, rkPolynomial,
                                 "d/.pyd"}),
    [](const auto& info) { return ReadableName(info.param.path); });

TEST(DataFileFamilyTest, OnlyADataFileOfEitherKindIsOne) {
  EXPECT_EQ(DataFileFamily("essai.pyd"), (TFamily{"essai", rkPolynomial}));
  EXPECT_EQ(DataFileFamily("a.b/essai.mud"), (TFamily{"a.b/essai", rkMultiple}));
  EXPECT_EQ(DataFileFamily("essai.pya"), std::nullopt);
  EXPECT_EQ(DataFileFamily("essai.PYD"), std::nullopt);
  EXPECT_EQ(FamilyOfDataFile("essai.mud", rkMultiple), (TFamily{"essai", rkMultiple}));
  // The name is that of a data file, but of the other kind than the one asked for.
  EXPECT_THROW(FamilyOfDataFile("essai.mud", rkPolynomial), DataFileError);
}

TEST(FileMaskTest, ListsTheExtensionsInTheOrderGiven) {
  EXPECT_EQ(FileMask({{rkPolynomial, FileRole::Results},
                      {rkMultiple, FileRole::Display},
                      {rkMultiple, FileRole::Coefficients}}),
            "*.pyr;*.mua;*.coef");
}

TEST(LetterCaseTest, AccentedCapitalsAreLoweredByOneRuleOnly) {
  const std::string text = "ÉTÉ À Œuvre × Zz";
  // × lies among the accented capitals in Windows-1252, but it is a sign and must not become ÷.
  EXPECT_EQ(LowerAscii(text), "ÉtÉ À Œuvre × zz");
  EXPECT_EQ(LowerWithAccents(text), "été à Œuvre × zz");
}

TEST(LetterCaseTest, EverySmallLetterOfWindows1252WithACapitalThereIsRaised) {
  // ÿ, š, ž and œ are not 0x20 above their capitals in Windows-1252, unlike à to þ, so one fixed
  // offset cannot raise them all.
  EXPECT_EQ(UpperWithAccents("az àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿ šžœ"),
            "AZ ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŸ ŠŽŒ");
  EXPECT_EQ(UpperWithAccents("ß µ ƒ ÷ × ÀŒ 1,5 € ¿ Ā ā"), "ß µ ƒ ÷ × ÀŒ 1,5 € ¿ Ā ā")
      << "no capital in Windows-1252, no letter, or not of Windows-1252";
  EXPECT_EQ(TitleInCapitals("étalonnage capteur température"), "ÉTALONNAGE CAPTEUR TEMPÉRATURE");
}

}  // namespace
