/*
 * Checks when windows run their handlers, by having these write to a shared journal whose whole
 * order is then compared. The steps queued with backend.Then run once ShowModal or Run starts, one
 * inside another when a click opens a further window. The journal read after that call thus shows
 * the nesting as well as the order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/sample_windows.h"
#include "ui/test_backend.h"
#include "ui/user.h"

namespace {

using Journal = std::vector<std::string>;
using ui::test::SampleWindow;

class ActivationTest : public ::testing::Test {
 protected:
  // Declared before app, which is built on it.
  ui::test::Backend backend;
  ui::Application app{backend};
  ui::test::User user;
  Journal journal;
};

TEST_F(ActivationTest, RunsWhenShownAndAgainWhenABoxOrAWindowOverItCloses) {
  SampleWindow outer("A", journal);
  SampleWindow inner("B", journal);
  outer.BtOk.OnClick = [&] {
    ui::Information("info");
    inner.ShowModal();
  };
  backend.Then([&] { user.Click(outer.BtOk); });
  backend.ExpectInformation("info");
  backend.Then([&] { user.Close(inner); });
  backend.Then([&] { user.Close(outer); });

  outer.ShowModal();

  // The second activation of A comes from the box closing, before B opens; the third comes from B
  // closing.
  EXPECT_EQ(journal, (Journal{"A: activate", "A: activate", "B: activate", "B: close",
                              "A: activate", "A: close"}));
  EXPECT_FALSE(outer.Visible());
}

// The way an entry window hands over to the calculation window, which hides it and asks
// it to close: it closes only once the calculation window has closed, and is not
// activated again in between.
TEST_F(ActivationTest, AHiddenWindowAskedToCloseFromAWindowOverItClosesAfterThatOne) {
  SampleWindow menu("Menu", journal);
  SampleWindow entry("Saisie", journal);
  SampleWindow calc("Calcul", journal);
  menu.BtOk.OnClick = [&] { entry.ShowModal(); };
  entry.BtOk.OnClick = [&] {
    calc.ShowModal();
    entry.Log("back from Calcul");
  };
  // This replaces the window's own handler, so the activation is logged by hand.
  calc.OnActivate = [&] {
    calc.Log("activate");
    entry.Hide();
    entry.Close();
  };
  backend.Then([&] { user.Click(menu.BtOk); });
  backend.Then([&] { user.Click(entry.BtOk); });
  backend.Then([&] { user.Close(calc); });
  backend.Then([&] { user.Close(menu); });

  app.Run(menu);

  // Saisie closes only after its click handler has logged and returned, although Close was called
  // while Calcul was being activated.
  EXPECT_EQ(journal, (Journal{"Menu: activate", "Saisie: activate", "Calcul: activate",
                              "Calcul: close", "Saisie: back from Calcul", "Saisie: close",
                              "Menu: activate", "Menu: close"}));
  EXPECT_TRUE(app.Terminated());
}

TEST_F(ActivationTest, ABoxShownByTheActivationItselfDoesNotActivateAgain) {
  SampleWindow window("A", journal);
  window.OnActivate = [&] {
    window.Log("activate");
    ui::ShowMessage("bonjour");
  };
  backend.ExpectMessage("bonjour");
  backend.Then([&] { user.Close(window); });

  window.ShowModal();

  EXPECT_EQ(journal, (Journal{"A: activate", "A: close"}));
}

TEST_F(ActivationTest, ShowModalOfAShownWindowIsRefused) {
  SampleWindow window("A", journal);
  // The refusal leaves the click handler as an error and is shown in a box; the window stays open
  // until the script closes it.
  window.BtOk.OnClick = [&] { window.ShowModal(); };
  backend.Then([&] { user.Click(window.BtOk); });
  backend.ExpectError("Impossible de rendre modale une fenêtre visible.");
  backend.Then([&] { user.Close(window); });

  window.ShowModal();
}

class Created : public ui::Form {
 public:
  explicit Created(Journal& journal) : journal_(journal) {
    // Set in the constructor but run by MakeForm once the object is complete, so the virtual call
    // reaches Derived. Called straight from here, it would stop at Created.
    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { journal_.push_back("show"); };
    OnResize = [this] { journal_.push_back("resize " + std::to_string(ClientWidth())); };
    OnDestroy = [this] { journal_.push_back("destroy " + name); };
  }
  virtual void FormCreate() { journal_.push_back("create"); }
  std::string name = "Created";

 protected:
  Journal& journal_;
};

class Derived : public Created {
 public:
  using Created::Created;
  void FormCreate() override { journal_.push_back("derived create"); }
};

TEST_F(ActivationTest, CreateRunsOnTheWholeWindowAndDestroyBeforeItGoes) {
  ui::FormPtr<Derived> form = ui::MakeForm<Derived>(journal);
  form->name = "Derived";
  form.reset();

  // The changed name shows that the handler ran while the members of the form were still alive.
  EXPECT_EQ(journal, (Journal{"derived create", "destroy Derived"}));
}

TEST_F(ActivationTest, ResizeRunsWhenFirstShownAndWheneverTheSizeChanges) {
  Created form(journal);
  form.SetClientSize(100, 50);
  backend.Then([&] { user.Resize(form, 120, 50); });
  backend.Then([&] { user.Close(form); });
  form.ShowModal();
  backend.Then([&] { user.Close(form); });
  form.ShowModal();

  // The size set before showing is reported once, at the first show. The second show finds 120
  // unchanged and reports nothing.
  EXPECT_EQ(journal, (Journal{"show", "resize 100", "resize 120", "show"}));
}

}  // namespace
