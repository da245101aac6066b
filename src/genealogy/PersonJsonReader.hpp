// Reading persons from their JSON form while the parser walks the text, so no value tree is
// built: members may come in any order; a name that is none of the record's members (case
// counts) is skipped with its whole value; a missing member takes its empty value (0 for Id).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string_view>

#include "genealogy/Person.hpp"

namespace Vorlinde::Models {

// The person that `json` holds, nothing for null. Raises a plain error when the text is not
// valid JSON (comments and trailing commas included), when it is neither an object nor null,
// or when a member's value does not fit its kind (an Id that is no whole 64-bit number, a Sex
// that is not one character, a date that is not "yyyy-MM-dd", ...).
std::optional<Person> ReadPerson(std::string_view json);

// Reads a map of persons keyed by their id in decimal, as "people.json" holds them, handing
// each to `onPerson` as soon as it is read; with an empty `onPerson` the persons are only
// checked, not built. Raises as ReadPerson, naming `source`, and when a member name is no
// decimal 64-bit number or the document is not an object.
void ReadPeople(std::istream& input, std::string_view source,
                const std::function<void(std::int64_t id, std::optional<Person> person)>& onPerson);

// Checks the map of persons in `file` as ReadPeople with an empty `onPerson` does, accepting and
// refusing the same texts and raising the same error, naming `source`; gives false, without
// raising, when the document is null (no map at all). A file in the layout that people.json is
// written in, each person's member name on a line of its own two spaces deep, is read in pieces
// of about `pieceBytes` that the machine's cores check at once, so only a few pieces are in
// memory; a text in any other layout, and a text with any fault, is read by ReadPeople alone.
// Raises an input-output error when the file cannot be opened.
bool CheckPeopleFile(const std::filesystem::path& file, std::string_view source, std::size_t pieceBytes = 256 << 10);

}  // namespace Vorlinde::Models
