#include "notes/JsonFriendlyFrontMatter.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "notes/FrontMatterBlock.hpp"
#include "platform/CharacterClass.hpp"
#include "platform/IntegerText.hpp"
#include "platform/JsonReader.hpp"
#include "platform/JsonWriter.hpp"
#include "platform/OrdinalText.hpp"
#include "platform/TextFile.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

using Platform::ReplaceAll;
using Platform::Split;
using Lines = std::vector<std::string>;

// The size test keeps a lone quote from counting as both the opening and the closing one.
bool Encloses(std::string_view text, char quote) {
  return text.size() >= 2 && text.front() == quote && text.back() == quote;
}

// Moves on only when the character matches, so a failed call can stand for an absent optional
// part.
bool Take(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

bool ReadDate(std::string_view text, std::size_t& at) {
  const auto year = Platform::ReadDigits(text, at, 4, 4);
  if (!year || at >= text.size() || (text[at] != '-' && text[at] != '/')) return false;
  const char separator = text[at++];
  const auto month = Platform::ReadDigits(text, at, 1, 2);
  if (!month || !Take(text, at, separator)) return false;
  const auto day = Platform::ReadDigits(text, at, 1, 2);
  if (!day) return false;
  using namespace std::chrono;
  return year_month_day{std::chrono::year{static_cast<int>(*year)}, std::chrono::month{static_cast<unsigned>(*month)},
                        std::chrono::day{static_cast<unsigned>(*day)}}
      .ok();
}

bool ReadTime(std::string_view text, std::size_t& at) {
  const auto hour = Platform::ReadDigits(text, at, 1, 2);
  if (!hour || *hour > 23 || !Take(text, at, ':')) return false;
  const auto minute = Platform::ReadDigits(text, at, 2, 2);
  if (!minute || *minute > 59) return false;
  if (Take(text, at, ':')) {
    const auto second = Platform::ReadDigits(text, at, 2, 2);
    if (!second || *second > 59) return false;
    if (Take(text, at, '.') && !Platform::ReadDigits(text, at, 1, 7)) return false;
  }
  if (Take(text, at, 'Z')) return true;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    ++at;
    const auto offsetHours = Platform::ReadDigits(text, at, 2, 2);
    if (!offsetHours || *offsetHours > 14 || !Take(text, at, ':')) return false;
    const auto offsetMinutes = Platform::ReadDigits(text, at, 2, 2);
    return offsetMinutes && *offsetMinutes <= 59;
  }
  return true;
}

// An empty text passes, which is what lets IsShortDecimal accept an empty side.
bool AllNumberCharacters(std::string_view text) {
  const std::u32string codePoints = Platform::DecodeUtf8(text);
  return std::all_of(codePoints.begin(), codePoints.end(), Platform::IsNumberCharacter);
}

// Up to six number characters on each side of one point (either side may be empty).
bool IsShortDecimal(std::string_view value) {
  if (std::count(value.begin(), value.end(), '.') != 1) return false;
  const std::size_t point = value.find('.');
  for (const std::string_view side : {value.substr(0, point), value.substr(point + 1)}) {
    // The length is counted in UTF-16 units. A side of seven or more fails, so "1.1234567" ends up
    // as a quoted text in MakeValueLine.
    if (Platform::ToUtf16(side).size() >= 7 || !AllNumberCharacters(side)) return false;
  }
  return true;
}

// The name always ends up in double quotes: a key already in them is kept, and single quotes
// around a key are swapped for double ones.
std::string MemberNameLine(std::string_view key) {
  if (Encloses(key, '"')) return fmt::format("{}: ", key);
  if (Encloses(key, '\'')) return fmt::format("\"{}\": ", key.substr(1, key.size() - 2));
  return fmt::format("\"{}\": ", key);
}

// Drop leaves out this one member, Stop gives up the whole front matter, and Keep passes the line
// on.
enum class ValueVerdict { Drop, Stop, Keep };
struct ValueLine {
  ValueVerdict Verdict;
  std::string Line;
};

// The order of the tests matters. "[]" and lists of quoted texts must be recognised before the
// tests that stop at a quote or a bracket. A plain word such as Draft passes them all and is
// quoted, while an unquoted list such as [a, b] stops the conversion.
ValueLine MakeValueLine(std::string_view value) {
  // Every kept value gets a comma, the last one too; the second Get removes that one.
  const auto keep = [](std::string line) { return ValueLine{ValueVerdict::Keep, std::move(line) + ","}; };
  // Escaped, unlike a value the note already quotes: the text between the quotes must read
  // back as the value itself ("C:\new" is not a line break).
  const auto quoted = [&] { return keep(Platform::QuoteJsonString(value)); };
  if (value == "[]") return {ValueVerdict::Drop, {}};
  // The size test leaves out [""], which has four characters and so stops at the quote test below.
  if (value.size() > 4 && value.starts_with("[\"") && value.ends_with("\"]")) return keep(std::string(value));
  if (value.starts_with('"') && value.ends_with('"')) return keep(std::string(value));
  if (value.find_first_of("\"'") != std::string_view::npos) return {ValueVerdict::Stop, {}};
  if (value == "true" || value == "false") return keep(std::string(value));
  if (IsDateOrTime(value)) return quoted();
  if (AllNumberCharacters(value) || IsShortDecimal(value)) return keep(std::string(value));
  if (value.find_first_of("[{") != std::string_view::npos) return {ValueVerdict::Stop, {}};
  return quoted();
}

// Joins the array lines from `at` onto `line` up to the closing bracket; false when the
// lines end before it.
bool JoinArray(std::string& line, const Lines& jsonLines, std::size_t& at) {
  // `at` is the caller's own loop index, so the caller goes on after the closing bracket. For the
  // line "tags: [" and the lines "a", and "b" and ], the result is tags: ["a", "b"].
  for (; at < jsonLines.size(); ++at) {
    const std::string_view part = Platform::TrimWhiteSpace(jsonLines[at]);
    if (part == "]," || part == "]") {
      line += "]";
      return true;
    }
    line += part;
    if (part.ends_with(',')) line += " ";
  }
  return false;
}

}  // namespace

bool IsDateOrTime(std::string_view text) {
  std::size_t at = 0;
  if (ReadDate(text, at)) {
    if (at == text.size()) return true;
    if (text[at] != 'T' && text[at] != ' ') return false;
    ++at;
  } else {
    // ReadDate may have moved `at` before it failed. Without the reset, "202410:30" would lose its
    // first four digits as a year and pass as the time 10:30.
    at = 0;
  }
  return ReadTime(text, at) && at == text.size();
}

std::vector<std::string> Get(std::int32_t frontMatterYamlEnd, const std::vector<std::string>& lines,
                             const std::string& source) {
  Lines memberLines;
  // A negative end counts as zero, and one past the last line is cut to the number of lines.
  const auto end = std::min(static_cast<std::size_t>(std::max(frontMatterYamlEnd, 0)), lines.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (lines[i] == "---") continue;
    const std::vector<std::string_view> pieces = Split(lines[i], ": ");
    // One line that is not a single "name: value" pair gives up everything. "title: a: b" makes
    // three pieces and a list item such as "- a" makes one.
    if (pieces.size() != 2) return {};
    const std::string_view key = Platform::TrimWhiteSpace(pieces[0]);
    const std::string_view value = Platform::TrimWhiteSpace(pieces[1]);
    // A member without a value is left out of the result and does not stop the conversion.
    if (value.empty()) continue;
    ValueLine valueLine = MakeValueLine(value);
    if (valueLine.Verdict == ValueVerdict::Stop) return {};
    if (valueLine.Verdict == ValueVerdict::Drop) continue;
    memberLines.push_back(MemberNameLine(key));
    memberLines.push_back(std::move(valueLine.Line));
  }
  if (memberLines.empty()) return {};
  return Get(memberLines, source);
}

std::vector<std::string> Get(const std::vector<std::string>& memberLines, const std::string& source) {
  Lines wrapped = memberLines;
  // JSON allows no comma after the last member.
  if (!wrapped.empty() && wrapped.back().ends_with(',')) wrapped.back().pop_back();
  // Doubled braces stand for literal ones in the format string, so the text becomes one object
  // around the members.
  const std::string text = fmt::format("{{{}}}", Platform::JoinLines(wrapped));
  const Platform::JsonValue map =
      Platform::ReadJson(text, source.empty() ? "Front matter" : "Front matter of " + source);
  const std::string written = Platform::WriteJson(map);
  Lines jsonLines;
  // The pieces are views into `written`, so each is copied into a string of its own.
  for (const std::string_view line : Split(written, "\r\n")) jsonLines.emplace_back(line);
  return GetFrontMatterLines(jsonLines);
}

std::vector<std::string> GetFrontMatterLines(const std::vector<std::string>& jsonLines) {
  Lines frontMatter;
  for (std::size_t at = 0; at < jsonLines.size(); ++at) {
    const std::string_view line = Platform::TrimWhiteSpace(jsonLines[at]);
    if (line.empty() || line.starts_with('{') || line.starts_with('}')) continue;
    // A value that itself holds ": " makes more than two pieces and falls through to the array
    // test, which returns an empty list.
    if (Split(line, ": ").size() == 2) {
      // Drops the opening quote of the name; the replacement below removes the closing one. The
      // member "title": "A", thus becomes title: "A".
      std::string_view member = line.substr(1);
      if (member.ends_with(',')) member.remove_suffix(1);
      frontMatter.push_back(ReplaceAll(member, "\": ", ": "));
      continue;
    }
    // A line that is no member can only be the first element of an array just opened by the member
    // before it.
    if (frontMatter.empty() || !frontMatter.back().ends_with('[')) return {};
    if (!JoinArray(frontMatter.back(), jsonLines, at)) return {};
  }
  return frontMatter;
}

int ConvertFrontMatterToJsonFriendly(const NoteCollection& collection) {
  int written = 0;
  for (const auto& entry : collection) {
    const MarkdownFileAndLines& note = entry.Note;
    if (note.Lines.empty()) continue;
    const auto closing = FrontMatterClosingLine(note.Lines, note.MarkdownFile.LineNumber);
    if (!closing) continue;
    // The range ends before the closing "---". The opening one lies inside it and is skipped by
    // Get.
    const Lines frontMatter = Get(static_cast<std::int32_t>(*closing), note.Lines, note.MarkdownFile.File);
    if (frontMatter.empty()) continue;
    Lines converted{"---"};
    converted.insert(converted.end(), frontMatter.begin(), frontMatter.end());
    converted.push_back("---");
    // The body starts one line after the old closing "---", since a new one has just been added.
    converted.insert(converted.end(), note.Lines.begin() + static_cast<std::ptrdiff_t>(*closing) + 1, note.Lines.end());
    if (converted == note.Lines) continue;
    RewriteKeepingLastWrite(note.MarkdownFile, converted);
    ++written;
  }
  return written;
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
