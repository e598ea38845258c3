/*
 * Links menu items into the lists of their menu or parent item, and answers questions about their
 * letters and shortcut keys. Items register their own address when constructed and erase it when
 * destroyed, so the menu or parent must outlive them. Setters store the new value and then pass
 * through Changed, which tells the form's peer.
 */
#include "ui/menu.h"

#include <algorithm>

#include "ui/backend.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace ui {

MainMenu::MainMenu(Form& form, std::string name) : form_(form), name_(std::move(name)) {
  form.menu_ = this;
}

// Another menu may have taken the form's pointer since, so it is cleared only while it still
// points here.
MainMenu::~MainMenu() {
  if (form_.menu_ == this) form_.menu_ = nullptr;
}

MenuItem::MenuItem(MainMenu& menu, std::string name, std::string caption)
    : menu_(menu), parent_(nullptr), name_(std::move(name)), caption_(std::move(caption)) {
  menu.items_.push_back(this);
}

MenuItem::MenuItem(MenuItem& parent, std::string name, std::string caption)
    : menu_(parent.menu_), parent_(&parent), name_(std::move(name)), caption_(std::move(caption)) {
  parent.items_.push_back(this);
}

MenuItem::~MenuItem() { std::erase(parent_ ? parent_->items_ : menu_.items_, this); }

void MenuItem::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Changed();
}

void MenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Changed();
}

namespace {

char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsLetter(char c) { return Capital(c) >= 'A' && Capital(c) <= 'Z'; }

// A letter that no letter (accented ones included: bytes from 0x80) comes just before.
bool StartsWord(const std::string& text, std::size_t i) {
  return i == 0 || (!IsLetter(text[i - 1]) && static_cast<unsigned char>(text[i - 1]) < 0x80);
}

// Where letter stands in text, at a word start if it starts one; npos when it is absent.
std::size_t PositionOf(const std::string& text, char letter) {
  std::size_t anywhere = std::string::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Capital(text[i]) != letter) continue;
    if (StartsWord(text, i)) return i;
    if (anywhere == std::string::npos) anywhere = i;
  }
  return anywhere;
}

// The first letter of text that taken does not hold, word starts first; 0 for none.
char FreeLetter(const std::string& text, const std::string& taken) {
  // The first pass accepts word starts, the second any letter.
  for (const bool wordStart : {true, false}) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char letter = Capital(text[i]);
      if (IsLetter(letter) && (!wordStart || StartsWord(text, i)) &&
          taken.find(letter) == std::string::npos)
        return letter;
    }
  }
  return 0;
}

}  // namespace

void MenuItem::SetMnemonic(char letter) {
  mnemonic_ = Capital(letter);
  Changed();
}

// Letters are worked out afresh on each call, from the siblings in list order. With no letter set,
// "File" then "Find" give F and I: F is taken, no other word starts in "Find", so the second pass
// finds I.
char MenuItem::Mnemonic() const {
  const std::vector<MenuItem*>& siblings = parent_ ? parent_->items_ : menu_.items_;
  std::string taken;
  // Letters set explicitly are reserved first, even those of later siblings.
  for (const MenuItem* sibling : siblings)
    if (sibling->mnemonic_ != 0) taken += sibling->mnemonic_;
  for (const MenuItem* sibling : siblings) {
    char letter = sibling->mnemonic_;
    if (letter == 0) {
      letter = FreeLetter(sibling->caption_, taken);
      taken += letter;
    }
    if (sibling == this) return letter;
  }
  return 0;
}

std::size_t MenuItem::MnemonicPosition() const {
  const char letter = Mnemonic();
  return letter == 0 ? std::string::npos : PositionOf(caption_, letter);
}

void MenuItem::SetShortcut(int key) {
  shortcut_ = key;
  Changed();
}

namespace {

MenuItem* FindShortcut(const std::vector<MenuItem*>& items, int key) {
  for (MenuItem* item : items) {
    // An item with sub-items is passed over, but its sub-items are searched.
    if (item->Items().empty() && item->Shortcut() == key) return item;
    if (MenuItem* found = FindShortcut(item->Items(), key)) return found;
  }
  return nullptr;
}

}  // namespace

MenuItem* ItemWithShortcut(const MainMenu& menu, int key) {
  // 0 marks an item without a shortcut, so searching for it would match the first such item.
  return key == 0 ? nullptr : FindShortcut(menu.Items(), key);
}

std::string ShortcutText(int key) {
  std::string text = (key & Ctrl(0)) != 0 ? "Ctrl+" : "";
  // With the Ctrl bit removed, the rest compares with plain key codes; Ctrl('N') ends as "Ctrl+N".
  key &= ~Ctrl(0);
  if (key == kF1Key) return text + "F1";
  if (key == kEnterKey) return text + "Entrée";
  if (key == kEscapeKey) return text + "Échap";
  return text + static_cast<char>(key);
}

void MenuItem::Changed() {
  // Without a peer the new value simply stays in the item.
  if (FormPeer* peer = menu_.OwnerForm().Peer()) peer->MenuChanged(*this);
}

}  // namespace ui
