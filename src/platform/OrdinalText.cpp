/*
 * Cuts, counts and replaces by exact byte comparison, using one left-to-right scan in which each
 * search resumes just past the previous hit. An empty separator would therefore keep the scan in
 * place.
 */
#include "platform/OrdinalText.hpp"

namespace Vorlinde::Platform {

std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
    pieces.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  // The rest is added even when empty, so an empty text gives one empty piece.
  pieces.push_back(text.substr(start));
  return pieces;
}

std::size_t CountOccurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  // "aa" in "aaaa" counts 2, not 3.
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string replaced;
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    replaced.append(text.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  return replaced.append(text.substr(start));
}

}  // namespace Vorlinde::Platform
