// Resolving the loose targets of links between notes (a file name, a title, a path that
// differs in case or blanks) to one note of a collection.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "notes/NoteCollection.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

using NoteList = std::vector<const MarkdownFileAndLines*>;

// Every name under which a note can be reached, mapped to the notes that bear it: the
// collection keys, the file names without extension (with their lower-cased form and slug
// when these differ), and the titles. Keys compare ordinally and enumerate in the order they
// were first added; each list keeps its notes in the order they were added. The map points
// into the collection it was built from, which must outlive it and stay unchanged.
class LinkKeyMap {
 public:
  struct Entry {
    std::string Key;
    NoteList Notes;
  };

  LinkKeyMap() = default;
  // An empty map with room for the keys of `notes` notes.
  explicit LinkKeyMap(std::size_t notes);

  // Appends `note` to the list of `key`, creating the list when the key is new.
  void Add(const std::string& key, const MarkdownFileAndLines& note);

  const std::vector<Entry>& Entries() const { return Entries_; }
  // The list of that exact key, or nullptr.
  const NoteList* Find(const std::string& key) const;
  // The distinct notes whose FileNameWithoutExtension equals `name` without regard to case,
  // in the order they were first added.
  const NoteList& NamedIgnoringCase(std::string_view name) const;

 private:
  std::vector<Entry> Entries_;
  std::unordered_map<std::string, std::size_t> Index_;
  std::unordered_set<std::string_view> Registered_;  // Files already in ByFoldedName_
  std::unordered_map<std::string, NoteList> ByFoldedName_;
};

// The result of a lookup: all four members are present when the target was found, and all
// four absent when it was not. The target's note and lines are those of the collection the
// link key map was built from, which must outlive the result.
struct MarkdownFileH1AndRelativePath {
  const HelperMarkdown::MarkdownFile* MarkdownFile = nullptr;
  const std::vector<std::string>* Lines = nullptr;
  std::optional<std::string> H1;
  // The target's file from the linking note's folder ("Sub/Note.md", "../Note.md", or the bare
  // file name in the same folder), "/"-separated.
  std::optional<std::string> RelativePath;
};

// The link key map of `collection`, which must outlive it.
LinkKeyMap GetKeyValuePairs(const NoteCollection& collection);

// The note `target` names, or nullptr: `target` is a link target as written (a file name, a
// title, a relative path) or a full path built from the linking note's folder and the link.
// Each step of the cascade must give exactly one note: the name's key or its lower-cased
// form, those keyed notes in the target's folder, the notes of that name without regard to
// case, the notes of its slug's name; several of the slug's name are then narrowed by the
// path containing, or ending with, the first one's name.
const MarkdownFileAndLines* GetMarkdownFile(const LinkKeyMap& map, const MarkdownFile& linking,
                                            std::string_view target);

// The same with the step of the cascade that decided: 2 to 8 for the step that gave the note,
// 5 or 9 for the step where the lookup failed.
struct TargetMatch {
  const MarkdownFileAndLines* Note = nullptr;
  int Step = 0;
};
TargetMatch FindTarget(const LinkKeyMap& map, const MarkdownFile& linking, std::string_view target);

// The note `target` names with its lines, title and path from the linking note's folder.
MarkdownFileH1AndRelativePath GetRelativePath(const LinkKeyMap& map, const MarkdownFile& linking,
                                              std::string_view target);

// The distinct notes of `notes` whose Directory equals the folder part of `target` (none when
// `target` has no folder part).
NoteList GetMarkdownFileAndLines(std::string_view target, const NoteList& notes);
// Every list of the map, key by key, as one list (with repeats).
NoteList GetMarkdownFileAndLines(const LinkKeyMap& map);
// `notes` without repeats of File, the first occurrence kept, in order.
NoteList Distinct(const NoteList& notes);

}  // namespace Vorlinde::Helpers::HelperMarkdown
