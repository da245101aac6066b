// Keeping what the note tasks write (outlines, the site copy) away from the notes they read.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_set>

#include "notes/HelperMarkdownInput.hpp"
#include "notes/NoteCollection.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

// Raises a not-supported error naming both folders when the input's destination is the notes
// root or the start-at folder, or lies inside one of them (symbolic links resolved): files
// written there would land on, or among, the notes. Does nothing without a destination.
void RefuseDestinationAmongNotes(const Input& input);

// The full paths of the notes of `collection`, to check written files against.
std::unordered_set<std::string> NotePaths(const NoteCollection& collection);

// Raises a not-supported error naming `file` when it is one of `notes`.
void RefuseWritingOntoNote(const std::unordered_set<std::string>& notes, const std::filesystem::path& file);

}  // namespace Vorlinde::Helpers::HelperMarkdown
