// Replaying stored HTTP requests and keeping their responses.
#pragma once

#include <filesystem>

#include "platform/Logger.hpp"

namespace Vorlinde::Day::Helper20230906 {

// For each request file "*.post" of `folder` (top level, in listing order) that has at least
// two lines: POSTs the request it describes (line 1 the absolute base address, line 2 the path,
// then "#" comments, "{" body lines of which the last is sent as one JSON string, and
// "Name: value" headers, "User-Agent" setting the client's user agent) and saves the response
// body as "<file>.json". Raises naming the request file when its response file already exists
// (before anything is sent), its address is not absolute http or https, a header is refused or
// the exchange fails; raises the status code's name for a status outside 200 to 299, with
// nothing written. Responses saved before a failure stay.
void SaveJson(Platform::Logger& logger, const std::filesystem::path& folder);

}  // namespace Vorlinde::Day::Helper20230906
