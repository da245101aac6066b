/*
 * Indexes the notes of a collection by several names and resolves a loosely written link target to
 * one note through ever looser lookups. GetKeyValuePairs fills the key map; FindTarget tries the
 * keys, the target's folder, the case-folded name and the slug in turn, and NarrowTiedNotes
 * settles what is still tied. A step decides only when it leaves exactly one note, so an ambiguous
 * name falls through instead of yielding its first bearer. GetMarkdownFile and GetRelativePath
 * reshape that one result. Note lists hold pointers into the collection and copy no note.
 */
#include "notes/LinkLookup.hpp"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "notes/FileNameSlug.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

namespace fs = std::filesystem;

std::string Folded(std::string_view text) { return Platform::EncodeUtf8(Platform::SimpleFold(text)); }

// Only `text` is folded here; the caller must pass a part that is already folded, or letters
// differing in case can miss.
bool ContainsIgnoringCase(std::string_view text, const std::string& foldedPart) {
  return Folded(text).find(foldedPart) != std::string::npos;
}

bool EndsWithIgnoringCase(std::string_view text, const std::string& foldedSuffix) {
  return Folded(text).ends_with(foldedSuffix);
}

// "a/b.md" gives "a", "/b.md" gives "/" and "b.md" gives an empty view. The result points into
// `target`.
std::string_view FolderPart(std::string_view target) {
  const std::size_t slash = target.rfind('/');
  if (slash == std::string_view::npos) return {};
  return slash == 0 ? target.substr(0, 1) : target.substr(0, slash);
}

template <typename Keep>
NoteList Filter(const NoteList& notes, Keep keep) {
  NoteList kept;
  for (const MarkdownFileAndLines* note : notes) {
    if (keep(*note)) kept.push_back(note);
  }
  return kept;
}

const NoteList kNoNotes;

std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0; at < path.size();) {
    // The min turns "no further slash" into the end of the path, so the last part is taken and the
    // loop ends. Empty parts are dropped: "/a//b" gives "a" and "b".
    const std::size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at) parts.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  return parts;
}

// `file` from `folder`, both full and normal: what lexically_relative gives for them, without
// building paths, since every link of every pass asks for it.
std::string RelativeTo(std::string_view file, std::string_view folder) {
  // The slash test keeps "/n/ab.md" from counting as inside "/n/a"; the size test must come first,
  // as it makes that index valid.
  if (file.size() > folder.size() && file.starts_with(folder) && file[folder.size()] == '/') {
    return std::string(file.substr(folder.size() + 1));
  }
  const std::vector<std::string_view> from = Components(folder);
  const std::vector<std::string_view> to = Components(file);
  std::size_t common = 0;
  while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
  std::string relative;
  // One ".." for each folder part that is not shared, then the rest of the file: from "/n/a/b" to
  // "/n/c/d.md" one part is shared, giving "../../c/d.md".
  for (std::size_t i = common; i < from.size(); ++i) relative += relative.empty() ? ".." : "/..";
  for (std::size_t i = common; i < to.size(); ++i) {
    if (!relative.empty()) relative += '/';
    relative += to[i];
  }
  return relative.empty() ? "." : relative;
}

// The steps after the slug's name narrow only the notes that it left tied. Each of them bears
// the probe in its name, so the same tests over the whole collection would keep all of them
// and perhaps more: narrowing the tied notes alone gives the same outcome at a fraction of
// the cost.
TargetMatch NarrowTiedNotes(const NoteList& tied, const MarkdownFile& linking) {
  // The tied notes come from one list of ByFoldedName_, so they share this folded name and any of
  // them would give the same probe.
  const std::string probe = Folded(tied.front()->MarkdownFile.FileNameWithoutExtension);
  const std::string withExtension = probe + Folded(linking.Extension);
  const std::string afterSeparator = "/" + probe;
  const struct {
    int Step;
    std::function<bool(const MarkdownFileAndLines&)> Keep;
  } steps[] = {
      {6, [&](const MarkdownFileAndLines& n) { return ContainsIgnoringCase(n.MarkdownFile.File, probe); }},
      {7, [&](const MarkdownFileAndLines& n) { return EndsWithIgnoringCase(n.MarkdownFile.File, withExtension); }},
      {8, [&](const MarkdownFileAndLines& n) { return EndsWithIgnoringCase(n.MarkdownFile.File, afterSeparator); }},
  };
  for (const auto& step : steps) {
    // Each step filters the full tied list again, not what the step before kept, so a step that
    // keeps none does not spoil the next.
    const NoteList kept = Filter(tied, step.Keep);
    if (kept.size() == 1) return {kept.front(), step.Step};
  }
  return {nullptr, 9};
}

}  // namespace

LinkKeyMap::LinkKeyMap(std::size_t notes) {
  // A note has up to four keys: its path, its name, the name's lower-cased form or slug, its title.
  Entries_.reserve(notes * 3);
  Index_.reserve(notes * 3);
  Registered_.reserve(notes);
  ByFoldedName_.reserve(notes);
}

void LinkKeyMap::Add(const std::string& key, const MarkdownFileAndLines& note) {
  // The size before the push is the position the new entry will get. Index_ stores positions
  // because pointers would dangle when Entries_ grows.
  const auto [where, added] = Index_.try_emplace(key, Entries_.size());
  if (added) Entries_.push_back({key, {}});
  // This reference must be taken after the push above, which may move the entries.
  NoteList& notes = Entries_[where->second].Notes;
  notes.push_back(&note);
  // Add runs several times per note under different keys; this test lets only the first call for a
  // File reach ByFoldedName_. Registered_ holds views into the notes' own File strings.
  if (Registered_.insert(note.MarkdownFile.File).second) {
    ByFoldedName_[Folded(note.MarkdownFile.FileNameWithoutExtension)].push_back(&note);
  }
}

const NoteList* LinkKeyMap::Find(const std::string& key) const {
  const auto found = Index_.find(key);
  return found == Index_.end() ? nullptr : &Entries_[found->second].Notes;
}

const NoteList& LinkKeyMap::NamedIgnoringCase(std::string_view name) const {
  const auto found = ByFoldedName_.find(Folded(name));
  return found == ByFoldedName_.end() ? kNoNotes : found->second;
}

LinkKeyMap GetKeyValuePairs(const NoteCollection& collection) {
  LinkKeyMap map(collection.Size());
  for (const auto& entry : collection) map.Add(entry.Key, entry.Note);
  for (const auto& entry : collection) {
    const std::string& name = entry.Note.MarkdownFile.FileNameWithoutExtension;
    map.Add(name, entry.Note);
    const std::string lower = Platform::SimpleLower(name);
    if (lower == name) continue;
    map.Add(lower, entry.Note);
    const std::string slug = FileNameSlug(name);
    // The slug may equal the lower-cased form just added; the note then stands twice under that
    // key, which Distinct undoes at lookup.
    if (slug != name) map.Add(slug, entry.Note);
  }
  // Titles go last, so in a shared list the notes bearing the key as a name precede those bearing
  // it as a title.
  for (const auto& entry : collection) map.Add(entry.Note.MarkdownFile.H1, entry.Note);
  return map;
}

NoteList Distinct(const NoteList& notes) {
  // Lists are short (a name rarely has more than a few notes); a set pays only for long ones.
  constexpr std::size_t kShortList = 16;
  if (notes.size() <= 1) return notes;
  if (notes.size() <= kShortList) {
    NoteList kept;
    for (const MarkdownFileAndLines* note : notes) {
      // Sameness is judged by File, not by pointer.
      const auto same = [&](const MarkdownFileAndLines* k) { return k->MarkdownFile.File == note->MarkdownFile.File; };
      if (std::none_of(kept.begin(), kept.end(), same)) kept.push_back(note);
    }
    return kept;
  }
  std::unordered_set<std::string_view> seen;
  return Filter(notes, [&](const MarkdownFileAndLines& n) { return seen.insert(n.MarkdownFile.File).second; });
}

NoteList GetMarkdownFileAndLines(std::string_view target, const NoteList& notes) {
  const std::string_view folder = FolderPart(target);
  if (folder.empty()) return {};
  return Distinct(Filter(notes, [&](const MarkdownFileAndLines& n) { return n.MarkdownFile.Directory == folder; }));
}

NoteList GetMarkdownFileAndLines(const LinkKeyMap& map) {
  NoteList all;
  for (const auto& entry : map.Entries()) all.insert(all.end(), entry.Notes.begin(), entry.Notes.end());
  return all;
}

TargetMatch FindTarget(const LinkKeyMap& map, const MarkdownFile& linking, std::string_view target) {
  const std::string key = FileNameWithoutExtension(target);
  const NoteList* keyed = map.Find(key);
  if (keyed == nullptr) keyed = map.Find(Platform::SimpleLower(key));
  if (keyed != nullptr && keyed->size() == 1) return {keyed->front(), 2};  // the common case, without a copy
  // A note whose title equals its file name is listed twice under one key; without Distinct it
  // would look ambiguous.
  const NoteList byKey = keyed == nullptr ? NoteList{} : Distinct(*keyed);
  if (byKey.size() == 1) return {byKey.front(), 2};
  const NoteList inFolder = GetMarkdownFileAndLines(target, byKey);
  if (inFolder.size() == 1) return {inFolder.front(), 3};
  // This can settle a tie between a name and a title: if one note is named "plan" and another only
  // titled "plan", two notes share the key but one bears the name.
  const NoteList& named = map.NamedIgnoringCase(key);
  if (named.size() == 1) return {named.front(), 4};
  const NoteList& slugNamed = map.NamedIgnoringCase(FileNameSlug(key));
  if (slugNamed.size() == 1) return {slugNamed.front(), 5};
  // Separates no candidate from several, and guarantees NarrowTiedNotes the non-empty list whose
  // front it reads.
  if (slugNamed.empty()) return {nullptr, 5};
  return NarrowTiedNotes(slugNamed, linking);
}

const MarkdownFileAndLines* GetMarkdownFile(const LinkKeyMap& map, const MarkdownFile& linking,
                                            std::string_view target) {
  return FindTarget(map, linking, target).Note;
}

MarkdownFileH1AndRelativePath GetRelativePath(const LinkKeyMap& map, const MarkdownFile& linking,
                                              std::string_view target) {
  const MarkdownFileAndLines* found = GetMarkdownFile(map, linking, target);
  if (found == nullptr) return {};
  return {&found->MarkdownFile, &found->Lines, found->MarkdownFile.H1,
          RelativeTo(found->MarkdownFile.File, linking.Directory)};
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
