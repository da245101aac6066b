// UTF-7 text, which a few old editors still write with a byte-order mark.
#pragma once

#include <string_view>

#include "platform/TextFile.hpp"

namespace Vorlinde::Platform {

// Decodes UTF-7 bytes to UTF-8; a leading byte-order mark is not part of the text. Valid is
// false when the bytes are not well-formed UTF-7 (the text then holds U+FFFD there);
// Encoding names the form of the text, UTF-8.
DecodedText DecodeUtf7(std::string_view bytes);

}  // namespace Vorlinde::Platform
