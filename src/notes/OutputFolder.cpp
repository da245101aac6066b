/*
 * Guards the notes against being overwritten by the program's own output, in two ways. One check
 * compares the destination folder with the folders the notes come from; the other compares a
 * single file with a set of note paths, gathered once from the collection.
 */
#include "notes/OutputFolder.hpp"

#include <algorithm>

#include "platform/Error.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

namespace fs = std::filesystem;

// A folder given through a symbolic link is still the folder it points to.
fs::path Resolved(const fs::path& folder) {
  std::error_code error;
  // The weak form accepts a destination that does not exist yet: it resolves the part that exists
  // and normalizes the rest.
  fs::path resolved = fs::weakly_canonical(folder, error);
  return error ? folder.lexically_normal() : resolved;
}

bool IsAtOrBelow(const fs::path& path, const fs::path& folder) {
  // Whole path components are compared, not characters: "/notes/out" lies below "/notes", but
  // "/notes-old" does not.
  return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

}  // namespace

void RefuseDestinationAmongNotes(const Input& input) {
  if (!input.Destination) return;
  const fs::path destination = Resolved(*input.Destination);
  for (const auto& folder : {std::optional<fs::path>(input.Source), input.StartAt}) {
    if (!folder || !IsAtOrBelow(destination, Resolved(*folder))) continue;
    throw Platform::Error(Platform::ErrorKind::NotSupported,
                          "The -d path <" + input.Destination->string() + "> must lie outside <" + folder->string() +
                              ">: what is written there would land among the notes!");
  }
}

std::unordered_set<std::string> NotePaths(const NoteCollection& collection) {
  std::unordered_set<std::string> paths;
  paths.reserve(collection.Size());
  for (const auto& entry : collection) paths.insert(entry.Note.MarkdownFile.File);
  return paths;
}

void RefuseWritingOntoNote(const std::unordered_set<std::string>& notes, const fs::path& file) {
  // The match is by text. "." and ".." are folded in the file's path, but symbolic links are not
  // resolved here.
  if (notes.contains(file.lexically_normal().native())) {
    throw Platform::Error(Platform::ErrorKind::NotSupported,
                          "<" + file.string() + "> is one of the notes being read; it is not overwritten!");
  }
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
