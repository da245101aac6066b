// Where the Markdown links of a line point: the destinations of inline links and images, and
// that of a link reference definition.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vorlinde::Helpers::HelperMarkdown {

struct LinkDestination {
  std::size_t Begin = 0;  // the destination's first character in the line (after a "<")
  std::size_t End = 0;    // one past its last (before a ">", a title or the ")")
  bool Angled = false;    // written between "<" and ">"
};

// Every destination of the line in order: after each "](" up to the ")" that closes it
// (parentheses balanced; a destination may hold blanks, as the repair passes write them; a
// quoted title after a blank is not part of it), or between "<" and ">"; and the destination
// of a line "[label]: destination 'title'". Brackets escaped with a backslash open no link.
std::vector<LinkDestination> FindLinkDestinations(std::string_view line);

// The file a destination names from the folder `folder`: its path part (before a "#" that
// follows ".md" or stands first) with "%20" read as a blank, joined to the folder and made
// normal; none for a destination that names no local file (empty, a place in the same note,
// an absolute path, or one with a scheme such as "https:" or "mailto:").
std::optional<std::filesystem::path> LocalFile(const std::filesystem::path& folder, std::string_view destination);

// `destination` with its path's file name replaced by `fileName`, the folder part and any
// "#fragment" kept.
std::string WithFileName(std::string_view destination, const std::string& fileName);

}  // namespace Vorlinde::Helpers::HelperMarkdown
