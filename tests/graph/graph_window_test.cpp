/*
 * Drives the polynomial menu, the calculation window, the graph data window and the graph display
 * as a user would, and checks what they show. Tests queue their actions with backend.Then,
 * interleaved with the message boxes and dialogs they expect, and the queue is worked through once
 * Quit() starts the application loop. Data files are therefore written either before the loop
 * starts or in a step of their own. Painting is what writes the display's labels, so steps call
 * user.Paint before reading them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/reg_menu.h"
#include "data/line_file.h"
#include "data/number_text.h"
#include "data/result_files.h"
#include "support/saved_data.h"
#include "support/window_test.h"

namespace {

using ui::test::CanvasOp;

// X runs from 1 to 10, which gives the interval 0 .. 12 asserted below. Six points also leave
// three degrees of freedom to a degree 2 fit, which confidence bands need for their residual
// variance.
const std::vector<std::vector<std::string>> kPoints = {{"1", "3"}, {"2", "4"},  {"4", "8"},
                                                       {"5", "9"}, {"7", "14"}, {"10", "21"}};

// Looks for an operation equal in kind, position and text; how often or in which order it was
// drawn does not matter.
bool Draws(const std::vector<CanvasOp>& ops, const CanvasOp& op) {
  return std::find(ops.begin(), ops.end(), op) != ops.end();
}

// Holds the menu, whose windows the steps reach through its members, and a shortcut to the graph
// display. The menu owns that display and can free it, so graph is valid only while
// menu->FAffGraph is still the same window.
class GraphWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    SaveData("essai", rkPolynomial, kPoints);
  }

  // The steps of the calculation window: a file chosen, then ANALYSE BRUTE up to degree 2.
  void Calculate(const std::string& file) {
    // The lambdas look up the menu's windows when they run, not when they are queued, so a window
    // opened by an earlier step is found.
    backend.Then([this] { user.Choose(menu->ExecutionCalculPOL); });
    ChooseAndCalculate(file);
  }
  void ChooseAndCalculate(const std::string& file) {
    backend.Then([this] { user.Click(menu->FCalculPoly->BtChargeDon); });
    // file is captured by value because the parameter is gone by the time the step runs.
    backend.Then([this, file] { user.ClickItem(menu->FCalculPoly->FlbListDon, file); });
    backend.Then([this] {
      user.Type(menu->FCalculPoly->EdDegre, "2");
      user.Click(menu->FCalculPoly->BtModDeg);
      user.Click(menu->FCalculPoly->BtCalBrut);
    });
  }
  // The graph data window opened from the menu, a file chosen in it.
  void ChooseInGraphWindow(const std::string& file) {
    backend.Then([this] { user.Click(menu->FGraphPoly->BtChargeDon); });
    backend.Then([this, file] { user.ClickItem(menu->FGraphPoly->FlbListDon, file); });
  }
  void Quit() {
    // Queue this step last: it ends the loop that app.Run enters, and the steps before it must
    // have closed their windows.
    backend.Then([this] { user.Choose(menu->Quitter); });
    app.Run(*menu);
  }

  ui::FormPtr<TFRegMenu> menu = ui::MakeForm<TFRegMenu>();
  TFAffGraph* graph = nullptr;
};

TEST_F(GraphWindowTest, GrapheAfterACalculationShowsItsWindowsDataAndIsReused) {
  Calculate("essai.pyd");
  backend.Then([this] {
    graph = menu->FAffGraph.get();
    // An ASSERT inside a lambda leaves that step alone; the following steps still run.
    ASSERT_NE(graph, nullptr) << "created when the polynomial menu opened";
    // Typed after the calculation, so the title on the graph must come from the window's field and
    // not from the saved data, which says ESSAI.
    user.Type(menu->FCalculPoly->EdTitre, "VITESSES");
    user.Click(menu->FCalculPoly->BtGraphe);
  });
  backend.Then([this] {
    ASSERT_TRUE(graph->Visible());
    EXPECT_EQ(graph->Caption(), "Affichage du Graphique");
    EXPECT_EQ(graph->PBGraph.Left(), 15);
    EXPECT_EQ(graph->PBGraph.Top(), 39);
    EXPECT_EQ(graph->PBGraph.Width(), 508);
    EXPECT_EQ(graph->PBGraph.Height(), 326);
    // Blank until the first painting fills it in.
    EXPECT_EQ(graph->LaTitre.Caption(), "  ");
    const std::vector<CanvasOp> ops = user.Paint(graph->PBGraph);
    EXPECT_EQ(graph->LaTitre.Caption(), "Reg. Polynomiale - VITESSES ( Fichier : essai)");
    const std::string& laffGr = graph->LaffGr.Caption();
    EXPECT_EQ(laffGr.rfind("Fonction f(x) = ", 0), 0u) << laffGr;
    // The coefficients come from the fit, so the test pins the two ends of the label and leaves
    // the middle out; the suffix is 23 characters long.
    EXPECT_EQ(laffGr.substr(laffGr.size() - 23), " - Intervalle (0 .. 12)");
    EXPECT_TRUE(Draws(ops, {CanvasOp::Kind::LineTo, 508, graph->Graphe.OrigY, {}}));

    // The box takes the width less 20 and the height less 49: 728 - 20 = 708 and 475 - 49 = 426.
    // Two side margins of 15 then leave 678 pixels for the 12 units of X, whose interval does not
    // depend on the size.
    user.Resize(*graph, 728, 475);
    EXPECT_EQ(graph->PBGraph.Width(), 708);
    EXPECT_EQ(graph->PBGraph.Height(), 426);
    EXPECT_EQ(graph->Graphe.EchelleX, 678.0 / 12);
    EXPECT_EQ(graph->Graphe.XMax, 12);
    EXPECT_TRUE(
        Draws(user.Paint(graph->PBGraph), {CanvasOp::Kind::LineTo, 708, graph->Graphe.OrigY, {}}));
    user.Close(*graph);
  });
  // Another data set, the same window, recomputed.
  backend.Then([this] {
    SaveData("autre", rkPolynomial, {{"-9", "1"}, {"0", "2"}, {"3", "6"}, {"10", "5"}});
  });
  ChooseAndCalculate("autre.pyd");
  backend.Then([this] { user.Click(menu->FCalculPoly->BtGraphe); });
  backend.Then([this] {
    EXPECT_EQ(menu->FAffGraph.get(), graph);
    EXPECT_TRUE(graph->Visible());
    EXPECT_EQ(graph->Graphe.XDebut, -8);
    EXPECT_EQ(graph->ClientWidth(), 528) << "opened again at its designed size";
    EXPECT_EQ(graph->PBGraph.Width(), 508);
    EXPECT_EQ(graph->PBGraph.Height(), 326);
    user.Paint(graph->PBGraph);
    EXPECT_EQ(graph->LaTitre.Caption(), "Reg. Polynomiale - ESSAI ( Fichier : autre)");
    user.Close(*graph);
  });
  backend.Then([this] { user.Close(*menu->FCalculPoly); });
  Quit();
}

TEST_F(GraphWindowTest, GraphDataWindowDrawsASavedCalculation) {
  // Coefficients on disk spare this test a calculation. The data set autre gets none, which is
  // what makes its graph impossible further down.
  SaveCoefficients("essai", {"2.5", "0", "-1.25", "0", "0", "0", "0", "0", "0", "0", "0"});
  WriteLines("essai.pyr", std::vector<std::string>{"RESULTATS D'ESSAI"});
  SaveData("autre", rkPolynomial, kPoints);
  backend.Then([this] { user.Choose(menu->GrapheFonctionPoly); });
  backend.Then([this] {
    TFGraphPoly& w = *menu->FGraphPoly;
    graph = menu->FAffGraph.get();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(w.Caption(), "FGraphPoly - GRAPHE DE LA REGRESSION POLYNOME  Y= F(X)");
    EXPECT_EQ(w.Left(), 401);
    EXPECT_EQ(w.Top(), 198);
    EXPECT_FALSE(w.BtCalcul.Showing());
    EXPECT_FALSE(w.BtCalBrut.Showing());
    EXPECT_FALSE(w.BtGraphe.Showing());
    EXPECT_EQ(w.ActiveControl(), &w.BtChargeDon);
    EXPECT_EQ(w.StBFDon.SimpleText(), "  Charger les Données et Sélectionner un fichier ");
    EXPECT_EQ(w.EdF1.Text(), "    2.") << "nothing of the calculation's activation";
  });
  ChooseInGraphWindow("autre.pyd");
  backend.Then([this] {
    TFGraphPoly& w = *menu->FGraphPoly;
    EXPECT_FALSE(w.BtModDeg.Showing());
    EXPECT_EQ(w.StBFDon.SimpleText(), "   ");
    EXPECT_EQ(w.ActiveControl(), &w.BtGraphe);
    EXPECT_EQ(w.MemDon.Lines()[0], "       ESSAI") << "its display file, having no results";
    user.Click(w.BtGraphe);
  });
  backend.ExpectInformation(kMessageCoefficientsAbsents);
  backend.Then([this] { EXPECT_FALSE(graph->Visible()); });
  ChooseInGraphWindow("essai.pyd");
  backend.Then([this] {
    EXPECT_EQ(menu->FGraphPoly->MemDon.Lines()[0], "RESULTATS D'ESSAI");
    user.Click(menu->FGraphPoly->BtGraphe);
  });
  backend.Then([this] {
    ASSERT_TRUE(graph->Visible());
    // False on this path and true when the calculation window opens the display, as the end of the
    // test checks.
    EXPECT_FALSE(graph->DepuisCalcul);
    user.Paint(graph->PBGraph);
    EXPECT_EQ(graph->LaTitre.Caption(), "Reg. Polynomiale - ESSAI ( Fichier : essai)");
    EXPECT_EQ(graph->LaffGr.Caption(),
              "Fonction f(x) = 2.5000 + (-1.2500)* X^2 - Intervalle (0 .. 12)");
    user.PressKey(*graph, ui::kEscapeKey);
  });
  backend.Then([this] {
    EXPECT_EQ(menu->FGraphPoly->StBFDon.SimpleText(),
              "  Charger les Données et Sélectionner un fichier ");
    user.PressKey(*menu->FGraphPoly, ui::kEscapeKey);
  });
  backend.Then([this] {
    EXPECT_FALSE(menu->FGraphPoly);
    EXPECT_FALSE(menu->FAffGraph) << "freed with the graph data window";
    // The calculation window keeps its own pointer to the display, which has to be cleared when
    // the display is freed or it would dangle. The fixture's graph still holds the old address, so
    // the steps from here on go through menu->FAffGraph.
    EXPECT_EQ(menu->FCalculPoly->AffGraph, nullptr);
  });
  // The polynomial menu creates a new graph display, which the calculation window uses.
  Calculate("essai.pyd");
  backend.Then([this] {
    ASSERT_TRUE(menu->FAffGraph);
    user.Click(menu->FCalculPoly->BtGraphe);
  });
  backend.Then([this] {
    EXPECT_TRUE(menu->FAffGraph->Visible());
    EXPECT_TRUE(menu->FAffGraph->DepuisCalcul);
    user.Close(*menu->FAffGraph);
  });
  backend.Then([this] { user.Close(*menu->FCalculPoly); });
  Quit();
}

TEST_F(GraphWindowTest, AGraphThatCannotBeDrawnSaysWhyOnce) {
  // f(12) is beyond the range of a double.
  SaveCoefficients("essai", {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "1e300"});
  // WEssai is the base name in force while no file has been chosen. Giving it coefficients gets
  // past the missing-coefficients message and reaches the one about points.
  SaveCoefficients("WEssai", std::vector<std::string>(11, "1"));
  SaveData("nuls", rkPolynomial, {{"1", "0"}, {"2", "0"}});
  SaveCoefficients("nuls", std::vector<std::string>(11, "1"));
  backend.Then([this] { user.Choose(menu->GrapheFonctionPoly); });
  // No file chosen yet: the default base name has coefficients, but no point.
  backend.Then([this] { user.Click(menu->FGraphPoly->BtChargeDon); });
  backend.Then([this] { user.Click(menu->FGraphPoly->BtGraphe); });
  backend.ExpectInformation(kMessageAucunPoint);
  ChooseInGraphWindow("nuls.pyd");
  backend.Then([this] { user.Click(menu->FGraphPoly->BtGraphe); });
  backend.ExpectInformation(kMessageYNuls);
  ChooseInGraphWindow("essai.pyd");
  // The second opening shows that the limit of one error box starts afresh. f passes the largest
  // double near X = 6.7, where X^10 exceeds 1.8E8, so the painting stops inside the interval 0 ..
  // 12.
  for (int opening = 0; opening < 2; ++opening) {
    backend.Then([this] { user.Click(menu->FGraphPoly->BtGraphe); });
    // The error box comes once the painting has ended, and only for the first picture.
    backend.Then([this] {
      EXPECT_FALSE(user.Paint(menu->FAffGraph->PBGraph).empty()) << "the curve drawn so far";
    });
    backend.ExpectError("Débordement en virgule flottante.");
    backend.Then([this] {
      user.Paint(menu->FAffGraph->PBGraph);
      user.Resize(*menu->FAffGraph, 600, 400);
      user.Paint(menu->FAffGraph->PBGraph);
      user.Close(*menu->FAffGraph);
    });
  }
  backend.Then([this] { user.Close(*menu->FGraphPoly); });
  Quit();
}

TEST_F(GraphWindowTest, TheImageIsSavedAndCopiedAsTheWindowDrawsIt) {
  SaveCoefficients("essai", {"2.5", "0", "-1.25", "0", "0", "0", "0", "0", "0", "0", "0"});
  backend.Then([this] { user.Choose(menu->GrapheFonctionPoly); });
  ChooseInGraphWindow("essai.pyd");
  backend.Then([this] { user.Click(menu->FGraphPoly->BtGraphe); });
  backend.Then([this] {
    graph = menu->FAffGraph.get();
    user.ChooseInPopup(graph->PBGraph, "Enregistrer l'image…");
  });
  // Each dialog is answered after the step that opens it: first with a path, then with nullopt,
  // which is a cancel.
  backend.ExpectSaveFile("graphe.svg");
  backend.Then([this] { user.ChooseInPopup(graph->PBGraph, "Enregistrer l'image…"); });
  backend.ExpectSaveFile(std::nullopt);
  backend.Then([this] {
    user.PressKey(*graph, ui::Ctrl('C'));
    ASSERT_EQ(backend.Saved().size(), 1u) << "nothing for a cancelled dialog";
    ASSERT_EQ(backend.Copied().size(), 1u);
    EXPECT_EQ(backend.SaveDialogs().front().fileName, "essai.png");
    EXPECT_EQ(backend.Saved().front().path, "graphe.svg");
    // The window's own painting is the reference. Each exported picture is replayed on a canvas of
    // its own box size and must give the same operations in the same order, while its 528 × 375
    // frame takes in the labels above the box.
    const std::vector<CanvasOp> shown = user.Paint(graph->PBGraph);
    for (const ui::Picture& picture : {backend.Saved().front().picture, backend.Copied().front()}) {
      EXPECT_EQ(picture.width, 528);
      EXPECT_EQ(picture.height, 375);
      EXPECT_EQ(picture.boxTop, graph->PBGraph.Top());
      ASSERT_EQ(picture.labels.size(), 2u);
      EXPECT_EQ(picture.labels[0].text, graph->LaTitre.Caption());
      EXPECT_EQ(picture.labels[1].text, graph->LaffGr.Caption());
      ui::test::RecordingCanvas canvas(picture.boxWidth, picture.boxHeight);
      picture.paint(canvas);
      EXPECT_EQ(canvas.Ops(), shown);
    }
    user.Close(*graph);
  });
  backend.Then([this] { user.Close(*menu->FGraphPoly); });
  Quit();
}

// 6 pixels a character: the label fits 505 pixels, 84 characters.
TEST_F(GraphWindowTest, AFunctionLabelTooLongForTheWindowTakesTwoLines) {
  // The full label has 141 characters. Up to X^3 it takes 70, and the X^4 term would bring it to
  // 86, past the 84 that fit, so the break falls before that term.
  SaveCoefficients("essai", {"2.5", "1", "-1.25", "3", "4", "5", "6", "0", "0", "0", "0"});
  backend.Then([this] { user.Choose(menu->GrapheFonctionPoly); });
  ChooseInGraphWindow("essai.pyd");
  backend.Then([this] { user.Click(menu->FGraphPoly->BtGraphe); });
  backend.Then([this] {
    graph = menu->FAffGraph.get();
    user.Paint(graph->PBGraph);
    EXPECT_EQ(graph->LaffGr.Caption(),
              "Fonction f(x) = 2.5000 + (1.0000) * X + (-1.2500)* X^2 + (3.0000)* X^3\r\n"
              "+ (4.0000)* X^4 + (5.0000)* X^5 + (6.0000)* X^6 - Intervalle (0 .. 12)");
    EXPECT_EQ(graph->LaffGr.Hint(),
              "Fonction f(x) = 2.5000 + (1.0000) * X + (-1.2500)* X^2 + (3.0000)* X^3 + "
              "(4.0000)* X^4 + (5.0000)* X^5 + (6.0000)* X^6 - Intervalle (0 .. 12)");
    // The second line moves the top of the box down by 16 and takes 16 off its height, so the
    // bottom edge stays at 365.
    EXPECT_EQ(graph->PBGraph.Top(), 55);
    EXPECT_EQ(graph->PBGraph.Height(), 310);
    // Wider, the label fits on one line again and the box goes back up.
    user.Resize(*graph, 1000, 375);
    user.Paint(graph->PBGraph);
    EXPECT_EQ(graph->LaffGr.Hint(), "");
    EXPECT_EQ(graph->PBGraph.Top(), 39);
    EXPECT_EQ(graph->PBGraph.Height(), 326);
    user.Close(*graph);
  });
  backend.Then([this] { user.Close(*menu->FGraphPoly); });
  Quit();
}

}  // namespace

namespace {

// The context menu's additions: the bands drawn under the curve, the label's true digits and
// the axes fitted to the data, each undone by choosing it again, each ticked while it holds
// (and the level of the bands, shown or not).
TEST_F(GraphWindowTest, TheContextMenuAddsBandsTrueDigitsAndFittedAxes) {
  Calculate("essai.pyd");
  backend.Then([this] { user.Click(menu->FCalculPoly->BtGraphe); });
  backend.Then([this] {
    graph = menu->FAffGraph.get();
    // Gives one character for each caption in the order listed, x when ticked; 95 % comes before
    // 90 % in that order.
    const auto ticks = [this] {
      std::string ticked;
      for (const char* caption : {"Bandes de confiance et de prévision", "Niveau des bandes : 95 %",
                                  "Niveau des bandes : 90 %", "Niveau des bandes : 99 %",
                                  "Ajuster aux données", "Présentation pour un rapport"})
        ticked += user.TickedInPopup(graph->PBGraph, caption) ? 'x' : '.';
      return ticked;
    };
    // 95 % is the level at the start, ticked although no band is shown.
    EXPECT_EQ(ticks(), ".x....");
    const std::size_t described = user.Paint(graph->PBGraph).size();
    const std::string label = graph->LaffGr.Caption();
    user.ChooseInPopup(graph->PBGraph, "Bandes de confiance et de prévision");
    EXPECT_EQ(ticks(), "xx....");
    const std::size_t withBands = user.Paint(graph->PBGraph).size();
    EXPECT_GT(withBands, described + 40) << "four dashed or dotted lines";
    user.ChooseInPopup(graph->PBGraph, "Niveau des bandes : 99 %");
    EXPECT_EQ(ticks(), "x..x..");
    EXPECT_GT(user.Paint(graph->PBGraph).size(), described + 40);
    // Hiding the bands keeps the level chosen, so 99 % stays ticked to the end.
    user.ChooseInPopup(graph->PBGraph, "Bandes de confiance et de prévision");
    EXPECT_EQ(ticks(), "...x..");
    EXPECT_EQ(user.Paint(graph->PBGraph).size(), described);

    user.ChooseInPopup(graph->PBGraph, "Présentation pour un rapport");
    EXPECT_EQ(ticks(), "...x.x");
    user.Paint(graph->PBGraph);
    EXPECT_NE(graph->LaffGr.Caption(), label);
    EXPECT_EQ(graph->LaffGr.Caption().find("0000"), std::string::npos) << graph->LaffGr.Caption();
    user.ChooseInPopup(graph->PBGraph, "Présentation pour un rapport");
    user.Paint(graph->PBGraph);
    EXPECT_EQ(graph->LaffGr.Caption(), label);

    user.ChooseInPopup(graph->PBGraph, "Ajuster aux données");
    EXPECT_EQ(ticks(), "...xx.");
    user.Paint(graph->PBGraph);
    // The data span 9 units and a twentieth of that, 0.45, is added at both ends: 1 - 0.45 = 0.55
    // and 10 + 0.45 = 10.45.
    EXPECT_NE(graph->LaffGr.Caption().find("Intervalle (0.55 .. 10.45)"), std::string::npos)
        << graph->LaffGr.Caption();
    user.ChooseInPopup(graph->PBGraph, "Ajuster aux données");
    user.Paint(graph->PBGraph);
    EXPECT_EQ(graph->LaffGr.Caption(), label);
    user.Close(*graph);
  });
  backend.Then([this] { user.Close(*menu->FCalculPoly); });
  Quit();
}

}  // namespace
