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
  // The lines whose wiki links name a note `stem` ("[[stem]]", "[[folder/stem.md|text]]").
  const std::vector<LinkSite>& ToStem(const std::string& stem) const;

 private:
  std::unordered_map<std::string, std::vector<LinkSite>> Sites_;
  std::unordered_map<std::string, std::vector<LinkSite>> Stems_;
};

// The moves of one pass: a note's full path before it to the path after it.
using Renames = std::unordered_map<std::string, std::filesystem::path>;
// The same by the notes' names without extension, for the names that only one note bears.
using StemRenames = std::unordered_map<std::string, std::string>;

// `line` of a note in `folder` with every link destination that names a renamed note
// pointing at the note's new name (its folder part, fragment and form kept), and every wiki
// link naming a renamed stem naming the new one, its text kept: "[[My Note]]" becomes
// "[[my-note|My Note]]".
std::string FollowRenames(std::string_view line, const std::filesystem::path& folder, const Renames& renames,
                          const StemRenames& stems);

// The note name a wiki link's inside names: before any "|" or "#", after the last "/",
// without a ".md" extension.
std::string_view WikiStem(std::string_view inside);

}  // namespace Vorlinde::Helpers::HelperMarkdown
