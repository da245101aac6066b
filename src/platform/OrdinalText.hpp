// Ordinal splitting and replacing of UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Vorlinde::Platform {

// The pieces of `text` between occurrences of `separator` (not empty), empty pieces included:
// "a::b" split at ":" gives "a", "", "b"; a text without the separator is one piece. The
// pieces are views into `text`.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator);

// How often `part` (not empty) occurs in `text`, counted left to right without overlaps.
std::size_t CountOccurrences(std::string_view text, std::string_view part);
// `text` with every occurrence of `from` (not empty) replaced by `to`, left to right.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace Vorlinde::Platform
