// The one JSON output form of the program, the same in every file it writes:
//
//   {
//     "name": "Caf\u00E9",
//     "tags": [
//       "a",
//       1
//     ],
//     "empty": [],
//     "none": {}
//   }
//
// Two-space indentation per level, CR LF between lines and no line break after the final
// bracket, ": " after each member name, one array element or member per line, "[]" and "{}"
// for empty arrays and objects on the line of their member. Strings and member names are
// escaped alike: backslash as \\, backspace, tab, line feed, form feed and carriage return as
// \b \t \n \f \r; every other control character, the delete character, every character outside
// ASCII and each of " & ' + < > ` as \u and four upper-case hex digits of its UTF-16 code unit
// (a character beyond the basic plane as its two surrogate escapes).
#pragma once

#include <string>
#include <string_view>

#include "platform/JsonValue.hpp"

namespace Vorlinde::Platform {

// The document in the form above.
std::string WriteJson(const JsonValue& value);
// Appends `value` to `out` as it stands inside a document at nesting depth `depth` (a member
// of the top-level object is at depth 1): its inner lines indented for that depth.
void AppendJson(std::string& out, const JsonValue& value, int depth);

// `utf8` escaped as above and put between double quotes. Ill-formed UTF-8 is escaped as U+FFFD.
std::string QuoteJsonString(std::string_view utf8);
// The same, appended to `out`.
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace Vorlinde::Platform
