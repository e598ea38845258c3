#pragma once

#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "ui/application.h"
#include "ui/test_backend.h"
#include "ui/user.h"

// A test that drives windows: a fresh current folder, the test backend with its application,
// and the user.
class WindowTest : public ::testing::Test {
 public:
  // The user closes the window by its frame, as the next step of the script.
  void Close(ui::Form& window) {
    backend.Then([&window, this] { user.Close(window); });
  }

  // The same, for a window that holds work not saved: the user gives it up when asked.
  void CloseGivingUp(ui::Form& window) {
    Close(window);
    backend.ExpectConfirm(ui::kAbandonnerModifications, true);
  }

  TempFolder folder;
  ui::test::Backend backend;
  ui::Application app{backend};
  ui::test::User user;
};
