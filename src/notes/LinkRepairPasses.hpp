// The passes of note repair that work on the links between notes and on their file names.
// Each takes the collection as read before it, rewrites a note whole (every line followed by
// CR LF) only when one of its lines changed, leaves notes without lines alone, and returns the
// number of notes it wrote. None restores the last-write time of what it wrote. A failed read,
// write or move raises at once; the notes written before it stay written.
#pragma once

#include "host/AppSettings.hpp"
#include "notes/NoteCollection.hpp"
#include "platform/Logger.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

// Strikes out a note's links to itself: "[[a]]", "[[a|a]]" and "[a](a.md)" in "a.md" all
// become "~~a.md~~"; a line whose Markdown self-link was struck is logged as
// "circular reference for <a.md>".
int CircularReference(Platform::Logger& logger, const NoteCollection& collection);

// Expands the board shorthands of wiki links: "[[K-A/" to "[[.kanbn/Archive/" and "[[K-T/" to
// "[[.kanbn/Tasks/".
int FindReplace(const NoteCollection& collection);

// Turns the one wiki link of a line ("[[target]]" or "[[target|alias]]") into a Markdown link
// whose text is the target's title and whose path leads from the note's folder to the target.
// A target that resolves to no note is logged ("Didn't find {line} in <{file}>") and kept.
int ConvertToRelativePath(Platform::Logger& logger, const NoteCollection& collection);

// The link form: rewrites the one local Markdown link of a line as "[title](path)" of the note
// it resolves to, keeping its "#fragment", and renames that note to its file-name slug when
// the link names it (up to letter case) with capitals, blanks or "%20". Only that note is ever
// moved, within its folder, and never onto an existing file: when the slug name is taken, the
// line is left as it is. A link that names another existing file (an image beside a note of
// the same stem) is left alone. A note renamed by its own link is written under its new name.
// Lines of the board's "index.md" in a ".kanbn" folder are kept. Unresolved links are logged
// ("Didn't find {line} in <{file}>"), and so are links whose file is missing when a rename is
// due ("Didn't find <{file}>"). When no note was written, returns the rename form's count.
int ConvertFileToSlugName(const Models::AppSettings& settings, Platform::Logger& logger,
                          const NoteCollection& collection);

// The rename form: moves each note with lines whose file name differs from its slug to the
// slug name in its folder. Returns the number renamed. Raises an input-output error naming
// the slug path when a file already bears it (the notes renamed before stay renamed).
int ConvertFileToSlugName(const NoteCollection& collection);

}  // namespace Vorlinde::Helpers::HelperMarkdown
