// The Markdown notes below a root, each read once, keyed by its path relative to the root.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "notes/HelperMarkdownInput.hpp"
#include "notes/LineNumber.hpp"
#include "platform/LocalTime.hpp"
#include "platform/Logger.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

struct MarkdownFile {
  Platform::Timestamp CreationDateTime;
  std::string Directory;                 // the folder part of File
  std::string Extension;                 // with its dot, as the name spells it (".md", ".MD")
  std::string File;                      // the full path, as listed
  std::string FileName;                  // with extension
  std::string FileNameWithoutExtension;  // without the last extension
  std::string H1;                        // the first heading's text, else the slug of the name
  Platform::Timestamp LastWriteDateTime;
  Models::LineNumber LineNumber;
  std::string Type;  // the type line's value, else DefaultNoteType

  friend bool operator==(const MarkdownFile&, const MarkdownFile&) = default;
};

struct MarkdownFileAndLines {
  HelperMarkdown::MarkdownFile MarkdownFile;
  // The note's lines; empty for a note that no pass may rewrite: one outside StartAt in a
  // collection read without force, or one whose bytes are not valid text in its encoding.
  std::vector<std::string> Lines;
  // False for a note whose bytes are not valid text in its encoding: it stays as it is.
  bool ValidText = true;
};

// A read-only map from a note's path relative to the root ("Sub/Note.md") to the note, in
// the order of the list it was built from. Keys compare ordinally.
class NoteCollection {
 public:
  struct Entry {
    std::string Key;
    MarkdownFileAndLines Note;
  };

  // Adds a note under `key`. Raises a duplicate-key error when the key is taken.
  void Add(std::string key, MarkdownFileAndLines note);

  const std::vector<Entry>& Entries() const { return Entries_; }
  std::vector<Entry>::const_iterator begin() const { return Entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return Entries_.end(); }
  std::size_t Size() const { return Entries_.size(); }
  // The note under that exact key, or nullptr.
  const MarkdownFileAndLines* Find(std::string_view key) const;

 private:
  std::vector<Entry> Entries_;
  std::unordered_map<std::string, std::size_t> Index_;
};

// The full paths of the regular files named "*.md" (any case) at and below `folder`, breadth
// first and in name order, without those whose path contains an entry of
// `ExcludeDirectoryNames` anywhere (ordinal; an empty entry excludes every note). Symbolic
// links are neither followed nor listed. Raises when a folder cannot be listed.
std::vector<std::filesystem::path> GetFiles(const Models::AppSettings& settings, const std::filesystem::path& folder);

// The collection of `files`, which lie below `input.Source`. A completely empty note is first
// given a five-line skeleton (front matter with the default type, an empty line, a heading of
// its name's slug), written in place. A note keeps its lines when `force` is set, when there
// is no StartAt, or when its path starts with StartAt (a plain text prefix); others, and notes
// that are not valid text, get none. Raises when a note cannot be read or the skeleton
// written, and a duplicate-key error for a path listed twice.
NoteCollection GetRelativeToCollection(const Models::AppSettings& settings, const Input& input,
                                       const std::vector<std::filesystem::path>& files, bool force);
// The same over GetFiles of `input.Source`.
NoteCollection GetRelativeToCollection(const Models::AppSettings& settings, const Input& input, bool force);

// Logs "<{file}> is not valid text and stays as it is" as a warning for each note of
// `collection` that is not valid text, in collection order.
void WarnOfNotesThatAreNoText(Platform::Logger& logger, const NoteCollection& collection);

}  // namespace Vorlinde::Helpers::HelperMarkdown
