// The JSON form of the person records: members in record order under their own names, absent
// texts, lists and records left out, values without a value as null, dates as "yyyy-MM-dd".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "genealogy/Person.hpp"
#include "platform/JsonValue.hpp"

namespace Vorlinde::Models {

Platform::JsonValue ToJson(const Name& name);
Platform::JsonValue ToJson(const Birth& birth);
Platform::JsonValue ToJson(const Change& change);
Platform::JsonValue ToJson(const Death& death);
Platform::JsonValue ToJson(const Person& person);

// Appends `person` in the same form as ToJson gives it, as a value at nesting depth `depth` of an
// enclosing document, without building the value first (people.json holds every person).
void AppendPersonJson(std::string& out, const Person& person, int depth);

// A record's text form: its JSON form as a document of its own.
template <typename Record>
std::string ToText(const Record& record);
template <typename Record>
std::string ToText(const std::optional<Record>& record);

// The record that a JSON value holds: nothing for null. Members may come in any order; a name
// that is none of the record's members (case counts) is skipped with its value; a missing
// member takes its empty value (0 for Id). Raises a plain error naming `where` and the member
// when the value is neither an object nor null or a member's value does not fit its kind.
std::optional<Name> NameFromJson(const Platform::JsonValue& value, std::string_view where = "Name");
std::optional<Birth> BirthFromJson(const Platform::JsonValue& value, std::string_view where = "Birth");
std::optional<Change> ChangeFromJson(const Platform::JsonValue& value, std::string_view where = "Change");
std::optional<Death> DeathFromJson(const Platform::JsonValue& value, std::string_view where = "Death");
std::optional<Person> PersonFromJson(const Platform::JsonValue& value, std::string_view where = "Person");

// The same from JSON text; also raises when the text is not valid JSON.
std::optional<Person> ReadPerson(std::string_view json);

}  // namespace Vorlinde::Models
