#pragma once

#include <string>

namespace ui {

// A font as the windows were designed with it: a family and a character height in pixels
// at 96 dpi. A backend maps the family onto the closest installed one of the same height.
struct Font {
  std::string name = "MS Sans Serif";
  int height = 11;

  // The designed size in points: 8 pt is 11 px.
  static Font Points(std::string name, int points);

  friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace ui
