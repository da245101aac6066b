// The outline of a note: its headings and its links, each resolved link followed, one tab
// deeper, by the outline of the note it links to.
#pragma once

#include <string>
#include <vector>

#include "notes/HelperMarkdownInput.hpp"
#include "notes/NoteCollection.hpp"
#include "platform/Logger.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

struct Outline {
  HelperMarkdown::MarkdownFile MarkdownFile;  // the outlined note
  std::vector<std::string> Lines;
};

// The outlines of the notes of `collection` (read with the force flag, so that linked notes
// have their lines) that lie directly in the start-at folder, or in a folder below it of the
// same name, in collection order; none without a start-at folder. A note's headings stand at
// its own depth (but for the heading that repeats its title), fenced code is left out, and a
// line with one local link is followed by the outline of the note it resolves to; a link that
// resolves to nothing is kept with "???" in front and logged ("Didn't find {line} in <{file}>").
// Below 15 levels a note's outline is cut off with the line "```Error```", and so is the whole
// outline once it holds 32767 lines.
std::vector<Outline> GetRecursiveLines(const Models::AppSettings& settings, const Input& input,
                                       Platform::Logger& logger, const NoteCollection& collection);

// Writes each outline into the destination folder under its note's file name (each line
// followed by CR LF), replacing a file of that name once the new one is complete; a later
// outline of the same name wins. Does nothing without a destination. Raises naming the file.
void Write(const Input& input, const std::vector<Outline>& outlines);

}  // namespace Vorlinde::Helpers::HelperMarkdown
