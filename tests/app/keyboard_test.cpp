/*
 * Checks the built windows for use from the keyboard: Tab must follow the reading order, and each
 * stop must have a name for screen readers. The fixture builds the forms and shows their controls;
 * the tests then take each form's stops from ui::TabStops. Positions are brought to the form's
 * coordinates before two neighbouring stops are compared, since controls on different panels have
 * different origins. Faulty steps are returned as text, so that a failure names the two controls
 * and where they stand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/reg_menu.h"
#include "calc/stats_window.h"
#include "support/window_test.h"

namespace {

// Where a control stands in its form's client area.
struct Place {
  int left;
  int top;
  int height;
};

// Adds the offsets of the enclosing controls until AsControl gives null: a button at left 10 in a
// panel at left 30 stands at 40.
Place PlaceOf(const ui::Control& control) {
  Place place{control.Left(), control.Top(), control.Height()};
  for (const ui::Control* panel = control.Parent().AsControl(); panel != nullptr;
       panel = panel->Parent().AsControl()) {
    place.left += panel->Left();
    place.top += panel->Top();
  }
  return place;
}

void ForEachControl(const ui::Container& container, const std::function<void(ui::Control&)>& act) {
  for (ui::Control* control : container.Controls()) {
    act(*control);
    if (auto* panel = dynamic_cast<ui::Panel*>(control)) ForEachControl(*panel, act);
  }
}

std::string Described(const ui::Control& control) {
  const Place p = PlaceOf(control);
  return control.Name() + " (" + std::to_string(p.left) + ", " + std::to_string(p.top) + ")";
}

// The steps of the tab order that go against the reading order: up a row, or left on a row
// (two controls share a row when their tops differ by less than half the lower one's height).
std::vector<std::string> StepsAgainstReading(const ui::Form& form) {
  std::vector<std::string> wrong;
  const std::vector<ui::WinControl*> stops = ui::TabStops(form);
  for (std::size_t i = 1; i < stops.size(); ++i) {
    const Place a = PlaceOf(*stops[i - 1]);
    const Place b = PlaceOf(*stops[i]);
    // Heights of 20 and 30 give a tolerance of 10: tops 100 and 110 are one row, where left
    // decides; tops 100 and 111 are two rows, where top decides.
    const int tolerance = std::min(a.height, b.height) / 2;
    const bool sameRow = std::abs(b.top - a.top) <= tolerance;
    if ((sameRow && b.left < a.left) || (!sameRow && b.top < a.top))
      wrong.push_back(Described(*stops[i - 1]) + " -> " + Described(*stops[i]));
  }
  return wrong;
}

// Every window of the application, each control shown, for what holds whatever the state.
class EveryWindowTest : public WindowTest {
 protected:
  EveryWindowTest() {
    // The member initialisers have run by now, so Windows() finds its forms made.
    for (ui::Form* form : Windows())
      ForEachControl(*form, [](ui::Control& control) { control.Show(); });
  }

  std::vector<ui::Form*> Windows() const {
    return {menu->FRegAff.get(), menu->FCalculPoly.get(),
            multiple.get(),      creatPol.get(),
            creatMul.get(),      import.get(),
            graph.get(),         stats.get(),
            guide.get()};
  }

  // The order of these members matters: later forms take references to earlier ones, and
  // destruction in reverse order frees the borrowers first.
  ui::FormPtr<TFRegMenu> menu = ui::MakeForm<TFRegMenu>();
  ui::FormPtr<TFCalculMultiple> multiple = ui::MakeForm<TFCalculMultiple>();
  ui::FormPtr<TFRegCreatPol> creatPol = ui::MakeForm<TFRegCreatPol>(*menu->FCalculPoly);
  ui::FormPtr<TFRegCreatMul> creatMul = ui::MakeForm<TFRegCreatMul>(*multiple);
  ui::FormPtr<TFRegImport> import = ui::MakeForm<TFRegImport>(*menu->FCalculPoly, rkPolynomial);
  ui::FormPtr<TFAffGraph> display = ui::MakeForm<TFAffGraph>(*menu->FCalculPoly);
  ui::FormPtr<TFGraphPoly> graph = ui::MakeForm<TFGraphPoly>(*display);
  ui::FormPtr<TFStatistiques> stats = ui::MakeForm<TFStatistiques>();
  ui::FormPtr<TFGuide> guide = ui::MakeForm<TFGuide>();
};

TEST_F(EveryWindowTest, TabGoesThroughEachWindowInTheOrderItIsRead) {
  for (const ui::Form* form : Windows())
    EXPECT_EQ(StepsAgainstReading(*form), std::vector<std::string>{}) << form->Caption();
}

TEST_F(EveryWindowTest, EveryControlTheFocusReachesHasANameForScreenReaders) {
  for (const ui::Form* form : Windows())
    for (const ui::WinControl* stop : ui::TabStops(*form))
      EXPECT_NE(ui::AccessibleName(*stop), "") << form->Caption() << ": " << stop->Name();
}

}  // namespace
