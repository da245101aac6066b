// Whole numbers read from text the way names carry them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Vorlinde::Platform {

// The 64-bit integer `text` spells in the integer style: optional white space, an optional
// "+" or "-", one or more ASCII digits, optional white space. Nothing when the text has another
// form or the value does not fit.
std::optional<std::int64_t> ParseInteger(std::string_view text);

// `value` divided by `divisor` (not 0), rounded toward negative infinity.
constexpr std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return (value % divisor != 0) && ((value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// The number that the run of `least` to `most` (at most 18) ASCII digits at `at` spells, moving
// `at` past them; nothing, and `at` unmoved, when fewer than `least` digits stand there. A sign
// is not a digit.
std::optional<std::int64_t> ReadDigits(std::string_view text, std::size_t& at, std::size_t least, std::size_t most);

}  // namespace Vorlinde::Platform
