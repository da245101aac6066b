// The passes of note repair that work on the links between notes and on their file names.
// Each takes the collection as read before it, rewrites a note whole (every line followed by
// CR LF) only when one of its lines changed, leaves notes without lines alone, and returns the
// number of notes it wrote. None restores the last-write time of what it wrote. A failed read,
// write or move raises at once; the notes written before it stay written.
#pragma once

#include "notes/LinkLookup.hpp"
#include "notes/NoteCollection.hpp"
#include "platform/Logger.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

// Strikes out a note's links to itself: "[[a]]", "[[a|a]]" and "[a](a.md)" in "a.md" all
// become "~~a.md~~"; a line whose Markdown self-link was struck is logged as
// "circular reference for <a.md>".
int CircularReference(Platform::Logger& logger, const NoteCollection& collection);

// Expands the board shorthands of wiki links: "[[K-A/" to "[[.kanbn/Archive/" and "[[K-T/" to
// "[[.kanbn/Tasks/".
int FindReplace(const NoteCollection& collection);

// Turns the one wiki link of a line ("[[target]]" or "[[target|alias]]") into a Markdown link
// whose text is the target's title, without link syntax (LinkText), and whose path leads from
// the note's folder to the target. A target that resolves to no note is logged ("Didn't find
// {line} in <{file}>") and kept; so is, silently, one that names a file below the notes root
// that is no note (a picture, a document).
int ConvertToRelativePath(Platform::Logger& logger, const NoteCollection& collection);
// The same with the link keys of `collection` made already (GetKeyValuePairs of it).
int ConvertToRelativePath(Platform::Logger& logger, const NoteCollection& collection, const LinkKeyMap& map);

// Renames keep links: whenever a form below moves a note, every Markdown link and reference
// definition in the collection that names the note's old path is rewritten to its new name in
// the same run. A move is not made when a note linking it cannot be rewritten (one outside the
// start-at folder, one that is not valid text: "<{file}> keeps its name: <{linking}> links it
// and is not rewritten here" is logged as a warning), nor onto a name another file has or is to
// get. All moves of a pass are made before any note is written; a move that fails stops the
// moves, the links of those made are still rewritten, and then its error is raised.

// The link form: rewrites the one local Markdown link of a line as "[title](path)" of the note
// it resolves to (the title without link syntax), keeping its "#fragment", and renames that
// note to its file-name slug when the link names it (up to letter case) with capitals, blanks
// or "%20". Only that note is ever moved, within its folder; when the move is not made, the
// line is left as it is. A link that names another existing file (an image beside a note of
// the same stem) is left alone. A note's first heading, and the lines of the board's
// "index.md" in a ".kanbn" folder, keep their form and only follow moves. Unresolved links are logged ("Didn't find
// {line} in
// <{file}>"), and so are links whose file is missing when a rename is due ("Didn't find
// <{file}>"). When no note was written, returns the rename form's count.
int ConvertFileToSlugName(const Models::AppSettings& settings, Platform::Logger& logger,
                          const NoteCollection& collection);
// The same with the link keys of `collection` made already (GetKeyValuePairs of it).
int ConvertFileToSlugName(const Models::AppSettings& settings, Platform::Logger& logger,
                          const NoteCollection& collection, const LinkKeyMap& map);

// The rename form: moves each note with lines whose file name differs from its slug to the
// slug name in its folder. Returns the number renamed. Raises an input-output error naming
// the slug path, before any move, when a file already bears it or another note is to.
int ConvertFileToSlugName(Platform::Logger& logger, const NoteCollection& collection);

}  // namespace Vorlinde::Helpers::HelperMarkdown
