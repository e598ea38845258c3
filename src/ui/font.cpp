#include "ui/font.h"

#include <utility>

namespace ui {

Font Font::Points(std::string name, int points) {
  // 96 pixels to the inch, 72 points to the inch, rounded to the nearest pixel.
  return Font{std::move(name), (points * 96 + 36) / 72};
}

}  // namespace ui
