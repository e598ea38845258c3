#pragma once

#include <string>
#include <string_view>
#include <utility>

// A test case name from any text (a value, a mask, a message): letters and digits stay, French
// accented letters lose their accent, a blank becomes '_' and a sign its name, so that the name
// reads like the text and stays the same from build to build.
inline std::string ReadableName(std::string_view text) {
  // Latin-1 letters U+00C0 ... U+00FF without their accent; '_' for the two signs among them.
  static constexpr std::string_view kUnaccented =
      "AAAAAAACEEEEIIIIDNOOOOO_OUUUUYTsaaaaaaaceeeeiiiidnooooo_ouuuuyty";
  static_assert(kUnaccented.size() == 64);
  static constexpr std::pair<char, std::string_view> kSigns[] = {
      {' ', "_"},     {'.', "Dot"},   {',', "Comma"}, {';', "Semicolon"},
      {'-', "Minus"}, {'+', "Plus"},  {'*', "Star"},  {'?', "Query"},
      {'/', "Slash"}, {'(', "Paren"}, {')', "Paren"}, {'\'', "Quote"}};
  std::string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      name += static_cast<char>(c);
    } else if (c == 0xC3 && i + 1 < text.size()) {
      const unsigned char next = static_cast<unsigned char>(text[++i]);
      name += next >= 0x80 && next <= 0xBF ? kUnaccented[next - 0x80] : '_';
    } else {
      std::string_view word = "_";
      for (const auto& [sign, spelled] : kSigns)
        if (sign == static_cast<char>(c)) word = spelled;
      name += word;
    }
  }
  return name.empty() ? "Empty" : name;
}
