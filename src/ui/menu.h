#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class Form;
class MenuItem;

// The menu bar of a form. Its items are MenuItem members of the window, declared after it.
class MainMenu {
 public:
  MainMenu(Form& form, std::string name);
  MainMenu(const MainMenu&) = delete;
  MainMenu& operator=(const MainMenu&) = delete;
  ~MainMenu();

  const std::string& Name() const { return name_; }
  Form& OwnerForm() const { return form_; }
  // The top items, in the order they were constructed.
  const std::vector<MenuItem*>& Items() const { return items_; }

 private:
  friend class MenuItem;
  Form& form_;
  std::string name_;
  std::vector<MenuItem*> items_;
};

// An item of a main menu: a top item, possibly with sub-items, or a sub-item.
// OnClick runs when the item is chosen; a top item with sub-items runs OnOpen when it is
// opened, before its sub-items are shown.
class MenuItem {
 public:
  MenuItem(MainMenu& menu, std::string name, std::string caption);
  MenuItem(MenuItem& parent, std::string name, std::string caption);
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;
  ~MenuItem();

  const std::string& Name() const { return name_; }
  MainMenu& Menu() const { return menu_; }
  // The item this one is a sub-item of; null for a top item.
  MenuItem* Parent() const { return parent_; }
  const std::vector<MenuItem*>& Items() const { return items_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // The letter that, with Alt (or typed in the open menu), reaches the item: the one set, else
  // the first letter of the caption that no item of the same menu holds, word starts first.
  // Letters are a to z, their case ignored.
  void SetMnemonic(char letter);
  // The letter as a capital, or 0 when the caption has no letter left.
  char Mnemonic() const;
  // Where that letter stands in the caption, to be underlined; npos for none.
  std::size_t MnemonicPosition() const;

  // A key of the form (a key code, or Ctrl(key)) that chooses the item, shown beside it; 0
  // for none.
  void SetShortcut(int key);
  int Shortcut() const { return shortcut_; }

  std::function<void()> OnClick;
  std::function<void()> OnOpen;

 private:
  void Changed();
  MainMenu& menu_;
  MenuItem* parent_;
  std::string name_;
  std::string caption_;
  bool enabled_ = true;
  char mnemonic_ = 0;
  int shortcut_ = 0;
  std::vector<MenuItem*> items_;
};

// The item of the menu, at any depth, that the key chooses; null for none.
MenuItem* ItemWithShortcut(const MainMenu& menu, int key);

// How a key is named beside an item: "Ctrl+N", "F1".
std::string ShortcutText(int key);

}  // namespace ui
