// Front matter rewritten so that every value is a JSON literal: strings in double quotes,
// lists of texts on one line, by a round trip through the program's JSON form.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "notes/NoteCollection.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

// Rewrites the simple front matter of each note of `collection` that has lines and front
// matter; front matter that cannot be converted is left as it is, and a note whose lines
// would not change is not written. Each written note gets its last-write time back. Returns
// the number written. Raises a plain error naming the note when its front matter makes no
// valid JSON (a bare number with a leading zero, a lone double quote, ...), and on the first
// note that cannot be written (those before stay written).
int ConvertFrontMatterToJsonFriendly(const NoteCollection& collection);

// The new front-matter lines for lines [0, frontMatterYamlEnd) of a note, or an empty list
// when they cannot be converted. A value that goes between double quotes is escaped, so it
// reads back as the same text. `source` names the note in errors of the JSON reader.
std::vector<std::string> Get(std::int32_t frontMatterYamlEnd, const std::vector<std::string>& lines,
                             const std::string& source = {});

// The new front-matter lines for JSON member lines ("\"name\": ", "value," pairs): read as
// one object and written in the program's JSON form, then turned back into front matter.
std::vector<std::string> Get(const std::vector<std::string>& memberLines, const std::string& source = {});

// Front-matter lines from the lines of an indented JSON object: one "name: value" line per
// member, an array of texts joined onto its member's line. Empty when an array cannot be
// joined.
std::vector<std::string> GetFrontMatterLines(const std::vector<std::string>& jsonLines);

// True for a text that reads as a date or a time: yyyy-M-d or yyyy/M/d, optionally followed
// by "T" or a blank and a time; or a time alone, H:mm with optional :ss and fraction, with an
// optional "Z" or +hh:mm / -hh:mm after it.
bool IsDateOrTime(std::string_view text);

}  // namespace Vorlinde::Helpers::HelperMarkdown
