// Whole numbers read from text the way names carry them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Vorlinde::Platform {

// The 64-bit integer `text` spells in the integer style: optional white space, an optional
// "+" or "-", one or more ASCII digits, optional white space. Nothing when the text has another
// form or the value does not fit.
std::optional<std::int64_t> ParseInteger(std::string_view text);

}  // namespace Vorlinde::Platform
