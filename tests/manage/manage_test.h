#pragma once

// The data management window's fixture: the families "essai" and "m" in a fresh folder, and
// the user's steps through the window.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/reg_menu.h"
#include "data/number_text.h"
#include "manage/reg_affich.h"
#include "support/window_test.h"

using Lines = std::vector<std::string>;

inline Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A series line: the number in three characters, then each value right-aligned in its field.
inline std::string Line(const std::string& number, const Lines& values, std::size_t width) {
  std::string line = std::string(3 - number.size(), ' ') + number;
  for (const std::string& value : values)
    line += std::string(value.size() < width ? width - value.size() : 0, ' ') + value;
  return line;
}

inline const Lines kPolyHeader = {"    ", "        REGRESSION   POLYNOMIALE  ", "   ",
                                  "                DONNEES ", "N°Serie      X                Y  "};
inline const Lines kMultHeader = {"       ", "        REGRESSION   MULTIPLE ", "    ",
                                  "                DONNEES ",
                                  "N°Serie     X1..Xn var indépendantes         Y  "};

// X and its powers up to X^10, as the data file holds them.
inline const std::map<std::string, Lines> kPowers = {
    {"1", {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}},
    {"2", {"2", "4", "8", "16", "32", "64", "128", "256", "512", "1024"}},
    {"3", {"3", "9", "27", "81", "243", "729", "2187", "6561", "19683", "59049"}},
    {"-2", {"-2", "4", "-8", "16", "-32", "64", "-128", "256", "-512", "1024"}},
    {"1,5",
     {"1,5", "2,25", "3,375", "5,0625", "7,59375", "11,390625", "17,0859375", "25,62890625",
      "38,443359375", "57,6650390625"}},
};

inline Lines PolySeries(const std::string& x, const std::string& y) {
  Lines values = kPowers.at(x);
  values.push_back(y);
  return values;
}

// The polynomial family "essai": (1, 2), (2, 3), (3, 5), as the entry window writes it.
inline const Lines kEssaiPya =
    Join({{"       ESSAI"},
          kPolyHeader,
          {Line("1", {"1", "2"}, 18), Line("2", {"2", "3"}, 18), Line("3", {"3", "5"}, 18)}});
inline const Lines kEssaiPyd =
    Join({PolySeries("1", "2"), PolySeries("2", "3"), PolySeries("3", "5"), {"3", "11", "ESSAI"}});
inline const Lines kEssaiPyr = Join({kEssaiPya, {"   ", "                ANALYSE BRUTE "}});
inline const Lines kEssaiCoef = {"1", "0,5", "0", "0", "0", "0", "0", "0", "0", "0", "0"};

// The multiple family "m": three series of two variables, fields of 10 characters.
inline const Lines kMua = Join({{"       TEST"},
                                kMultHeader,
                                {Line("1", {"1", "2", "3"}, 10), Line("2", {"4", "5", "6"}, 10),
                                 Line("3", {"7", "8", "10"}, 10)}});
inline const Lines kMud = {"1", "2", "3", "4", "5", "6", "7", "8", "10", "3", "3", "TEST"};
// The series added to "m", in a field of 18 as the addition writes it.
inline const std::string kAjouteM = Line("4", {"1,5", "2", "7"}, 18);

class ManageTest : public WindowTest {
 protected:
  void SetUp() override {
    SetDecimalSeparator(',');
    WriteLines("essai.pya", kEssaiPya);
    WriteLines("essai.pyd", kEssaiPyd);
    WriteLines("essai.pyr", kEssaiPyr);
    WriteLines("essai.coef", kEssaiCoef);
    WriteLines("m.mua", kMua);
    WriteLines("m.mud", kMud);
  }
  void TearDown() override { SetDecimalSeparator('.'); }

  TFRegAff& W() { return *menu->FRegAff; }
  std::string Path(const std::string& name) const { return (folder.Path() / name).string(); }
  void Then(std::function<void()> action) { backend.Then(std::move(action)); }
  void Choose(ui::MenuItem& item) {
    Then([this, &item] { user.Choose(item); });
  }
  // Types the line into the edit line and presses OK.
  void Ok(const std::string& line) {
    user.Type(W().EdTrait, line);
    user.Click(W().BtTrait);
  }
  void CloseAndQuit() {
    Then([this] { user.Close(W()); });
    Then([this] { user.Choose(menu->Quitter); });
    app.Run(*menu);
  }
  // The same when the window holds edits not saved: the user gives them up.
  void GiveUpAndQuit() {
    Then([this] { user.Close(W()); });
    backend.ExpectConfirm(ui::kAbandonnerModifications, true);
    Then([this] { user.Choose(menu->Quitter); });
    app.Run(*menu);
  }
  // Chooses the command, then the file in the window's list.
  void ChooseFile(ui::MenuItem& item, std::string file) {
    Choose(item);
    Then([this, file] { user.ClickItem(W().FlbAff, file); });
  }
  // Types a series to add and accepts it as the window shows it.
  void Add(std::string typed, const std::string& shown) {
    Then([this, typed] { Ok(typed); });
    backend.ExpectConfirm("Enregistrer les données : \r\n" + shown, true);
  }
  void More(bool more) { backend.ExpectConfirm("Ajouter d'autres données  ?", more); }
  // Deletes the series of the line at this index, then answers whether to delete others.
  void Delete(int line, const std::string& shown, bool more) {
    Then([this, line] {
      user.ClickItem(W().LiBAff, line);
      user.Click(W().BtTrait);
    });
    backend.ExpectConfirm("Supprimer les données : \r\n" + shown, true);
    backend.ExpectConfirm("Supprimer d'autres données ?", more);
  }
  // ENREG.MODIF, keeping the family's name, and agreeing that its results and coefficients go.
  void Save(const std::string& family, bool deleteResults = true) {
    Then([this] { user.Click(W().BtEnregModif); });
    backend.ExpectConfirm("Modifier le NOM du FICHIER ?\r\n : " + family, false);
    ExpectResultsDeleted(family, deleteResults);
  }
  // The box that names the results and coefficients files of the family that a save under the
  // same name deletes, if there are any now.
  void ExpectResultsDeleted(const std::string& family, bool yes) {
    std::string files;
    for (const char* extension : {".pyr", ".mur", ".coef"})
      if (FileExists(family + extension)) files += "\r\n   " + family + extension;
    if (files.empty()) return;
    backend.ExpectConfirm(
        "Les résultats et les coefficients ne correspondent plus aux données "
        "modifiées : ces fichiers seront SUPPRIMES" +
            files + "\r\nEnregistrer les modifications ?",
        yes);
  }

  // Types the title and accepts it, then answers whether to save it.
  void ChangeTitle(const std::string& title, bool save) {
    Then([this, title] { Ok(title); });
    backend.ExpectConfirm("Modifier le Titre : \r\n" + title, true);
    backend.ExpectConfirm("Enregistrer le nouveau TITRE : \r\n" + title, save);
  }
  // ENREG.MODIF under a new name, answering the name's question.
  void SaveUnderANewName(const std::string& family, std::optional<std::string> name) {
    Then([this] { user.Click(W().BtEnregModif); });
    backend.ExpectConfirm("Modifier le NOM du FICHIER ?\r\n : " + family, true);
    backend.ExpectInput("Enregistrer sous un nouveau NOM", "  Donner le nouveau NOM ",
                        std::move(name));
  }
  void ChooseToDeleteFiles() {
    WriteLines("m.mur", kMua);
    Choose(menu->SupFichier);
  }
  // Chooses the file and presses OK.
  void DeleteFiles(std::string file) {
    Then([this, file] {
      user.ClickItem(W().FlbAff, file);
      user.Click(W().BtTrait);
    });
  }

  // Series 4 (1,5, 4) and 5 (-2, 0,25) added to "essai", not saved yet.
  void AddFourAndFiveToEssai() {
    ChooseFile(menu->AjoutlignePOL, "essai.pya");
    Add("  4   1,50  4 ", Line("4", {"1,5", "4"}, 18));
    More(true);
    Add("5 -2 0,25", Line("5", {"-2", "0,25"}, 18));
    More(false);
  }
  // The polynomial family "quatre": (1, 2), (2, 3), (3, 5), (-2, 1).
  void WriteQuatre() {
    WriteLines("quatre.pya", Join({{"       QUATRE"},
                                   kPolyHeader,
                                   {Line("1", {"1", "2"}, 18), Line("2", {"2", "3"}, 18),
                                    Line("3", {"3", "5"}, 18), Line("4", {"-2", "1"}, 18)}}));
    WriteLines("quatre.pyd", Join({PolySeries("1", "2"),
                                   PolySeries("2", "3"),
                                   PolySeries("3", "5"),
                                   PolySeries("-2", "1"),
                                   {"4", "11", "QUATRE"}}));
  }
  // Series 2 of "quatre" deleted, others to be deleted.
  void DeleteTheSecondOfQuatre() {
    WriteQuatre();
    ChooseFile(menu->SuppressionLignePOL, "quatre.pya");
    Delete(7, Line("2", {"2", "3"}, 18), true);
  }
  // Series 4 added to "essai", then saving under a new name cancelled.
  void AddFourAndCancelANewName() {
    ChooseFile(menu->AjoutlignePOL, "essai.pya");
    Add(" 4 1,5 4", Line("4", {"1,5", "4"}, 18));
    More(false);
    SaveUnderANewName("essai", std::nullopt);
  }
  // A series added to "m" and saved, then the window opened again to modify.
  void AddToMAndSave() {
    ChooseFile(menu->AjoutLigneMUL, "m.mua");
    Add(" 4 1,50 2 7", kAjouteM);
    Save("m");
    Then([this] { user.Close(W()); });
    Choose(menu->ModificationligneMUL);
  }
  // Series 2 of "m" modified to (-2, 5, 6), not saved.
  void ModifySecondOfM() {
    Then([this] {
      user.ClickItem(W().FlbAff, "m.mua");
      user.ClickItem(W().LiBAff, 7);
      Ok("  2 -2 5 6");
    });
    backend.ExpectConfirm("Enregistrer la serie : \r\n  2 -2 5 6", true);
  }

  ui::FormPtr<TFRegMenu> menu = ui::MakeForm<TFRegMenu>();
};
