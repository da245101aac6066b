// Culture-sensitive ordering of texts, as lists shown to a person are sorted.
#pragma once

#include <string_view>

namespace Vorlinde::Platform {

// Negative, zero or positive as `left` sorts before, with or after `right` under the current
// culture's collation (the root collation for the invariant culture).
int CultureCompare(std::string_view left, std::string_view right);

}  // namespace Vorlinde::Platform
