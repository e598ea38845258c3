#include "app/reg_menu.h"

namespace {

// Shows a window created on demand modally, then frees it, also when an error ends its showing.
template <class T>
void ShowAndFree(ui::FormPtr<T>& window) {
  const ui::ScopeExit free([&window] { window.reset(); });
  window->ShowModal();
}

}  // namespace

TFRegMenu::TFRegMenu() {
  SetCaption("FRegMenu -  R E G R E S S I O N S      2011    ORVANDE");
  SetClientSize(527, 390);
  SetFont(ui::Font::Points("MS Sans Serif", 8));

  RegressionPoly.OnOpen = [this] { RegressionPolyClick(); };
  GrapheFonctionPoly.OnClick = [this] { GrapheFonctionPolyClick(); };
  RegressionMULTIPLE.OnOpen = [this] { RegressionMULTIPLEClick(); };
  CreationSeriePOL.OnClick = [this] { CreationSeriePOLClick(); };
  ExecutionCalculPOL.OnClick = [this] { ExecutionCalculPOLClick(); };
  CreationSeriesMUL.OnClick = [this] { CreationSeriesMULClick(); };
  ExecCalculMul.OnClick = [this] { ExecCalculMulClick(); };
  Quitter.OnClick = [this] { QuitterClick(); };

  // The data management window is not part of the application yet.
  for (ui::MenuItem* item :
       {&AffichageResulPOL, &ModificationlignePOL, &AjoutlignePOL, &SuppressionLignePOL,
        &AffichResultMUL, &ModificationligneMUL, &AjoutLigneMUL, &SuppressionLigneMUL, &Affichage,
        &SupFichier, &ModifTitre})
    item->SetEnabled(false);

  FCalculPoly = ui::MakeForm<TFCalculPoly>();
}

void TFRegMenu::RegressionPolyClick() {
  if (!FAffGraph) FAffGraph = ui::MakeForm<TFAffGraph>(*FCalculPoly);
}

void TFRegMenu::GrapheFonctionPolyClick() {
  RegressionPolyClick();
  FGraphPoly = ui::MakeForm<TFGraphPoly>(*FAffGraph);
  const ui::ScopeExit free([this] {
    FGraphPoly.reset();
    FAffGraph.reset();
  });
  FGraphPoly->ShowModal();
}

void TFRegMenu::RegressionMULTIPLEClick() {
  if (!FCalculMultiple) FCalculMultiple = ui::MakeForm<TFCalculMultiple>();
}

void TFRegMenu::CreationSeriePOLClick() {
  if (!FRegCreatPol) FRegCreatPol = ui::MakeForm<TFRegCreatPol>(*FCalculPoly);
  ShowAndFree(FRegCreatPol);
}

void TFRegMenu::ExecutionCalculPOLClick() {
  FCalculPoly->Etat.F1 = 2;
  FCalculPoly->Etat.F2 = 2;
  FCalculPoly->DepuisFichier = true;
  FCalculPoly->ShowModal();
}

void TFRegMenu::CreationSeriesMULClick() {
  RegressionMULTIPLEClick();
  if (!FRegCreatMul) FRegCreatMul = ui::MakeForm<TFRegCreatMul>(*FCalculMultiple);
  ShowAndFree(FRegCreatMul);
}

void TFRegMenu::ExecCalculMulClick() {
  RegressionMULTIPLEClick();
  FCalculMultiple->DepuisFichier = true;
  ShowAndFree(FCalculMultiple);
}

void TFRegMenu::QuitterClick() { App().Terminate(); }
