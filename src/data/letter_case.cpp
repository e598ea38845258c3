#include "data/letter_case.h"

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = LowerAscii(c);
  return lowered;
}

std::string LowerWithAccents(std::string_view text) {
  std::string lowered(text);
  for (std::size_t i = 0; i < lowered.size(); ++i) {
    unsigned char& c = reinterpret_cast<unsigned char&>(lowered[i]);
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<unsigned char>(c - 'A' + 'a');
    } else if (c == 0xC3 && i + 1 < lowered.size()) {
      // U+00C0 to U+00DE are C3 80 to C3 9E; their small letters are 0x20 further, but for
      // the multiplication sign U+00D7.
      unsigned char& next = reinterpret_cast<unsigned char&>(lowered[++i]);
      if (next >= 0x80 && next <= 0x9E && next != 0x97)
        next = static_cast<unsigned char>(next + 0x20);
    }
  }
  return lowered;
}

std::string UpperWithAccents(std::string_view text) {
  std::string raised(text);
  for (std::size_t i = 0; i < raised.size(); ++i) {
    unsigned char& c = reinterpret_cast<unsigned char&>(raised[i]);
    if (c >= 'a' && c <= 'z') {
      c = static_cast<unsigned char>(c - 'a' + 'A');
      continue;
    }
    if ((c != 0xC3 && c != 0xC5) || i + 1 == raised.size()) continue;
    unsigned char& next = reinterpret_cast<unsigned char&>(raised[++i]);
    if (c == 0xC3 && next >= 0xA0 && next <= 0xBE && next != 0xB7) {
      // U+00E0 to U+00FE: their capitals are 0x20 lower, but for the division sign U+00F7.
      next = static_cast<unsigned char>(next - 0x20);
    } else if (c == 0xC3 && next == 0xBF) {
      // ÿ U+00FF, whose capital U+0178 Windows-1252 holds too.
      c = 0xC5;
      next = 0xB8;
    } else if (c == 0xC5 && (next == 0xA1 || next == 0xBE || next == 0x93)) {
      // š U+0161, ž U+017E and œ U+0153, each one after its capital.
      next = static_cast<unsigned char>(next - 1);
    }
  }
  return raised;
}
