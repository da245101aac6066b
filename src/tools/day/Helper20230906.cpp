#include "tools/day/Helper20230906.hpp"

#include <string>
#include <vector>

#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/HttpClient.hpp"
#include "platform/JsonWriter.hpp"
#include "platform/OrdinalText.hpp"
#include "platform/TextFile.hpp"

namespace Vorlinde::Day::Helper20230906 {

namespace {

namespace fs = std::filesystem;

Platform::HttpRequest ReadRequest(const std::vector<std::string>& lines) {
  Platform::HttpRequest request;
  request.BaseAddress = lines[0];
  request.Path = lines[1];
  std::optional<std::string> bodyLine;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line.starts_with("#")) continue;
    if (line.starts_with("{")) {
      bodyLine = line;
      continue;
    }
    const std::vector<std::string_view> pieces = Platform::Split(line, ": ");
    if (pieces.size() < 2) continue;
    if (pieces[0] == "User-Agent") {
      request.UserAgent = std::string(pieces[1]);
    } else {
      request.Headers.emplace_back(std::string(pieces[0]), std::string(pieces[1]));
    }
  }
  if (bodyLine) {
    // Sent as a JSON string that holds the line, not as the object the line may spell.
    request.Body = Platform::QuoteJsonString(*bodyLine);
    request.ContentType = "application/json; charset=utf-8";
  }
  return request;
}

void Send(const fs::path& postFile, const Platform::HttpRequest& request) {
  fs::path responseFile = postFile;
  responseFile += ".json";
  long status = 0;
  try {
    status = Platform::PostAndSave(request, responseFile);
  } catch (const Platform::Error& error) {
    throw Platform::Error(error.Kind(), "<" + postFile.string() + "> " + error.Message());
  }
  if (status < 200 || status > 299) throw Platform::Error(Platform::HttpStatusName(status));
}

}  // namespace

void SaveJson(Platform::Logger& logger, const fs::path& folder) {
  for (const fs::path& postFile : Platform::GetFiles(folder, "*.post")) {
    const std::vector<std::string> lines = Platform::ReadAllLines(postFile);
    if (lines.size() < 2) continue;
    logger.Information("reading {fileName}", postFile.filename());
    Send(postFile, ReadRequest(lines));
  }
}

}  // namespace Vorlinde::Day::Helper20230906
