// The JSON form of the person records: members in record order under their own names, absent
// texts, lists and records left out, values without a value as null, dates as "yyyy-MM-dd".
// PersonJsonReader reads it back.
#pragma once

#include <optional>
#include <string>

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

}  // namespace Vorlinde::Models
