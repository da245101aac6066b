// The lines of a kanban board's index note that name its columns and its cards.
#pragma once

#include <optional>
#include <string_view>

namespace Vorlinde::Helpers::HelperMarkdown {

// True for a column heading: a line of at least 4 characters that starts with "## ".
bool IsColumnHeading(std::string_view line);

// The link target of a line that holds "](" exactly once and ends with ")": the text between
// them, taken as it stands ("%20" is not decoded). None for any other line.
std::optional<std::string_view> SingleLinkTarget(std::string_view line);

}  // namespace Vorlinde::Helpers::HelperMarkdown
