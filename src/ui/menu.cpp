/*
 * Links menus and items into a tree of raw pointers: constructors register the object with its
 * form, menu or parent, destructors take it out again, and a new caption or enabled state goes to
 * the form's peer.
 */
#include "ui/menu.h"

#include <algorithm>

#include "ui/backend.h"
#include "ui/form.h"

namespace ui {

MainMenu::MainMenu(Form& form, std::string name) : form_(form), name_(std::move(name)) {
  form.menu_ = this;
}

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

void MenuItem::Changed() {
  // While the form has no peer, the change is just kept in the item.
  if (FormPeer* peer = menu_.OwnerForm().Peer()) peer->MenuChanged(*this);
}

}  // namespace ui
