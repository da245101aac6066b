// Matching names against the wildcards "*" (any run of characters) and "?" (one character).
#pragma once

#include <string>

namespace Vorlinde::Platform {

// Whether `name` fits `pattern`, both already case-folded with SimpleFold, so that a listing
// folds its pattern once.
bool MatchesFolded(const std::u32string& pattern, const std::u32string& name);

}  // namespace Vorlinde::Platform
