// Front matter with a type and created and updated stamps, and a first heading, for every note.
#pragma once

#include <string>

#include "notes/NoteCollection.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

// The stamps a note gets from its file times, in universal time.
struct FrontMatterStamps {
  std::string TypeLine;       // type: "<DefaultNoteType>"
  std::string HeadingLine;    // # <FileNameWithoutExtension>
  std::string CreatedLine;    // created: "yyyy-MM-ddTHH:mm:ss.fffZ" of the earlier file time
  std::string UpdatedLine;    // updated: "..." of the last-write time
  std::string CreatedPrefix;  // created: "yyyy-MM-ddT
  std::string UpdatedPrefix;  // updated: "yyyy-MM-ddT
};
FrontMatterStamps GetStamps(const Models::AppSettings& settings, const MarkdownFile& note);

// Gives each note of `collection` that has lines front matter with a type line, a created
// and an updated stamp, and a first heading, keeping what is there: a stamp of the same day
// stays (quoted or not), so does a created stamp earlier than the file's times, and a note
// whose updated line holds "$" or the day of its last write is left alone. A note without
// front matter gets it at the top, and a heading only when its first line is none; its body is
// never changed. Each changed
// note is written in place and its last-write time set back. Returns the number written;
// raises on the first note that cannot be written (those before stay written).
int SetFrontMatterAndH1(const Models::AppSettings& settings, const NoteCollection& collection);

}  // namespace Vorlinde::Helpers::HelperMarkdown
