// Reading JSON text strictly: comments, trailing commas, ill-formed UTF-8 and anything after
// the document are errors. Objects keep their members in the order of the text; a name given
// twice keeps the place of its first occurrence and the value of its last; numbers keep the
// text they were written with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/JsonValue.hpp"

namespace Vorlinde::Platform {

// The one nesting limit of every JSON reader of the program: deeper documents are refused.
inline constexpr std::size_t kJsonMaxDepth = 512;

// Settings files may carry comments; every other file of the program is strict.
enum class JsonSyntax { Strict, AllowComments };

// The document in `text`. Raises a plain error when the text is not valid JSON, nests deeper
// than kJsonMaxDepth or holds a number beyond a double; its message starts with `source` (a
// file name, say) when one is given, and says where and what is wrong.
JsonValue ReadJson(std::string_view text, std::string_view source = {}, JsonSyntax syntax = JsonSyntax::Strict);

// The library's message of a parse error without its own id ("[json.exception.parse_error.101] "),
// which tells the user nothing.
std::string JsonLibraryMessage(std::string_view what);

}  // namespace Vorlinde::Platform
