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
