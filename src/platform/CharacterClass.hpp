// Character classes of Unicode as the tasks test them, and trimming by them.
#pragma once

#include <string_view>

namespace Vorlinde::Platform {

// True for a character of the Unicode White_Space property (blank, tab, line breaks, no-break
// space, the wide spaces, ...).
bool IsWhiteSpace(char32_t c);
// True for a number character: a decimal digit, a letter number or an other number (ASCII
// digits, Arabic-Indic digits, Roman numerals, "½").
bool IsNumberCharacter(char32_t c);

// `text` without white space at both ends; a view into `text`.
std::string_view TrimWhiteSpace(std::string_view text);

}  // namespace Vorlinde::Platform
