// Where a note's front matter stands, and rewriting a note without counting as an edit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notes/LineNumber.hpp"
#include "notes/NoteCollection.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

// The index of the line that closes the note's front matter, or none when it has none. Front
// matter opens with a "---" line at the very top and closes at the next line starting with
// "---", which must stand at or above the reader's FrontMatterYamlEnd: a "---" rule in the body
// of a note never makes its text front matter.
std::optional<std::size_t> FrontMatterClosingLine(const std::vector<std::string>& lines,
                                                  const Models::LineNumber& lineNumber);

// The index of the last line in [first, last) that holds a value of `prefix` ("type: "), or none.
std::optional<std::size_t> LastValueLine(const std::vector<std::string>& lines, std::size_t first, std::size_t last,
                                         std::string_view prefix);

// Writes `lines` into the note's file in place (each followed by CR LF; the file keeps its
// creation time) and sets its last-write time back to the note's LastWriteDateTime. Raises
// naming the file when either fails.
void RewriteKeepingLastWrite(const MarkdownFile& note, const std::vector<std::string>& lines);

}  // namespace Vorlinde::Helpers::HelperMarkdown
