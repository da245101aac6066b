// The note that one row of a CSV or TSV import file becomes, and the names it is filed under.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Regex.hpp"

namespace Vorlinde::Helpers::HelperCreateNoteFiles {

// Every character other than a to z, 0 to 9 and "-".
const Platform::Regex& AlphaNumOnly();

// `text` lower-cased under the current culture, each character that AlphaNumOnly matches made
// "-" (one per UTF-16 unit), then each "--" made "-" once, left to right: "Buy Milk & Eggs"
// gives "buy-milk--eggs", "Réunion" gives "r-union". Holds only a to z, 0 to 9 and "-", so it
// can never name a folder other than a plain one below where it is used.
std::string ImportSlug(std::string_view text);

// "tags:" and a line "- '<item before its first ':'>'" for each non-empty item of the cell split
// at ";", joined with CR LF; nothing for an empty cell.
std::optional<std::string> GetTags(std::string_view tags);

// For each non-empty item of the cell split at ";": "- [[<type>/<slug>]]" for a bare name,
// "- [<type>/<slug>](<target>)" for "name:target", no line for more parts; joined with CR LF,
// and empty when no item gave a line. Nothing for an empty cell.
std::optional<std::string> GetLinks(std::string_view typeSlug, std::string_view links);

// "<header>: '<value>'" for each position from `first` on that both the row and the header have,
// both trimmed, joined with CR LF; nothing when there is no such position.
std::optional<std::string> GetAttributes(const std::vector<std::string_view>& cells,
                                         const std::vector<std::string_view>& header, std::size_t first = 6);

// The whole note for a row of at least six cells (type, title, description, tags, links, body,
// then the attributes named by the header), stamped with the local time that `ticks` counts.
// Lines joined with CR LF, ending with CR LF. Values in the front matter are escaped so that
// they read back as they were.
std::string GetImportedNote(const std::vector<std::string_view>& cells, const std::vector<std::string_view>& header,
                            std::int64_t ticks);

}  // namespace Vorlinde::Helpers::HelperCreateNoteFiles
