#include "notes/FrontMatterAndH1.hpp"

#include <fmt/format.h>

#include <chrono>
#include <optional>

#include "notes/FrontMatterBlock.hpp"
#include "notes/NoteReader.hpp"
#include "platform/DateFormat.hpp"
#include "platform/IntegerText.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

using namespace std::chrono;
using Lines = std::vector<std::string>;

struct UniversalStamp {
  std::string DateTime;  // yyyy-MM-ddTHH:mm:ss.fffZ
  std::string Date;      // yyyy-MM-dd
};

UniversalStamp FormatUniversal(Platform::Timestamp time) {
  const auto millisecondsSinceEpoch = floor<milliseconds>(time);
  const auto dayStart = floor<days>(millisecondsSinceEpoch);
  const year_month_day date{dayStart};
  const hh_mm_ss clock{millisecondsSinceEpoch - dayStart};
  const std::string day = Platform::FormatDate(date);
  return {fmt::format("{}T{:02}:{:02}:{:02}.{:03}Z", day, clock.hours().count(), clock.minutes().count(),
                      clock.seconds().count(), clock.subseconds().count()),
          day};
}

// The number that exactly `count` digits of `text` at `at` spell.
std::optional<std::int64_t> Digits(std::string_view text, std::size_t at, std::size_t count) {
  return Platform::ReadDigits(text, at, count, count);
}

// The moment a stamp's value names: "2022-05-13", with "T" or a blank and "HH:mm", ":ss" and
// a fraction after it, then "Z", an offset "+hh:mm" or nothing (universal time); none for any
// other text.
std::optional<Platform::Timestamp> StampTime(std::string_view value) {
  const auto y = Digits(value, 0, 4), mo = Digits(value, 5, 2), d = Digits(value, 8, 2);
  if (!y || !mo || !d || value[4] != '-' || value[7] != '-') return std::nullopt;
  const year_month_day date{year{static_cast<int>(*y)}, month{static_cast<unsigned>(*mo)},
                            day{static_cast<unsigned>(*d)}};
  if (!date.ok()) return std::nullopt;
  Platform::Timestamp time = sys_days{date};
  std::size_t at = 10;
  if (at < value.size() && (value[at] == 'T' || value[at] == ' ')) {
    const auto h = Digits(value, at + 1, 2), mi = Digits(value, at + 4, 2);
    if (!h || !mi || value[at + 3] != ':' || *h > 23 || *mi > 59) return std::nullopt;
    time += hours{*h} + minutes{*mi};
    at += 6;
    if (at < value.size() && value[at] == ':') {
      const auto sec = Digits(value, at + 1, 2);
      if (!sec || *sec > 60) return std::nullopt;
      time += seconds{*sec};
      at += 3;
      if (at < value.size() && value[at] == '.') {
        // Digits beyond the seventh are finer than a tick and are dropped.
        Platform::TickDuration fraction{0};
        std::int64_t scale = 1000000;
        for (++at; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at, scale /= 10) {
          fraction += Platform::TickDuration{(value[at] - '0') * scale};
        }
        time += fraction;
      }
    }
  }
  if (at == value.size() || value.substr(at) == "Z") return time;
  const auto oh = Digits(value, at + 1, 2), om = Digits(value, at + 4, 2);
  if ((value[at] != '+' && value[at] != '-') || !oh || !om || value.size() != at + 6 || value[at + 3] != ':') {
    return std::nullopt;
  }
  const minutes offset = hours{*oh} + minutes{*om};
  return value[at] == '+' ? time - offset : time + offset;
}

// True when the stamp line holds the day of `prefix` (written quoted, `created: "2023-10-16T`):
// the board tool writes the same stamp without the quotes.
bool HoldsDay(const std::string& line, const std::string& prefix) {
  if (line.starts_with(prefix)) return true;
  const std::size_t quote = prefix.find('"');
  return quote != std::string::npos && line.starts_with(prefix.substr(0, quote) + prefix.substr(quote + 1));
}

// A created stamp is kept when it holds the day of the file times or a moment before them: a
// file's times tell when this copy of the note was made or last written, not when the note was.
bool KeepsCreated(const std::string& line, const FrontMatterStamps& stamps, Platform::Timestamp created) {
  if (HoldsDay(line, stamps.CreatedPrefix)) return true;
  const std::optional<Platform::Timestamp> stamp = StampTime(TrimQuotedValue(std::string_view(line).substr(9)));
  return stamp && *stamp <= created;
}

void InsertAt(Lines& lines, std::size_t at, std::string line) {
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

// Stamps inside existing front matter, closed at line `closing`. None: leave the note alone.
std::optional<Lines> StampFrontMatter(Lines lines, std::size_t closing, bool hasHeading,
                                      const FrontMatterStamps& stamps, Platform::Timestamp fileCreated) {
  const auto type = LastValueLine(lines, 1, closing, "type: ");
  const auto created = LastValueLine(lines, 1, closing, "created: ");
  const auto updated = LastValueLine(lines, 1, closing, "updated: ");
  if (updated && (lines[*updated].find('$') != std::string::npos || HoldsDay(lines[*updated], stamps.UpdatedPrefix))) {
    return std::nullopt;
  }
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
    if (!KeepsCreated(lines[*created], stamps, fileCreated)) lines[*created] = stamps.CreatedLine;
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
    const auto closing = FrontMatterClosingLine(note.Lines, note.MarkdownFile.LineNumber);
    // The reader never looks at the first line; a note that opens with its heading has one.
    const bool hasHeading =
        note.MarkdownFile.LineNumber.H1.has_value() || (!closing && note.Lines[0].starts_with("# "));
    const Platform::Timestamp created =
        std::min(note.MarkdownFile.CreationDateTime, note.MarkdownFile.LastWriteDateTime);
    const std::optional<Lines> stamped = closing ? StampFrontMatter(note.Lines, *closing, hasHeading, stamps, created)
                                                 : AddFrontMatter(note.Lines, hasHeading, stamps);
    if (!stamped || *stamped == note.Lines) continue;
    RewriteKeepingLastWrite(note.MarkdownFile, *stamped);
    ++written;
  }
  return written;
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
