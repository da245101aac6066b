// Reading a date and time that must follow a custom pattern exactly.
#pragma once

#include <optional>
#include <string_view>

#include "platform/LocalTime.hpp"

namespace Vorlinde::Platform {

// The wall-clock date and time that `text` spells in `pattern`, with nothing before, after or
// between its parts that the pattern does not have. The pattern letters are those of
// FormatDateTime, and "MMM" and "MMMM" for the English month names (matched without regard
// to case). "yyyy" takes four digits, one- and two-letter runs one or two digits (exactly two
// for "yy"), "f" runs as many digits as letters. Nothing for a text of another form or a date
// or time that does not exist. The offset of the result is 0.
std::optional<LocalDateTime> ParseExactDateTime(std::string_view text, std::string_view pattern);

}  // namespace Vorlinde::Platform
