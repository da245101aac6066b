// Reading one note: its encoding, its lines and where its parts stand, its type and title.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "notes/LineNumber.hpp"
#include "platform/TextFile.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

// The encoding a note's byte-order mark names, or none for a note without one (read as
// UTF-8). UTF-7 is named only by its whole four-byte mark ("+/v" and one of "8", "9", "+",
// "/"), so a UTF-8 note that merely starts with "+/v" stays UTF-8. Raises when the file
// cannot be read.
enum class NoteEncoding { Utf7, Utf8, Utf32LittleEndian, Utf16LittleEndian, Utf16BigEndian, Utf32BigEndian };
std::optional<NoteEncoding> GetEncoding(const std::filesystem::path& file);

struct NoteLines {
  std::vector<std::string> Lines;  // split at CR LF, LF or CR; no mark, no empty last line
  Models::LineNumber LineNumber;
  // False when the bytes are not well-formed in their encoding: such a note must never be
  // rewritten, its lines hold U+FFFD where the bytes were ill-formed.
  bool Valid = true;
};

// The note's lines in the encoding its mark names and the positions of its front matter end,
// its type, status, created and updated lines and its first level-1 heading. Line 0 is never
// examined; every test is an ordinal prefix test. Raises when the file cannot be read.
NoteLines GetStatusAndFrontMatterYamlEndLineNumbers(const std::filesystem::path& file);

// The positions found in `lines`, by the rules of the reader above.
Models::LineNumber GetLineNumber(const std::vector<std::string>& lines);

// The note's type (its type line's value without blanks and enclosing double quotes, else
// `DefaultNoteType`) and title (its first heading after "# ", untrimmed, else `defaultTitle`).
std::pair<std::string, std::string> GetTypeAndH1(const Models::AppSettings& settings, const std::string& defaultTitle,
                                                 const std::vector<std::string>& lines,
                                                 const Models::LineNumber& lineNumber);

// `value` without white space at both ends and then, when what remains begins or ends with a
// double quote, without the double quotes at both ends: how a front-matter value is read. A view
// into `value`.
std::string_view TrimQuotedValue(std::string_view value);

// True for a line of the note that holds the value of `prefix` ("type: ", "created: ", ...):
// it starts with the prefix and has at least one character after it.
bool IsValueLine(std::string_view line, std::string_view prefix);

}  // namespace Vorlinde::Helpers::HelperMarkdown
