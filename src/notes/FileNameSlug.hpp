// The canonical file name of a note.
#pragma once

#include <string>
#include <string_view>

namespace Vorlinde::Helpers::HelperMarkdown {

// `text` lower-cased character by character under the current culture (so it keeps its length:
// "İstanbul" gives "istanbul"), then every "%20" and every blank replaced by
// "-". Nothing else changes: "My Note" gives "my-note", "A%20B" gives "a-b", "x_y.z" stays.
std::string FileNameSlug(std::string_view text);

// The name after the last "/" of `path`, without its last extension ("Release 1.2" gives
// "Release 1", "a.b.md" gives "a.b", ".md" gives "").
std::string FileNameWithoutExtension(std::string_view path);
// The last extension of the name after the last "/", with its dot ("" when there is none).
std::string Extension(std::string_view path);

}  // namespace Vorlinde::Helpers::HelperMarkdown
