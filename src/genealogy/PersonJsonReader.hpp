// Reading persons from their JSON form while the parser walks the text, so no value tree is
// built: members may come in any order; a name that is none of the record's members (case
// counts) is skipped with its whole value; a missing member takes its empty value (0 for Id).
#pragma once

#include <cstdint>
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

}  // namespace Vorlinde::Models
