/*
 * Gives the script tests a ready-made form, with its controls at fixed places and one edit nested
 * in a panel.
 */
#pragma once

#include <string>
#include <vector>

#include "ui/ui.h"

namespace ui::test {

// A small window whose handlers write what happened into a shared journal.
class SampleWindow : public ui::Form {
 public:
  SampleWindow(std::string caption, std::vector<std::string>& journal) : journal_(journal) {
    SetCaption(caption);
    SetClientSize(300, 200);
    EdA.SetBounds(10, 10, 100, 21);
    EdB.SetBounds(10, 40, 100, 21);
    BtOk.SetBounds(10, 70, 75, 25);
    BtOk.SetCaption("OK");
    Pan.SetBounds(120, 10, 150, 100);
    EdC.SetBounds(5, 5, 100, 21);
    OnActivate = [this] { Log("activate"); };
    OnClose = [this] { Log("close"); };
  }

  void Log(const std::string& event) { journal_.push_back(Caption() + ": " + event); }

  ui::Edit EdA{*this, "EdA"};
  ui::Edit EdB{*this, "EdB"};
  ui::Button BtOk{*this, "BtOk"};
  ui::Panel Pan{*this, "Pan"};
  // A child of Pan, which must therefore be declared before it; hiding Pan also puts this edit out
  // of the user's reach.
  ui::Edit EdC{Pan, "EdC"};
  ui::StatusBar Stb{*this, "Stb"};

 private:
  // Not owned: the journal must outlive the window.
  std::vector<std::string>& journal_;
};

}  // namespace ui::test
