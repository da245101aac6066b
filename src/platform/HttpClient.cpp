#include "platform/HttpClient.hpp"

#include <curl/curl.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/SystemCall.hpp"
#include "platform/TemporaryFile.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Platform {

namespace {

namespace fs = std::filesystem;

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kTotalTimeoutSeconds = 100;
constexpr long kMaxRedirects = 5;

void InitializeOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

std::string UrlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return "";
  std::string copy(text);
  curl_free(text);
  return copy;
}

bool IsHttpScheme(CURLU* url) {
  const std::string scheme = UrlPart(url, CURLUPART_SCHEME);
  return scheme == "http" || scheme == "https";
}

// The address to send to: the path resolved against the base address, as a browser resolves a link.
Url ResolveAddress(const HttpRequest& request) {
  Url url(curl_url());
  if (!url) throw Error(ErrorKind::InputOutput, "Could not set up an HTTP request.");
  if (curl_url_set(url.get(), CURLUPART_URL, request.BaseAddress.c_str(), 0) != CURLUE_OK || !IsHttpScheme(url.get())) {
    throw Error("The base address '" + request.BaseAddress + "' is not an absolute http or https address.");
  }
  if (!request.Path.empty() &&
      (curl_url_set(url.get(), CURLUPART_URL, request.Path.c_str(), 0) != CURLUE_OK || !IsHttpScheme(url.get()))) {
    throw Error("The request path '" + request.Path + "' does not give an http or https address.");
  }
  return url;
}

// For messages: the address without query and fragment, which may carry secrets.
std::string Shown(CURLU* url) {
  const std::string port = UrlPart(url, CURLUPART_PORT);
  return UrlPart(url, CURLUPART_SCHEME) + "://" + UrlPart(url, CURLUPART_HOST) + (port.empty() ? "" : ":" + port) +
         UrlPart(url, CURLUPART_PATH);
}

bool IsTokenCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// The body as it arrives, beside its final name; a failed write is kept to be reported once the
// transfer has stopped.
class ResponseFile {
 public:
  explicit ResponseFile(const fs::path& target) : File_(target) {}

  // Appends; false once a write has failed.
  bool Write(const char* data, std::size_t size) {
    while (size > 0 && Failure_ == 0) {
      const ssize_t put = SystemCall::Write(File_.Fd().Get(), data, size);
      if (put < 0) Failure_ = errno;
      if (put > 0) data += put, size -= static_cast<std::size_t>(put);
    }
    return Failure_ == 0;
  }
  // Moves the complete body to `target`, which must not exist.
  void KeepAs(const fs::path& target) {
    if (Failure_ != 0) ThrowSystemError(Failure_, "Could not write", target);
    File_.MoveInto(target);
  }
  int Failure() const { return Failure_; }

 private:
  TemporaryFile File_;
  int Failure_ = 0;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* file) {
  return static_cast<ResponseFile*>(file)->Write(data, size * count) ? size * count : 0;
}

curl_slist* Append(curl_slist* list, const std::string& line) {
  curl_slist* appended = curl_slist_append(list, line.c_str());
  if (appended == nullptr) {
    curl_slist_free_all(list);
    throw Error(ErrorKind::InputOutput, "Could not set up an HTTP request.");
  }
  return appended;
}

}  // namespace

void CheckRequestHeader(std::string_view name, std::string_view value) {
  bool token = !name.empty();
  for (char c : name) token = token && IsTokenCharacter(c);
  if (!token) throw Error("The header name '" + std::string(name) + "' is not a valid header name.");
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
    throw Error("The value of the header '" + std::string(name) + "' holds a line break or a NUL.");
  }
  const std::string lower = ToLower(name);
  if (lower.starts_with("content-") || lower == "transfer-encoding") {
    throw Error("The header '" + std::string(name) + "' describes the body and cannot be set on the request.");
  }
}

long PostAndSave(const HttpRequest& request, const fs::path& responseFile) {
  InitializeOnce();
  for (const auto& [name, value] : request.Headers) CheckRequestHeader(name, value);
  const Url url = ResolveAddress(request);
  const bool secure = UrlPart(url.get(), CURLUPART_SCHEME) == "https";
  if (EntryExists(responseFile)) {
    throw Error(ErrorKind::InputOutput, "The target '" + responseFile.string() + "' already exists.");
  }

  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) throw Error(ErrorKind::InputOutput, "Could not set up an HTTP request.");
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.Headers) headers = Append(headers, name + ": " + value);
  // Without a body no content type is sent, not the form type the client would pick itself.
  headers = Append(headers, "Content-Type:" + (request.Body ? " " + request.ContentType : std::string()));
  // A large body would otherwise wait for a "100 Continue" many servers never send.
  headers = Append(headers, "Expect:");
  const std::unique_ptr<curl_slist, ListDeleter> headerList(headers);

  ResponseFile body(responseFile);
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_CURLU, url.get());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_POST, 1L);
  const std::string& content = request.Body ? *request.Body : std::string();
  curl_easy_setopt(e, CURLOPT_POSTFIELDS, content.c_str());
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(content.size()));
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headerList.get());
  if (!request.UserAgent.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, request.UserAgent.c_str());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);

  const CURLcode result = curl_easy_perform(e);
  if (result != CURLE_OK) {
    if (body.Failure() != 0) ThrowSystemError(body.Failure(), "Could not write", responseFile);
    throw Error(ErrorKind::InputOutput,
                "The request to '" + Shown(url.get()) + "' failed: " + curl_easy_strerror(result) + ".");
  }
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 200 && status <= 299) body.KeepAs(responseFile);
  return status;
}

std::string HttpStatusName(long status) {
  static const std::map<long, const char*> names = {
      {100, "Continue"},
      {101, "SwitchingProtocols"},
      {102, "Processing"},
      {103, "EarlyHints"},
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {203, "NonAuthoritativeInformation"},
      {204, "NoContent"},
      {205, "ResetContent"},
      {206, "PartialContent"},
      {207, "MultiStatus"},
      {208, "AlreadyReported"},
      {226, "IMUsed"},
      {300, "MultipleChoices"},
      {301, "MovedPermanently"},
      {302, "Found"},
      {303, "SeeOther"},
      {304, "NotModified"},
      {305, "UseProxy"},
      {306, "Unused"},
      {307, "TemporaryRedirect"},
      {308, "PermanentRedirect"},
      {400, "BadRequest"},
      {401, "Unauthorized"},
      {402, "PaymentRequired"},
      {403, "Forbidden"},
      {404, "NotFound"},
      {405, "MethodNotAllowed"},
      {406, "NotAcceptable"},
      {407, "ProxyAuthenticationRequired"},
      {408, "RequestTimeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "LengthRequired"},
      {412, "PreconditionFailed"},
      {413, "RequestEntityTooLarge"},
      {414, "RequestUriTooLong"},
      {415, "UnsupportedMediaType"},
      {416, "RequestedRangeNotSatisfiable"},
      {417, "ExpectationFailed"},
      {421, "MisdirectedRequest"},
      {422, "UnprocessableEntity"},
      {423, "Locked"},
      {424, "FailedDependency"},
      {426, "UpgradeRequired"},
      {428, "PreconditionRequired"},
      {429, "TooManyRequests"},
      {431, "RequestHeaderFieldsTooLarge"},
      {451, "UnavailableForLegalReasons"},
      {500, "InternalServerError"},
      {501, "NotImplemented"},
      {502, "BadGateway"},
      {503, "ServiceUnavailable"},
      {504, "GatewayTimeout"},
      {505, "HttpVersionNotSupported"},
      {506, "VariantAlsoNegotiates"},
      {507, "InsufficientStorage"},
      {508, "LoopDetected"},
      {510, "NotExtended"},
      {511, "NetworkAuthenticationRequired"},
  };
  const auto found = names.find(status);
  return found != names.end() ? found->second : std::to_string(status);
}

}  // namespace Vorlinde::Platform
