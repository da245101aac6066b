/*
 * Derives stamps from each note's file times, builds the stamped lines in memory and writes the
 * file only when they differ from the lines read. A note with closed front matter goes through
 * StampFrontMatter, which edits its own copy, and the others get a new block from AddFrontMatter.
 * The heading and front matter positions come from the earlier reading of the collection, so they
 * must still fit the lines they are used with.
 */
#include "notes/FrontMatterAndH1.hpp"

#include <fmt/format.h>

#include <chrono>
#include <optional>

#include "notes/FrontMatterBlock.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

using namespace std::chrono;
using Lines = std::vector<std::string>;

struct UniversalStamp {
  std::string DateTime;  // yyyy-MM-ddTHH:mm:ss.fffZ
  std::string Date;      // yyyy-MM-dd
};

// Rounds down with floor, so a time before the epoch keeps its own day and a clock that is not
// negative: one millisecond before it gives 23:59:59.999 of the previous day.
UniversalStamp FormatUniversal(Platform::Timestamp time) {
  const auto millisecondsSinceEpoch = floor<milliseconds>(time);
  const auto dayStart = floor<days>(millisecondsSinceEpoch);
  const year_month_day date{dayStart};
  const hh_mm_ss clock{millisecondsSinceEpoch - dayStart};
  const std::string day = fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()),
                                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return {fmt::format("{}T{:02}:{:02}:{:02}.{:03}Z", day, clock.hours().count(), clock.minutes().count(),
                      clock.seconds().count(), clock.subseconds().count()),
          day};
}

void InsertAt(Lines& lines, std::size_t at, std::string line) {
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

// Stamps inside existing front matter, closed at line `closing`. None: leave the note alone.
std::optional<Lines> StampFrontMatter(Lines lines, std::size_t closing, bool hasHeading,
                                      const FrontMatterStamps& stamps) {
  const auto type = LastValueLine(lines, 1, closing, "type: ");
  const auto created = LastValueLine(lines, 1, closing, "created: ");
  const auto updated = LastValueLine(lines, 1, closing, "updated: ");
  if (updated &&
      (lines[*updated].find('$') != std::string::npos || lines[*updated].starts_with(stamps.UpdatedPrefix))) {
    return std::nullopt;
  }
  // The heading goes below the closing line while `closing` is still right. Later insertions are
  // made at `closing`, and the lines found above lie before it, so their indexes stay right too.
  if (!hasHeading) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(closing) + 1, {"", stamps.HeadingLine, ""});
  }
  // Each insertion goes just before the closing line, so they end up as created, updated, type.
  if (!type) InsertAt(lines, closing, stamps.TypeLine);
  if (updated)
    lines[*updated] = stamps.UpdatedLine;
  else
    InsertAt(lines, closing, stamps.UpdatedLine);
  if (created) {
    // The prefix includes the opening quote, so an unquoted stamp of the same day does not match
    // and is replaced.
    if (!lines[*created].starts_with(stamps.CreatedPrefix)) lines[*created] = stamps.CreatedLine;
  } else {
    InsertAt(lines, closing, stamps.CreatedLine);
  }
  return lines;
}

Lines AddFrontMatter(const Lines& lines, bool hasHeading, const FrontMatterStamps& stamps) {
  Lines result{"---", stamps.TypeLine, stamps.CreatedLine, stamps.UpdatedLine, "---"};
  if (!hasHeading) result.insert(result.end(), {"", stamps.HeadingLine, ""});
  result.insert(result.end(), lines.begin(), lines.end());
  return result;
}

}  // namespace

FrontMatterStamps GetStamps(const Models::AppSettings& settings, const MarkdownFile& note) {
  // A copied file can have a creation time later than its last write, so the earlier of the two
  // counts as created.
  const UniversalStamp created = FormatUniversal(std::min(note.CreationDateTime, note.LastWriteDateTime));
  const UniversalStamp updated = FormatUniversal(note.LastWriteDateTime);
  return {"type: \"" + settings.DefaultNoteType() + "\"",
          "# " + note.FileNameWithoutExtension,
          "created: \"" + created.DateTime + "\"",
          "updated: \"" + updated.DateTime + "\"",
          "created: \"" + created.Date + "T",
          "updated: \"" + updated.Date + "T"};
}

int SetFrontMatterAndH1(const Models::AppSettings& settings, const NoteCollection& collection) {
  int written = 0;
  for (const auto& entry : collection) {
    const MarkdownFileAndLines& note = entry.Note;
    if (note.Lines.empty()) continue;
    const FrontMatterStamps stamps = GetStamps(settings, note.MarkdownFile);
    const bool hasHeading = note.MarkdownFile.LineNumber.H1.has_value();
    const auto closing = FrontMatterClosingLine(note.Lines, note.MarkdownFile.LineNumber);
    const std::optional<Lines> stamped = closing ? StampFrontMatter(note.Lines, *closing, hasHeading, stamps)
                                                 : AddFrontMatter(note.Lines, hasHeading, stamps);
    if (!stamped || *stamped == note.Lines) continue;
    // Since the last-write time is set back, a second run finds an updated stamp of the same day
    // and leaves the note alone.
    RewriteKeepingLastWrite(note.MarkdownFile, *stamped);
    ++written;
  }
  return written;
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
