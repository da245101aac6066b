/*
 * Judges a board line by its text alone; a returned target is a view into the caller's line, so it
 * lasts only as long as that line does.
 */
#include "notes/BoardLines.hpp"

#include "platform/OrdinalText.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

bool IsColumnHeading(std::string_view line) { return line.size() >= 4 && line.starts_with("## "); }

std::optional<std::string_view> SingleLinkTarget(std::string_view line) {
  if (Platform::CountOccurrences(line, "](") != 1 || !line.ends_with(")")) return std::nullopt;
  const std::string_view after = line.substr(line.find("](") + 2);
  return after.substr(0, after.size() - 1);
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
