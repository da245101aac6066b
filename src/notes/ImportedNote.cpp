#include "notes/ImportedNote.hpp"

#include <fmt/format.h>

#include <chrono>

#include "platform/CharacterClass.hpp"
#include "platform/DateFormat.hpp"
#include "platform/LocalTime.hpp"
#include "platform/OrdinalText.hpp"
#include "platform/TextFile.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperCreateNoteFiles {

namespace {

using Lines = std::vector<std::string>;

// A double-quoted front-matter value: the escapes that a YAML reader and the JSON reader of note
// repair both know, so that a quote, a backslash or a tab in a title reads back as written.
std::string DoubleQuoted(std::string_view value) {
  constexpr std::string_view kEscaped = "\"\\\b\t\n\f\r";
  constexpr std::string_view kLetters = "\"\\btnfr";
  std::string quoted = "\"";
  for (const char c : value) {
    const std::size_t escape = kEscaped.find(c);
    if (escape != std::string_view::npos) {
      quoted += '\\';
      quoted += kLetters[escape];
    } else if (static_cast<unsigned char>(c) < 0x20) {
      quoted += fmt::format("\\u{:04X}", static_cast<unsigned>(c));
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// A single-quoted YAML value, in which the only escape is a doubled quote.
std::string SingleQuoted(std::string_view value) { return "'" + Platform::ReplaceAll(value, "'", "''") + "'"; }

std::optional<std::string> Joined(const Lines& lines) {
  if (lines.empty()) return std::nullopt;
  return Platform::JoinLines(lines);
}

std::vector<std::string_view> NonEmptyItems(std::string_view cell) {
  std::vector<std::string_view> items;
  for (const std::string_view item : Platform::Split(cell, ";")) {
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

void AddBlock(Lines& lines, const std::optional<std::string>& block) {
  if (block && !block->empty()) lines.push_back(*block);
}

}  // namespace

const Platform::Regex& AlphaNumOnly() {
  static const Platform::Regex regex("[^a-z0-9-]");
  return regex;
}

std::string ImportSlug(std::string_view text) {
  // Characters are UTF-16 units here, as wherever notes count them: one beyond the basic plane
  // gives two dashes.
  const std::string dashed = AlphaNumOnly().Replace(Platform::ToLower(text), [](const Platform::RegexMatch& match) {
    return std::string(Platform::ToUtf16(match[0].Value).size(), '-');
  });
  return Platform::ReplaceAll(dashed, "--", "-");
}

std::optional<std::string> GetTags(std::string_view tags) {
  if (tags.empty()) return std::nullopt;
  Lines lines = {"tags:"};
  for (const std::string_view item : NonEmptyItems(tags)) {
    lines.push_back("- " + SingleQuoted(item.substr(0, item.find(':'))));
  }
  return Joined(lines);
}

std::optional<std::string> GetLinks(std::string_view typeSlug, std::string_view links) {
  if (links.empty()) return std::nullopt;
  Lines lines;
  for (const std::string_view item : NonEmptyItems(links)) {
    const std::vector<std::string_view> parts = Platform::Split(item, ":");
    const std::string target = std::string(typeSlug) + "/" + ImportSlug(Platform::TrimWhiteSpace(parts[0]));
    if (parts.size() == 1) lines.push_back("- [[" + target + "]]");
    if (parts.size() == 2) lines.push_back("- [" + target + "](" + std::string(parts[1]) + ")");
  }
  return lines.empty() ? std::string() : Platform::JoinLines(lines);
}

std::optional<std::string> GetAttributes(const std::vector<std::string_view>& cells,
                                         const std::vector<std::string_view>& header, std::size_t first) {
  Lines lines;
  for (std::size_t i = first; i < cells.size() && i < header.size(); ++i) {
    lines.push_back(std::string(Platform::TrimWhiteSpace(header[i])) + ": " +
                    SingleQuoted(Platform::TrimWhiteSpace(cells[i])));
  }
  return Joined(lines);
}

std::string GetImportedNote(const std::vector<std::string_view>& row, const std::vector<std::string_view>& header,
                            std::int64_t ticks) {
  std::vector<std::string_view> cells;
  for (const std::string_view cell : row) cells.push_back(Platform::TrimWhiteSpace(cell));
  const std::string_view title = cells[1];
  const std::string typeSlug = ImportSlug(cells[0]);
  const Platform::LocalDateTime date = Platform::WallClockOfTicks(ticks);
  const std::string stamp = DoubleQuoted(Platform::FormatDateTime(date, "yyyy-MM-ddTHH:mm:ss.fffZ"));
  Lines lines = {"---",
                 "type: " + DoubleQuoted(typeSlug),
                 "title: " + DoubleQuoted(title),
                 "description: " + DoubleQuoted(cells[2]),
                 "created: " + stamp,
                 "updated: " + stamp};
  AddBlock(lines, GetTags(cells[3]));
  AddBlock(lines, GetAttributes(cells, header));
  lines.insert(lines.end(), {"---", "", "# " + std::string(title), ""});
  AddBlock(lines, GetLinks(typeSlug, cells[4]));
  lines.insert(lines.end(),
               {"", "## Comment " + Platform::FormatDateTime(date, "yyyy-MM-dd"), "", std::string(cells[5]), ""});
  return Platform::JoinLines(lines);
}

}  // namespace Vorlinde::Helpers::HelperCreateNoteFiles
