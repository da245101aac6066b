// HTTP requests as the tasks send them: http and https only (redirects included), TLS
// verification on, at most five redirects and none from https to http, a connect and a total
// time-out, no cookies. Nothing of a request or response is logged.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vorlinde::Platform {

struct HttpRequest {
  // An absolute http or https address.
  std::string BaseAddress;
  // Resolved against BaseAddress (or absolute itself); empty for the base address itself.
  std::string Path;
  // Sent in this order; each must pass CheckRequestHeader.
  std::vector<std::pair<std::string, std::string>> Headers;
  // Empty: no User-Agent header unless Headers has one.
  std::string UserAgent;
  // Sent with ContentType; none sends an empty body.
  std::optional<std::string> Body;
  std::string ContentType;
};

// Raises a plain error naming the header (never its value) when the client refuses it: a name
// that is not a token, a value holding a line break or a NUL, or a header the client sets
// itself from the body (Content-*, Transfer-Encoding).
void CheckRequestHeader(std::string_view name, std::string_view value);

// Sends `request` as a POST and returns the final status code. For a status of 200 to 299 the
// response body is saved as `responseFile`, which must not exist (written under a temporary
// name beside it and moved into place, never replacing a file); for any other status nothing
// is written. Raises a plain error for an address that is not absolute http or https or a
// refused header, and an input-output error when the exchange fails or `responseFile` exists.
long PostAndSave(const HttpRequest& request, const std::filesystem::path& responseFile);

// The name of an HTTP status code ("OK", "NotFound", "InternalServerError"), or its number as
// text when it has none.
std::string HttpStatusName(long status);

}  // namespace Vorlinde::Platform
