// The links of a tree of notes, indexed by the file they name, so that a renamed note's links
// can follow it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "notes/NoteCollection.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

// A line of a note of the collection: the note's position in the collection and the line's.
struct LinkSite {
  std::size_t Note = 0;
  std::size_t Line = 0;
};

class LinksByTarget {
 public:
  // Indexes every Markdown link and reference definition of every note of `collection`; a note
  // without lines there (outside the start-at folder, or not valid text) is read from its file
  // for its links. Raises when such a file cannot be read.
  explicit LinksByTarget(const NoteCollection& collection);

  // The lines whose links name `file` (a full, normal path), each once, in collection order.
  const std::vector<LinkSite>& To(const std::string& file) const;

 private:
  std::unordered_map<std::string, std::vector<LinkSite>> Sites_;
};

// The moves of one pass: a note's full path before it to the path after it.
using Renames = std::unordered_map<std::string, std::filesystem::path>;

// `line` of a note in `folder` with every link destination that names a renamed note
// pointing at the note's new name (its folder part, fragment and form kept).
std::string FollowRenames(std::string_view line, const std::filesystem::path& folder, const Renames& renames);

}  // namespace Vorlinde::Helpers::HelperMarkdown
