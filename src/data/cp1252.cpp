/*
 * Converts text between Windows-1252 and UTF-8, one code point at a time, with a shortcut that
 * copies pure ASCII unchanged. Both directions share the table of the bytes 0x80 to 0x9F: it is
 * indexed to decode and searched to encode. Both append to the caller's string; only the
 * conversion to Windows-1252 can refuse its input, and it then removes what it had added.
 */
#include "data/cp1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "data/errors.h"

namespace {

// Code points of the bytes 0x80 to 0x9F; the five unassigned bytes keep their C1 control.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Outside the table a byte is its own code point: 0xE9 is U+00E9, whereas 0x80 is U+20AC.
char32_t CodePoint(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

// Three bytes are enough because no code point of the table exceeds 0xFFFF. U+00E9 gives C3 A9 and
// U+20AC gives E2 82 AC.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// U+0080 gives nothing, as byte 0x80 stands for U+20AC, but U+0081 is in the table and gives byte
// 0x81.
std::optional<unsigned char> Cp1252Byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == c) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when it is invalid.
std::size_t Decode(std::string_view text, std::size_t i, char32_t& c) {
  const unsigned char lead = text[i];
  std::size_t length = lead < 0x80         ? 1
                       : (lead >> 5) == 6  ? 2
                       : (lead >> 4) == 14 ? 3
                       : (lead >> 3) == 30 ? 4
                                           : 0;
  // Refuses a stray continuation byte, and a sequence cut by the end of the text before its bytes
  // are read.
  if (length == 0 || i + length > text.size()) return 0;
  // The mask drops the length bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char next = text[i + k];
    if ((next >> 6) != 2) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  // An overlong form (C0 80 for a NUL), a surrogate or a code point beyond Unicode is no
  // character.
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kShortest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  return length;
}

}  // namespace

// Tabs and line ends count too; bytes from 0x80 up do not.
bool HasControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), IsControlByte);
}

bool IsAscii(std::string_view text) {
  // Eight bytes at a time, then the rest.
  std::uint64_t any = 0;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    // Copied rather than read through a cast pointer, since the text may start at any alignment.
    std::memcpy(&word, text.data() + at, 8);
    any |= word;
  }
  for (; at < text.size(); ++at) any |= static_cast<unsigned char>(text[at]);
  // Tests the top bit of all eight bytes at once, whatever their order in the word. An empty text
  // passes.
  return (any & 0x8080808080808080ULL) == 0;
}

// Counts the bytes that are not continuations, so a combining accent counts as a character of its
// own.
std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (unsigned char byte : utf8) count += (byte & 0xC0) != 0x80;
  return count;
}

void AppendCp1252AsUtf8(std::string_view cp1252, std::string& utf8) {
  if (IsAscii(cp1252)) {
    utf8.append(cp1252);
    return;
  }
  for (unsigned char byte : cp1252) {
    if (byte < 0x80)
      utf8 += static_cast<char>(byte);
    else
      AppendUtf8(CodePoint(byte), utf8);
  }
}

std::optional<std::string> AppendUtf8AsCp1252(std::string_view utf8, std::string& cp1252) {
  if (IsAscii(utf8)) {
    cp1252.append(utf8);
    return std::nullopt;
  }
  const std::size_t start = cp1252.size();
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const std::size_t length = Decode(utf8, i, c);
    std::optional<unsigned char> byte = length ? Cp1252Byte(c) : std::nullopt;
    if (!byte) {
      // Keeps what the caller already had and removes the part converted so far.
      cp1252.resize(start);
      // A nonzero length means a valid character that has no byte, returned as it is; zero means
      // invalid UTF-8, of which only the first byte is reported.
      return length ? std::string(utf8.substr(i, length))
                    : EscapedByte(static_cast<unsigned char>(utf8[i]));
    }
    cp1252 += static_cast<char>(*byte);
    i += length;
  }
  return std::nullopt;
}
