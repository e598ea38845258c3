/*
 * Drives controls through a test backend: lists, shortcuts, a memo, anchors, a menu and font
 * sizes. The fixtures build the backend, then the application on it, then a window. Tests act
 * through ui::test::User, or queue steps with backend.Then before a call that blocks. Handlers
 * write to a journal, so comparing it checks the order of events as well as the events.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/errors.h"
#include "support/readable_name.h"
#include "ui/sample_windows.h"
#include "ui/test_backend.h"
#include "ui/user.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using ui::test::SampleWindow;

// A fresh directory made current for one test.
class InTemporaryDirectory {
 public:
  // mkdtemp replaces the X characters in place, so it needs a writable string. The old directory
  // is remembered before the change.
  InTemporaryDirectory() : previous_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "regressions-ui-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    fs::current_path(path_);
  }
  // Leaves the directory before removing it, so the process does not stand in one that is gone.
  ~InTemporaryDirectory() {
    fs::current_path(previous_);
    fs::remove_all(path_);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path previous_;
  fs::path path_;
};

class FileListBoxTest : public ::testing::Test {
 protected:
  // Runs after the members are built, so these relative names land in the temporary directory.
  FileListBoxTest() {
    for (const char* name :
         {"b.pyd", "A.PYA", "c.pya", "d.pyr", "e.coef", "notes.txt", ".cache.pya", "x.pyab"}) {
      std::ofstream(name) << "1\r\n";
    }
    fs::create_directory("dossier.pya");
  }

  // Declared first: it is current before the list box is built, and is removed after the window
  // and the application are gone.
  InTemporaryDirectory directory;
  ui::test::Backend backend;
  ui::Application app{backend};
  Names journal;
  SampleWindow window{"A", journal};
  ui::FileListBox Flb{window, "Flb"};
};

// One window of the test backend, and the user before it.
class OneWindowTest : public ::testing::Test {
 protected:
  ui::test::Backend backend;
  ui::Application app{backend};
  ui::test::User user;
  Names journal;
  SampleWindow window{"A", journal};
};

struct MaskCase {
  std::string mask;
  Names names;
};

class FileMaskTest : public FileListBoxTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(FileMaskTest, ListsTheMatchingFilesSortedWithoutRegardToCase) {
  Flb.SetMask(GetParam().mask);
  Flb.Refresh();
  EXPECT_EQ(Flb.Items(), GetParam().names);
}

// Case counts neither in matching nor in sorting: "*.pya" takes A.PYA, which comes before b.pyd.
// The dot file and the directory dossier.pya stay out even for "*", and "?.py?" refuses x.pyab,
// one character too long.
INSTANTIATE_TEST_SUITE_P(
    Masks, FileMaskTest,
    ::testing::Values(
        MaskCase{"*.pya", {"A.PYA", "c.pya"}},
        MaskCase{"*.pya;*.pyd;*.pyr;*.coef", {"A.PYA", "b.pyd", "c.pya", "d.pyr", "e.coef"}},
        MaskCase{"*.mud", {}}, MaskCase{"?.py?", {"A.PYA", "b.pyd", "c.pya", "d.pyr"}},
        MaskCase{"*", {"A.PYA", "b.pyd", "c.pya", "d.pyr", "e.coef", "notes.txt", "x.pyab"}}),
    [](const auto& info) { return ReadableName(info.param.mask); });

TEST_F(FileListBoxTest, GivesTheFullPathOfTheClickedFile) {
  ui::test::User user;
  std::string clicked;
  Flb.OnClick = [&] { clicked = Flb.FileName(); };
  Flb.SetMask("*.pyd;*.pyr");
  Flb.Refresh();
  EXPECT_EQ(Flb.FileName(), "");
  window.Show();

  user.ClickItem(Flb, "d.pyr");

  EXPECT_EQ(clicked, (directory.Path() / "d.pyr").string());
  // The mask leaves b.pyd and d.pyr, so the clicked file has index 1.
  EXPECT_EQ(Flb.ItemIndex(), 1);
}

TEST_F(FileListBoxTest, ReadsTheDirectoryAgainOnlyWhenRefreshed) {
  Flb.SetMask("*.mua");
  Flb.Refresh();
  std::ofstream("nouveau.mua") << "1\r\n";
  EXPECT_TRUE(Flb.Items().empty());
  Flb.Refresh();
  EXPECT_EQ(Flb.Items(), Names{"nouveau.mua"});
}

TEST_F(OneWindowTest, SelectingAListItemOutsideTheListIsAListIndexError) {
  ui::ListBox list(window, "LiB");
  list.SetItems({"un", "deux"});
  list.SetItemIndex(1);
  EXPECT_THROW(list.SetItemIndex(2), ListIndexError);
  // New items drop the selection, even though the old index 1 was valid before.
  list.SetItems({"trois"});
  EXPECT_EQ(list.ItemIndex(), -1);
}

TEST_F(OneWindowTest, ListKeysMoveTheSelectionAndEnterOrSpaceDoWhatAClickDoes) {
  ui::ListBox list(window, "LiB");
  list.SetItems({"un", "deux", "trois"});
  list.OnClick = [&] { window.Log("click " + list.Items()[list.ItemIndex()]); };
  ui::ListBox empty(window, "Vide");
  empty.OnClick = [&] { window.Log("click in the empty list"); };
  window.Show();

  // Enter selects item 0 and clicks it, two Downs reach 2, where End and Down stay, Up gives 1,
  // Home 0, and Up stays. 'D' does not jump to "deux". Space then clicks "un" again, and Down with
  // Enter clicks "deux".
  std::vector<int> selected;
  for (const int key : {ui::kEnterKey, ui::kDownKey, ui::kDownKey, ui::kEndKey, ui::kDownKey,
                        ui::kUpKey, ui::kHomeKey, ui::kUpKey, int{'D'}}) {
    user.PressKey(list, key);
    selected.push_back(list.ItemIndex());
  }
  user.PressKey(list, ui::kSpaceKey);
  user.PressKey(list, ui::kDownKey);
  user.PressKey(list, ui::kEnterKey);
  for (const int key : {ui::kDownKey, ui::kEndKey, ui::kEnterKey}) user.PressKey(empty, key);

  EXPECT_EQ(selected, (std::vector<int>{0, 1, 2, 2, 2, 1, 0, 0, 0}));
  EXPECT_EQ(empty.ItemIndex(), -1);
  EXPECT_EQ(journal, (Names{"A: activate", "A: click un", "A: click un", "A: click deux"}))
      << "Enter without a selection chooses the first item, which shows the focus";
}

TEST_F(OneWindowTest, ShortcutsTakeTheirKeyBeforeTheControlTheFormsOwnFirst) {
  window.EdA.OnKeyDown = [&](int key) { window.Log("EdA key " + std::to_string(key)); };
  window.SetShortcut(ui::kEscapeKey, [&] { window.Log("escape"); });
  window.SetShortcut(ui::Ctrl('C'), [&] { window.Log("ctrl+C"); });
  app.SetShortcut(ui::kEscapeKey, [&] { window.Log("application escape"); });
  app.SetShortcut(ui::kF1Key, [&] { throw RegressionsError("Pas de guide"); });
  window.Show();

  user.PressKey(window.EdA, ui::kEscapeKey);
  user.PressKey(window.EdA, 'C');
  user.PressKey(window.EdA, ui::Ctrl('C'));
  // The box shows the thrown text with a full stop added. The window is activated again after it,
  // hence the second "A: activate".
  backend.ExpectError("Pas de guide.");
  user.PressKey(window, ui::kF1Key);
  // A null action frees the key, so Escape now reaches the application's shortcut.
  window.SetShortcut(ui::kEscapeKey, nullptr);
  user.PressKey(window, ui::kEscapeKey);

  EXPECT_EQ(journal, (Names{"A: activate", "A: escape", "A: EdA key 67", "A: ctrl+C", "A: activate",
                            "A: application escape"}));
}

TEST_F(OneWindowTest, AMemoShowsTheItemItScrollsToUntilItsLinesAreReplaced) {
  ui::Memo memo(window, "MemDon");
  // Scrolling counts items, not the lines inside them: "deux\r\ntrois" is one. With "cinq" there
  // are four items, so asking for 9 stops at 3.
  memo.SetLines({"un", "deux\r\ntrois", "quatre"});
  EXPECT_EQ(memo.TopLine(), 0u);
  memo.ScrollToLine(1);
  EXPECT_EQ(memo.TopLine(), 1u);
  memo.AddLine("cinq");
  EXPECT_EQ(memo.TopLine(), 1u);
  memo.ScrollToLine(9);
  EXPECT_EQ(memo.TopLine(), 3u);
  memo.SetLines({"six"});
  EXPECT_EQ(memo.TopLine(), 0u);
  memo.Clear();
  memo.ScrollToLine(2);
  EXPECT_EQ(memo.TopLine(), 0u);
}

TEST_F(OneWindowTest, TheStatusBarFollowsTheBottomEdgeAndAnchoredControlsTheirEdges) {
  // EdB is held at both sides and takes the 50 pixels of extra width, 100 to 150. BtOk keeps its
  // size and moves with the right and bottom edges. The 19-pixel status bar goes from 300 - 19 =
  // 281 to 320 - 19 = 301.
  window.EdB.SetAnchors({true, true, true, false});
  window.BtOk.SetAnchors({false, false, true, true});
  // Sizes set while designing do not move anchored controls.
  window.SetClientSize(400, 300);
  EXPECT_EQ(window.Stb.Top(), 281);
  EXPECT_EQ(window.Stb.Width(), 400);
  EXPECT_EQ(window.EdB.Width(), 100);
  window.Show();

  user.Resize(window, 450, 320);

  EXPECT_EQ(window.Stb.Top(), 301);
  EXPECT_EQ(window.Stb.Width(), 450);
  EXPECT_EQ(window.EdB.Width(), 150);
  EXPECT_EQ(window.BtOk.Left(), 60);
  EXPECT_EQ(window.BtOk.Top(), 90);
  EXPECT_EQ(window.EdA.Width(), 100);
}

TEST_F(OneWindowTest, ChoosingAMenuItemOpensTheItemsAboveItFirst) {
  ui::MainMenu menu(window, "MmMenu");
  ui::MenuItem top(menu, "RegressionPoly", "Regression POLYNOMIALE");
  ui::MenuItem item(top, "ExecutionCalculPOL", " Exécution Calcul Regression");
  ui::MenuItem quit(menu, "Quitter", "    Quitter");
  top.OnOpen = [&] { journal.push_back("open"); };
  item.OnClick = [&] { journal.push_back("click"); };
  quit.OnClick = [&] { window.Close(); };
  // Queued beforehand because Run returns only once the window has closed, which the second step
  // brings about.
  backend.Then([&] { user.Choose(item); });
  backend.Then([&] { user.Choose(quit); });

  app.Run(window);

  EXPECT_EQ(window.Menu(), &menu);
  EXPECT_EQ(journal, (Names{"A: activate", "open", "click", "A: close"}));
}

TEST(Font, DesignedPointsBecomePixelsAt96Dpi) {
  // A point is 1/72 inch: 8 * 96 / 72 = 10.67 rounds to 11, and 10 * 96 / 72 = 13.33 to 13.
  EXPECT_EQ(ui::Font::Points("Tahoma", 8).height, 11);
  EXPECT_EQ(ui::Font::Points("Courier", 10).height, 13);
}

}  // namespace
