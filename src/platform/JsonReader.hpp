// Reading JSON text strictly: comments, trailing commas, ill-formed UTF-8 and anything after
// the document are errors. Objects keep their members in the order of the text; a name given
// twice keeps the place of its first occurrence and the value of its last; numbers keep the
// text they were written with.
#pragma once

#include <string_view>

#include "platform/JsonValue.hpp"

namespace Vorlinde::Platform {

// The document in `text`. Raises a plain error when the text is not valid JSON; its message
// starts with `source` (a file name, say) when one is given, and says where and what is wrong.
JsonValue ReadJson(std::string_view text, std::string_view source = {});

}  // namespace Vorlinde::Platform
