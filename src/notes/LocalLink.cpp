/*
 * Takes a line apart around its single Markdown link, and a link target around its fragment, by
 * splitting on fixed delimiters rather than parsing Markdown.
 */
#include "notes/LocalLink.hpp"

#include <algorithm>
#include <vector>

#include "platform/OrdinalText.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

std::optional<LocalLink> GetLocalLink(const Models::AppSettings& settings, std::string_view line) {
  const std::vector<std::string_view> halves = Platform::Split(line, "](");
  if (halves.size() != 2) return std::nullopt;
  const std::string_view tail = halves[1];
  const auto& schemes = settings.ExcludeSchemes();
  if (std::any_of(schemes.begin(), schemes.end(), [&](const std::string& s) { return tail.starts_with(s); })) {
    return std::nullopt;
  }
  const std::vector<std::string_view> pieces = Platform::Split(tail, ")");
  if (pieces.size() != 2) return std::nullopt;
  // "See [Plan](Plan.md#goals) now." gives "See [Plan", "Plan.md#goals" and " now."; a further ")"
  // later in the line would make three pieces and so no link.
  return LocalLink{std::string(halves[0]), std::string(pieces[0]), std::string(pieces[1])};
}

TargetParts SplitFragment(std::string_view target) {
  const std::size_t hash = target.find('#');
  if (hash == std::string_view::npos) return {std::string(target), {}};
  const std::string_view path = target.substr(0, hash);
  const bool afterNote = path.size() >= 3 && Platform::EqualsIgnoreCase(path.substr(path.size() - 3), ".md");
  // Only the first "#" is tested: in "C# notes.md" the text before it is "C", so the whole target
  // stays path.
  if (!path.empty() && !afterNote) return {std::string(target), {}};
  return {std::string(path), std::string(target.substr(hash))};
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
