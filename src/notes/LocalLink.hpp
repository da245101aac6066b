// The one Markdown link of a line that points at a local file, and the parts of a link target.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/AppSettings.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

// A line "<Head>](<Target>)<Rest>".
struct LocalLink {
  std::string Head;    // up to the "](", the link text's "[" included
  std::string Target;  // between "](" and ")"
  std::string Rest;    // after the ")"
};

// The link of `line` when the line holds "](" exactly once, the text after it does not start
// with an entry of `ExcludeSchemes` and holds ")" exactly once; none otherwise (no link, an
// outside link, several links).
std::optional<LocalLink> GetLocalLink(const Models::AppSettings& settings, std::string_view line);

// A link target cut before its first "#" when that "#" follows a note's extension ".md" (any
// case) or stands first: "Plan.md#goals" gives "Plan.md" and "#goals", "#goals" (a place in
// the same note) gives "" and "#goals". Any other target is all path: "C# notes.md" names a
// file whose name holds the "#".
struct TargetParts {
  std::string Path;
  std::string Fragment;
};
TargetParts SplitFragment(std::string_view target);

}  // namespace Vorlinde::Helpers::HelperMarkdown
