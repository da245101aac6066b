/*
 * Wraps PCRE2: the constructor compiles a pattern once and keeps it with a table of group names,
 * and each search copies offsets and text into a `RegexMatch` that owns its strings. `Match` does
 * the actual searching; `IsMatch` and `Matches` call it, and `Replace` builds on `Matches`.
 * Offsets are bytes into the whole text, even when a search starts further on.
 */
#include "platform/Regex.hpp"

#include <fmt/format.h>
#include <pcre2.h>

#include "platform/Error.hpp"

namespace Vorlinde::Platform {

struct Regex::Compiled {
  pcre2_code* Code = nullptr;
  std::vector<std::string> Names;
  // Freeing a null code does nothing, so this also holds when compiling failed and the constructor
  // raises.
  ~Compiled() { pcre2_code_free(Code); }
};

namespace {

struct MatchData {
  // Sized from the pattern, so there is room for the offsets of every group.
  explicit MatchData(const pcre2_code* code) : Data(pcre2_match_data_create_from_pattern(code, nullptr)) {}
  ~MatchData() { pcre2_match_data_free(Data); }
  MatchData(const MatchData&) = delete;
  MatchData& operator=(const MatchData&) = delete;
  pcre2_match_data* Data;
};

std::vector<std::string> GroupNames(const pcre2_code* code) {
  uint32_t groups = 0, count = 0, entrySize = 0;
  PCRE2_SPTR table = nullptr;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
  pcre2_pattern_info(code, PCRE2_INFO_NAMECOUNT, &count);
  pcre2_pattern_info(code, PCRE2_INFO_NAMEENTRYSIZE, &entrySize);
  pcre2_pattern_info(code, PCRE2_INFO_NAMETABLE, &table);
  // One slot more than the capturing groups, since slot 0 stands for the whole match; groups
  // without a name keep an empty string.
  std::vector<std::string> names(groups + 1);
  for (uint32_t i = 0; i < count; ++i) {
    PCRE2_SPTR entry = table + i * entrySize;
    // A table entry starts with the group number in two bytes, high byte first, followed by the
    // zero-terminated name: bytes 0 and 3 mean group 3.
    const unsigned number = (static_cast<unsigned>(entry[0]) << 8) | entry[1];
    names.at(number) = reinterpret_cast<const char*>(entry + 2);
  }
  return names;
}

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  pcre2_get_error_message(code, buffer, sizeof buffer);
  return reinterpret_cast<const char*>(buffer);
}

}  // namespace

const RegexGroup& RegexMatch::Group(std::string_view name) const {
  for (std::size_t i = 0; i < Names.size(); ++i) {
    if (Names[i] == name) return Groups.at(i);
  }
  throw Error(fmt::format("The pattern has no group named '{}'.", name));
}

Regex::Regex(std::string_view pattern, RegexOptions options) : Compiled_(std::make_unique<Compiled>()) {
  // PCRE2_UCP makes classes such as \w follow Unicode properties. PCRE2_MATCH_INVALID_UTF lets
  // text with malformed UTF-8 be searched instead of failing the match.
  uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  const auto has = [&](RegexOptions o) { return (static_cast<unsigned>(options) & static_cast<unsigned>(o)) != 0; };
  if (has(RegexOptions::IgnoreCase)) flags |= PCRE2_CASELESS;
  if (has(RegexOptions::Multiline)) flags |= PCRE2_MULTILINE;
  if (has(RegexOptions::Singleline)) flags |= PCRE2_DOTALL;
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  Compiled_->Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &errorCode,
                                  &errorOffset, nullptr);
  if (Compiled_->Code == nullptr) {
    throw Error(fmt::format("The pattern '{}' is malformed at {}: {}", pattern, errorOffset, ErrorText(errorCode)));
  }
  Compiled_->Names = GroupNames(Compiled_->Code);
}

// Defined here because `unique_ptr` needs the complete `Compiled` to destroy it.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::IsMatch(std::string_view text) const { return Match(text).has_value(); }

std::optional<RegexMatch> Regex::Match(std::string_view text, std::size_t start) const {
  // A start equal to the size is allowed, as an empty match can still lie at the very end.
  if (start > text.size()) return std::nullopt;
  MatchData data(Compiled_->Code);
  const int result = pcre2_match(Compiled_->Code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, 0,
                                 data.Data, nullptr);
  if (result == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (result < 0) throw Error(fmt::format("A pattern could not be matched: {}", ErrorText(result)));
  const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data.Data);
  RegexMatch match;
  match.Names = Compiled_->Names;
  match.Groups.resize(Compiled_->Names.size());
  // `result` is one more than the highest group that took part: (a)|(b) on "a" gives 2, so group 2
  // keeps its defaults.
  for (std::size_t i = 0; i < match.Groups.size() && i < static_cast<std::size_t>(result); ++i) {
    // A lower group can be unset too: the same pattern on "b" gives 3 with group 1 unset.
    if (offsets[2 * i] == PCRE2_UNSET) continue;
    RegexGroup& group = match.Groups[i];
    group.Success = true;
    group.Index = offsets[2 * i];
    group.Length = offsets[2 * i + 1] - offsets[2 * i];
    group.Value = std::string(text.substr(group.Index, group.Length));
  }
  return match;
}

std::vector<RegexMatch> Regex::Matches(std::string_view text) const {
  std::vector<RegexMatch> matches;
  std::size_t start = 0;
  while (auto match = Match(text, start)) {
    const RegexGroup& whole = (*match)[0];
    std::size_t next = whole.Index + whole.Length;
    if (whole.Length == 0) {
      // Step over one whole UTF-8 character, never into the middle of one.
      next = whole.Index + 1;
      while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    }
    matches.push_back(std::move(*match));
    // Only an empty match at the end gets past the size: x* on "ab" matches at 0, 1 and 2, then
    // `next` is 3 and the search stops.
    if (next > text.size()) break;
    start = next;
  }
  return matches;
}

std::string Regex::Replace(std::string_view text,
                           const std::function<std::string(const RegexMatch&)>& replacement) const {
  std::string out;
  std::size_t copied = 0;
  for (const RegexMatch& match : Matches(text)) {
    // Match offsets refer to `text`, not to `out`, so replacements of another length shift
    // nothing.
    out.append(text.substr(copied, match[0].Index - copied));
    out += replacement(match);
    copied = match[0].Index + match[0].Length;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace Vorlinde::Platform
