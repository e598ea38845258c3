#pragma once

#include <string>
#include <string_view>

// Letter case of the texts of the system, held in UTF-8. Two rules, for two uses.

// A-Z as a-z, every other byte as it is: file names and masks, whose letters the file
// lists compare without regard to case.
char LowerAscii(char c);
std::string LowerAscii(std::string_view text);

// A-Z as a-z and the accented capitals of Windows-1252 (À to Þ but ×) as their small
// letters: the lines and names a user types, compared as the user reads them.
std::string LowerWithAccents(std::string_view text);

// a-z as A-Z and every small letter of Windows-1252 that has its capital there as that capital
// (à to þ but ÷, ÿ, š, ž, œ): the titles shown in capitals. ß, µ and ƒ stay as they are.
std::string UpperWithAccents(std::string_view text);
