#include "notes/LinkDestinations.hpp"

#include <cctype>

#include "notes/LocalLink.hpp"
#include "platform/OrdinalText.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

namespace fs = std::filesystem;

bool IsEscaped(std::string_view text, std::size_t at) {
  std::size_t backslashes = 0;
  while (at > backslashes && text[at - backslashes - 1] == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

// [begin, end) without a title written after the destination ("path 'Title'", "path \"T\"").
std::size_t WithoutTitle(std::string_view line, std::size_t begin, std::size_t end) {
  while (end > begin && line[end - 1] == ' ') --end;
  if (end - begin < 2) return end;
  const char quote = line[end - 1];
  if (quote != '"' && quote != '\'') return end;
  const std::size_t opening = line.rfind(quote, end - 2);
  if (opening == std::string_view::npos || opening <= begin || line[opening - 1] != ' ') return end;
  std::size_t cut = opening - 1;
  while (cut > begin && line[cut - 1] == ' ') --cut;
  return cut;
}

std::optional<LinkDestination> InlineDestination(std::string_view line, std::size_t start) {
  if (start < line.size() && line[start] == '<') {
    const std::size_t close = line.find('>', start + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return LinkDestination{start + 1, close, true};
  }
  int depth = 0;
  for (std::size_t i = start; i < line.size(); ++i) {
    if (line[i] == '(') ++depth;
    if (line[i] != ')') continue;
    if (depth-- > 0) continue;
    return LinkDestination{start, WithoutTitle(line, start, i), false};
  }
  return std::nullopt;
}

// "[label]: destination" with up to three blanks before it.
std::optional<LinkDestination> DefinitionDestination(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && at < 3 && line[at] == ' ') ++at;
  if (at >= line.size() || line[at] != '[' || line.substr(at).starts_with("[[")) return std::nullopt;
  std::size_t close = at + 1;
  while (close < line.size() && (line[close] != ']' || IsEscaped(line, close))) ++close;
  if (close + 1 >= line.size() || line[close + 1] != ':' || close == at + 1) return std::nullopt;
  std::size_t begin = close + 2;
  while (begin < line.size() && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
  if (begin >= line.size()) return std::nullopt;
  if (line[begin] == '<') {
    const std::size_t end = line.find('>', begin + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return LinkDestination{begin + 1, end, true};
  }
  std::size_t end = begin;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
  return LinkDestination{begin, end, false};
}

bool HasScheme(std::string_view destination) {
  const std::size_t colon = destination.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(destination[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

std::vector<LinkDestination> FindLinkDestinations(std::string_view line) {
  std::vector<LinkDestination> found;
  if (std::optional<LinkDestination> definition = DefinitionDestination(line)) found.push_back(*definition);
  for (std::size_t at = line.find("]("); at != std::string_view::npos; at = line.find("](", at + 2)) {
    if (IsEscaped(line, at)) continue;
    if (std::optional<LinkDestination> destination = InlineDestination(line, at + 2)) found.push_back(*destination);
  }
  return found;
}

std::optional<fs::path> LocalFile(const fs::path& folder, std::string_view destination) {
  const TargetParts target = SplitFragment(destination);
  if (target.Path.empty() || target.Path.front() == '/' || HasScheme(target.Path)) return std::nullopt;
  return (folder / Platform::ReplaceAll(target.Path, "%20", " ")).lexically_normal();
}

std::string WithFileName(std::string_view destination, const std::string& fileName) {
  const TargetParts target = SplitFragment(destination);
  const std::size_t slash = target.Path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.Path.substr(0, slash + 1);
  return folder + fileName + target.Fragment;
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
