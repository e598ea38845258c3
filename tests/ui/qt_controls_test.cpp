/*
 * Checks that widgets and the layer's controls mirror each other: what the model sets shows in
 * geometry, texts and tooltips, and what keys and the mouse do to a widget comes back as model
 * state and journal entries. Most tests build a Designed form, add their own controls, show it,
 * and reach the widgets through WidgetOf. The casts there are unchecked, so they must follow the
 * widget class the backend creates for that kind of control. The last test needs no form and
 * checks the list of adapters itself.
 */
#include "qt_backend_test.h"

namespace {

TEST_F(QtBackendTest, ControlsStandAtTheirDesignedPixelsWithTheirCaptionsAndFonts) {
  Designed form;
  ShowActive(form);

  EXPECT_EQ(WindowOf(form)->windowTitle().toStdString(), form.Caption());
  // The controls sit in a widget of exactly the client size, so it is the button's parent that is
  // measured, not the window.
  EXPECT_EQ(WidgetOf(form.BtCalBrut)->parentWidget()->size(), QSize(524, 597));
  auto* button = static_cast<QPushButton*>(WidgetOf(form.BtCalBrut));
  EXPECT_EQ(button->geometry(), QRect(155, 100, 105, 25));
  EXPECT_EQ(button->text(), "ANALYSE BRUTE");
  EXPECT_EQ(button->toolTip(), "'sans optimisation'");
  // At 96 dots to the inch 8 points are 8 * 96 / 72 = 10.67 pixels, rounded to 11.
  EXPECT_EQ(button->font().pixelSize(), 11);
  // QFont::family() gives the name asked of Qt, not the font found. The form asked for Tahoma, so
  // the backend has replaced the name, as it does with Courier for the memo below.
  EXPECT_EQ(button->font().family(), "Liberation Sans");
  EXPECT_FALSE(WidgetOf(form.BtImprim)->isVisible());
  EXPECT_EQ(WidgetOf(form.BtTest)->parentWidget(), WidgetOf(form.PanTest));
  // Geometry is relative to the parent widget, so the panel's own offset of 8, 159 does not appear
  // here.
  EXPECT_EQ(WidgetOf(form.BtTest)->geometry(), QRect(311, 50, 49, 25));
  auto* label = static_cast<QLabel*>(WidgetOf(form.LaTitre));
  EXPECT_EQ(label->pos(), QPoint(9, 8));
  EXPECT_EQ(label->text(), " TITRE");
  // The label was given a position but no size, so it takes the size of its text.
  EXPECT_EQ(label->size(), label->sizeHint());
  auto* memo = static_cast<ui::qt::ReportView*>(WidgetOf(form.MemDon));
  EXPECT_EQ(memo->RowsShown(), (std::vector<QString>{"un", "deux", "trois"}));
  EXPECT_EQ(memo->font().family(), "Liberation Mono");
  // The status bar was given no bounds: it spans the client width and ends at its bottom, 597 - 19
  // = 578.
  EXPECT_EQ(WidgetOf(form.StBFDon)->geometry(), QRect(0, 578, 524, 19));
}

TEST_F(QtBackendTest, AButtonTooNarrowForItsCaptionIsWidenedWithinItsWindow) {
  Designed form;
  form.BtImprim.Show();
  form.BtImprim.SetCaption("Modifier Degré");
  // From 420 there are 524 - 420 = 104 pixels to the right edge, room to widen the 60 designed
  // ones.
  form.BtImprim.SetBounds(420, 100, 60, 25);
  ShowActive(form);
  const auto* button = WidgetOf(form.BtImprim);
  EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance("Modifier Degré") + 8);
  // QRect::right() is the last column inside the rectangle, so 523 is the last of 524.
  EXPECT_LE(button->geometry().right(), 523);
  EXPECT_EQ(WidgetOf(form.BtCalBrut)->width(), 105) << "one that fits keeps its designed width";
  form.BtImprim.SetCaption("OK");
  // The width is worked out again from the designed 60 at a new caption, not from the widened one,
  // so a shorter caption shrinks the button back.
  EXPECT_EQ(button->width(), 60);
}

TEST_F(QtBackendTest, TypingAndSettingTextsKeepModelAndWidgetsInStep) {
  Designed form;
  ShowActive(form);
  auto* edit = static_cast<QLineEdit*>(WidgetOf(form.EdTitre));
  // Nothing here has called SetFocus: showing the form gave the edit the focus, and the keys below
  // depend on it.
  ASSERT_TRUE(edit->hasFocus());

  QTest::keyClicks(edit, "essai");
  EXPECT_EQ(form.EdTitre.Text(), "essai");
  // A text set by the program must reach the widget without counting as typing: the journal below
  // has no key between the five letters and Return.
  form.EdTitre.SetText("ESSAI");
  EXPECT_EQ(edit->text(), "ESSAI");
  QTest::keyClick(edit, Qt::Key_Return);
  form.MemDon.AddLine("quatre");
  EXPECT_EQ(static_cast<ui::qt::ReportView*>(WidgetOf(form.MemDon))->RowsShown(),
            (std::vector<QString>{"un", "deux", "trois", "quatre"}));
  form.StBFDon.SetSimpleText("  Sélectionner un fichier données");
  EXPECT_EQ(static_cast<QLabel*>(WidgetOf(form.StBFDon))->text(),
            "  Sélectionner un fichier données");

  // Letters come with the key codes of their capitals.
  EXPECT_EQ(form.journal, (Journal{"resize 524", "activate", "key 69", "key 83", "key 83", "key 65",
                                   "key 73", "key 13"}));
}

TEST_F(QtBackendTest, AnEditWithoutTheFocusShowsTheStartOfItsText) {
  Designed form;
  const QString title = "VITESSE DE CHUTE LIBRE EN METRES PAR SECONDE, MESUREE TOUS LES DIX METRES";
  ShowActive(form);
  auto* edit = static_cast<QLineEdit*>(WidgetOf(form.EdTitre));

  // The focus goes elsewhere first, so that the text is set on an edit without it and the cursor
  // must return to the start.
  form.BtCalBrut.SetFocus();
  form.EdTitre.SetText(title.toStdString());
  EXPECT_EQ(edit->cursorPosition(), 0);
  form.EdTitre.SetFocus();
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClicks(edit, " ET PLUS");
  // The eight characters of " ET PLUS" were typed at the end, so while the edit has the focus the
  // cursor stays behind them.
  EXPECT_EQ(edit->cursorPosition(), title.size() + 8);
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(form.ActiveControl(), &form.BtCalBrut);
  EXPECT_EQ(edit->cursorPosition(), 0);
  // What the edit cannot show is shown whole under the mouse; a text that fits needs nothing.
  EXPECT_EQ(edit->toolTip(), title + " ET PLUS");
  form.EdTitre.SetText("ESSAI");
  EXPECT_EQ(edit->toolTip(), "");
}

TEST_F(QtBackendTest, AListIsWorkedWithTheKeysOfTheLayer) {
  Designed form;
  ui::ListBox list(form, "FlbListDon");
  list.SetBounds(376, 130, 145, 98);
  list.SetItems({"cars.pyd", "essai.pyd", "stackloss.pyd"});
  list.OnClick = [&] { form.journal.push_back("click " + list.Items()[list.ItemIndex()]); };
  ShowActive(form);
  auto* widget = static_cast<QListWidget*>(WidgetOf(list));

  list.SetFocus();
  // The current row and the selection differ here: Qt's current row marks where the focus is
  // drawn, while nothing is selected yet.
  EXPECT_EQ(widget->currentRow(), 0) << "the focus shows on the first item";
  EXPECT_TRUE(widget->selectedItems().isEmpty());
  QTest::keyClick(widget, Qt::Key_Down);
  QTest::keyClick(widget, Qt::Key_Down);
  // The journal below has no entry for "cars.pyd", so OnClick never ran with the first item chosen
  // on the way here.
  EXPECT_EQ(list.ItemIndex(), 1);
  EXPECT_EQ(widget->currentRow(), 1);
  QTest::keyClick(widget, Qt::Key_Return);
  // Qt numbers "(" and "&" as the designed platform numbers Down and Up.
  QTest::keyClick(widget, Qt::Key_ParenLeft);
  QTest::keyClick(widget, Qt::Key_Ampersand);
  // Qt::Key_ParenLeft is 40 and Qt::Key_Ampersand is 38. Handed on as bare numbers they would move
  // the selection, so it must still be on item 1.
  EXPECT_EQ(list.ItemIndex(), 1);
  QTest::keyClick(widget, Qt::Key_End);
  QTest::keyClick(widget, Qt::Key_S);
  QTest::keyClick(widget, Qt::Key_Space);

  // End, a letter and Space leave the last item as the one selected, and the journal gains a
  // single click for it.
  EXPECT_EQ(widget->selectedItems().size(), 1);
  EXPECT_EQ(widget->currentRow(), 2);
  EXPECT_EQ(form.journal, (Journal{"resize 524", "activate", "exit EdTitre", "click essai.pyd",
                                   "click stackloss.pyd"}));
}

TEST_F(QtBackendTest, ACheckBoxADropDownListAndATableShowTheModelAndReportTheUser) {
  Designed form;
  ui::CheckBox check(form, "CkEntete");
  check.SetBounds(376, 130, 120, 17);
  check.SetCaption("Ligne d'en-tête");
  // The handler reads Checked(), so the new state must be in the model before OnClick runs.
  check.OnClick = [&] { form.journal.push_back(check.Checked() ? "checked" : "cleared"); };
  ui::ComboBox combo(form, "CbY");
  combo.SetBounds(376, 150, 120, 21);
  combo.SetItems({"1 y", "2 x"});
  combo.SetItemIndex(1);
  combo.OnChange = [&] { form.journal.push_back("chose " + combo.Text()); };
  ui::Table table(form, "TbApercu");
  table.SetBounds(376, 180, 140, 70);
  table.SetCells({"y", "x"}, {{"1,5", "2"}, {"3"}});
  ShowActive(form);
  // Drops the entries of showing the form. The "exit EdTitre" expected at the end comes from the
  // check box taking the focus.
  form.journal.clear();

  auto* box = static_cast<QCheckBox*>(WidgetOf(check));
  EXPECT_EQ(box->text(), "Ligne d'en-tête");
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_TRUE(check.Checked());
  EXPECT_TRUE(box->isChecked());
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_FALSE(box->isChecked());
  // Set by the program, the state reaches the widget but raises no OnClick: "checked" is in the
  // journal once, from the mouse.
  check.SetChecked(true);
  EXPECT_TRUE(box->isChecked());

  auto* list = static_cast<QComboBox*>(WidgetOf(combo));
  EXPECT_EQ(list->currentText(), "2 x");
  // Plays a choice from the drop-down list without opening it. Emitting the signal does not itself
  // move the widget's current index, which is still 1.
  emit list->activated(0);
  EXPECT_EQ(combo.ItemIndex(), 0);
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(combo.ItemIndex(), 1);
  EXPECT_EQ(list->currentIndex(), 1);

  auto* cells = static_cast<QTableWidget*>(WidgetOf(table));
  EXPECT_EQ(cells->rowCount(), 2);
  EXPECT_EQ(cells->horizontalHeaderItem(1)->text(), "x");
  EXPECT_EQ(cells->item(0, 0)->text(), "1,5");
  // The second row has one value for two columns, so its second cell has no item and item()
  // returns null.
  EXPECT_EQ(cells->item(1, 1), nullptr);
  EXPECT_EQ(form.journal,
            (Journal{"exit EdTitre", "checked", "cleared", "chose 1 y", "chose 2 x"}));
}

// The import window pastes, takes dropped files and shows values whole.
TEST_F(QtBackendTest, ATableShowsItsValuesWholeAndTheFormTakesDropsAndTheClipboard) {
  Designed form;
  std::vector<std::string> dropped;
  form.OnFileDrop = [&](const std::string& path) { dropped.push_back(path); };
  ui::Table table(form, "TbApercu");
  table.SetBounds(376, 180, 140, 70);
  table.SetCells({"y"}, {{"-0.702374035958201"}});
  ShowActive(form);

  auto* cells = static_cast<QTableWidget*>(WidgetOf(table));
  // The value is measured in the table's own font, and the column must hold it whatever the
  // table's 140 pixels.
  EXPECT_GE(cells->columnWidth(0), cells->fontMetrics().horizontalAdvance("-0.702374035958201"));

  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile("/tmp/table été.csv")});
  // Both events keep a pointer to mime, which therefore has to outlive them.
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // The enter event goes first, as in a real drag, where Qt offers the drop to a widget that has
  // accepted the enter. The target is the widget holding the controls, not the table.
  QApplication::sendEvent(cells->parentWidget(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QApplication::sendEvent(cells->parentWidget(), &drop);
  EXPECT_EQ(dropped, std::vector<std::string>{"/tmp/table été.csv"});
  EXPECT_TRUE(drop.isAccepted());

  QGuiApplication::clipboard()->setText("x\ty\n1\t2\n");
  EXPECT_EQ(ui::ClipboardText(), "x\ty\n1\t2\n");
  // An edit keeps Ctrl+V for itself, before the window's shortcut.
  bool shortcut = false;
  form.SetShortcut(ui::Ctrl('V'), [&] { shortcut = true; });
  auto* edit = static_cast<QLineEdit*>(WidgetOf(form.EdTitre));
  form.EdTitre.SetFocus();
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_FALSE(shortcut);
  EXPECT_TRUE(edit->text().startsWith("x")) << edit->text().toStdString();
}

TEST_F(QtBackendTest, TheOpenFileDialogGivesTheFileChosenOrNothing) {
  Designed form;
  ShowActive(form);
  // Armed before the dialog opens, because the call below returns only when it is closed.
  // Rejecting it must give nullopt, not an empty path.
  WhenModal([](QWidget* dialog) { static_cast<QFileDialog*>(dialog)->reject(); });
  EXPECT_EQ(ui::AskOpenFileName({"Importer un fichier", {"Tableaux (*.csv)"}}), std::nullopt);
}

TEST_F(QtBackendTest, AnEmptyListShowsTheFocusOnItsFirstRow) {
  Designed form;
  ui::ListBox list(form, "LiBAff");
  list.SetBounds(9, 130, 470, 265);
  ShowActive(form);
  QWidget* widget = WidgetOf(list);
  // The strip starts two pixels in, so it shows what is drawn on the first row and not a change at
  // the widget's very edge.
  const auto firstRow = [widget] { return widget->grab(QRect(2, 2, 200, 12)).toImage(); };
  const QImage without = firstRow();

  list.SetFocus();
  ASSERT_TRUE(widget->hasFocus());
  EXPECT_NE(firstRow(), without);
  form.EdTitre.SetFocus();
  EXPECT_EQ(firstRow(), without);
}

// A kind of control the layer would know and the Qt backend not.
class Slider : public ui::WinControl {
 public:
  explicit Slider(ui::Container& parent) : WinControl(parent, "Slider") {}
};

TEST(QtAdaptersTest, AKindOfControlWithoutAWidgetStopsTheStartNamingIt) {
  std::vector<ui::ControlKind> kinds(ui::ControlKinds().begin(), ui::ControlKinds().end());
  // The backend's real list has to pass first, so that the exception below can only come from the
  // kind added.
  EXPECT_NO_THROW(ui::qt::CheckAdapters(kinds));
  kinds.push_back({typeid(Slider), "Slider", nullptr});
  try {
    ui::qt::CheckAdapters(kinds);
    // ADD_FAILURE records the failure without throwing, so the handler below does not catch it.
    ADD_FAILURE() << "a kind without a widget was accepted";
  } catch (const RegressionsError& error) {
    EXPECT_STREQ(error.what(), "Les contrôles de type Slider n'ont pas de widget Qt");
  }
}

}  // namespace
