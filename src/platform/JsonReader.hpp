// Reading JSON text strictly: comments, trailing commas, ill-formed UTF-8 and anything after
// the document are errors. Objects keep their members in the order of the text; a name given
// twice keeps the place of its first occurrence and the value of its last; numbers keep the
// text they were written with.
#pragma once

#include <functional>
#include <istream>
#include <string>
#include <string_view>

#include "platform/JsonValue.hpp"

namespace Vorlinde::Platform {

// The document in `text`. Raises a plain error when the text is not valid JSON; its message
// starts with `source` (a file name, say) when one is given, and says where and what is wrong.
JsonValue ReadJson(std::string_view text, std::string_view source = {});

// Reads a document whose top level is an object from `input` and hands each of its members to
// `onMember` as soon as it is read, so only one member's value is held at a time. Raises as
// ReadJson does, and a plain error when the top level is not an object; what `onMember` raises
// passes through.
void ReadJsonObjectMembers(std::istream& input, std::string_view source,
                           const std::function<void(std::string name, JsonValue value)>& onMember);

}  // namespace Vorlinde::Platform
