#pragma once

#include <optional>
#include <string>
#include <string_view>

// Windows-1252 <-> UTF-8, used at the file boundary only.

// A control byte: below the blank, or DEL. No text of the system holds one.
constexpr bool IsControlByte(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
bool HasControlByte(std::string_view text);

// Both encodings agree on these texts.
bool IsAscii(std::string_view text);

// The characters of a UTF-8 text, as a fixed-pitch line lays them out.
std::size_t CharacterCount(std::string_view utf8);

void AppendCp1252AsUtf8(std::string_view cp1252, std::string& utf8);

// Appends the Windows-1252 form of a UTF-8 text. Returns the first character that
// Windows-1252 cannot hold, or the first byte of invalid UTF-8 (an overlong form, a
// surrogate, a stray byte) as \xNN, and appends nothing then.
std::optional<std::string> AppendUtf8AsCp1252(std::string_view utf8, std::string& cp1252);
