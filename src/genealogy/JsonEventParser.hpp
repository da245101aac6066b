// A strict JSON parser that hands its events to a SAX handler, reading the text in large chunks
// so that a document far larger than memory can be walked. It accepts exactly what the strict
// parse of the JSON library accepts: no comments, no trailing commas, nothing but whitespace
// after the value, well-formed UTF-8 and escapes (paired surrogates) in strings, and an optional
// UTF-8 byte-order mark at the start.
#pragma once

#include <cstddef>
#include <istream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Vorlinde::Models {

struct JsonEventResult {
  enum class Outcome { Parsed, Stopped, Invalid };
  Outcome Result = Outcome::Parsed;
  std::size_t Byte = 0;  // where the text stopped being valid JSON
  std::string Why;       // what was wrong there
};

// Parses `input` to its end and hands each value to `handler` as the library's SAX parse
// would (a number that is no whole 64-bit number comes as a float). Stopped when a handler
// call returned false, Invalid (with the byte and the reason) when the text is no JSON; raises
// an input-output error when the stream fails.
JsonEventResult ParseJsonEvents(std::istream& input, nlohmann::json_sax<nlohmann::json>& handler);
JsonEventResult ParseJsonEvents(std::string_view text, nlohmann::json_sax<nlohmann::json>& handler);

}  // namespace Vorlinde::Models
