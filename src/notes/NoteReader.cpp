/*
 * Turns a note's bytes into lines and finds the front matter end, the value lines and the first
 * heading among them. The byte-order mark settles the decoding, the decoded text is split into
 * lines, and one pass over those records positions as indexes into that same vector. GetTypeAndH1
 * later reads the type and title back through these indexes, so lines and positions must stay
 * together.
 */
#include "notes/NoteReader.hpp"

#include <cerrno>
#include <fstream>

#include "platform/CharacterClass.hpp"
#include "platform/Error.hpp"
#include "platform/Utf7.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

namespace fs = std::filesystem;

std::optional<NoteEncoding> ProbeMark(std::string_view bytes) {
  if (bytes.starts_with("+/v") && bytes.size() >= 4 &&
      std::string_view("89+/").find(bytes[3]) != std::string_view::npos) {
    return NoteEncoding::Utf7;
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) return NoteEncoding::Utf8;
  // This must be tested before the two-byte UTF-16 mark, which is its beginning. The explicit
  // length keeps the zero bytes, at which a plain literal would end.
  if (bytes.starts_with(std::string_view("\xFF\xFE\x00\x00", 4))) return NoteEncoding::Utf32LittleEndian;
  if (bytes.starts_with("\xFF\xFE")) return NoteEncoding::Utf16LittleEndian;
  if (bytes.starts_with("\xFE\xFF")) return NoteEncoding::Utf16BigEndian;
  if (bytes.starts_with(std::string_view("\x00\x00\xFE\xFF", 4))) return NoteEncoding::Utf32BigEndian;
  return std::nullopt;
}

Platform::DecodedText Decode(std::string_view bytes) {
  if (ProbeMark(bytes) == NoteEncoding::Utf7) return Platform::DecodeUtf7(bytes);
  // The other marks are the ones the text reader honours itself, in an order that gives the
  // same answers.
  return Platform::DecodeText(bytes);
}

}  // namespace

std::optional<NoteEncoding> GetEncoding(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) Platform::ThrowSystemError(errno, "Could not open", file);
  char mark[4] = {};
  stream.read(mark, sizeof mark);
  if (stream.bad()) Platform::ThrowSystemError(errno, "Could not read", file);
  // Just the bytes really read are probed. A file holding nothing but FF FE is thus UTF-16, and
  // the zeros left in the buffer cannot make it look like UTF-32.
  return ProbeMark(std::string_view(mark, static_cast<std::size_t>(stream.gcount())));
}

std::string_view TrimQuotedValue(std::string_view value) {
  value = Platform::TrimWhiteSpace(value);
  // A quote at one end is enough, and whole runs go: both `"draft"` and `draft"` give `draft`.
  // Blanks inside the quotes stay.
  if (!value.empty() && (value.front() == '"' || value.back() == '"')) {
    while (!value.empty() && value.front() == '"') value.remove_prefix(1);
    while (!value.empty() && value.back() == '"') value.remove_suffix(1);
  }
  return value;
}

bool IsValueLine(std::string_view line, std::string_view prefix) {
  return line.size() > prefix.size() && line.starts_with(prefix);
}

Models::LineNumber GetLineNumber(const std::vector<std::string>& lines) {
  Models::LineNumber found;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const auto index = static_cast<std::int32_t>(i);
    if (line.size() < 3) continue;
    // Until a heading is found, a later "---" line replaces the earlier one, so the last one
    // before the heading counts. After the heading such a line is an ordinary rule in the text.
    if (!found.H1 && line.starts_with("---")) {
      found.FrontMatterYamlEnd = index;
    } else if (IsValueLine(line, "type: ")) {
      found.Type = index;
    } else if (IsValueLine(line, "status: ")) {
      found.Status = index;
    } else if (IsValueLine(line, "created: ")) {
      found.Created = index;
    } else if (IsValueLine(line, "updated: ")) {
      found.Updated = index;
    } else if (!found.H1 && line.starts_with("# ")) {
      // The first heading wins because found.H1 is then set. The value lines above have no such
      // guard: their last occurrence wins, even below the heading.
      found.H1 = index;
    }
  }
  return found;
}

NoteLines GetStatusAndFrontMatterYamlEndLineNumbers(const fs::path& file) {
  const Platform::DecodedText text = Decode(Platform::ReadAllBytes(file));
  NoteLines note{Platform::SplitLines(text.Text), {}, text.Valid};
  note.LineNumber = GetLineNumber(note.Lines);
  return note;
}

std::pair<std::string, std::string> GetTypeAndH1(const Models::AppSettings& settings, const std::string& defaultTitle,
                                                 const std::vector<std::string>& lines,
                                                 const Models::LineNumber& lineNumber) {
  std::string type = settings.DefaultNoteType();
  if (lineNumber.Type) {
    // Five characters are "type:" without its blank, which the trimming removes. The at() call
    // throws when the positions belong to other lines.
    type = std::string(TrimQuotedValue(std::string_view(lines.at(*lineNumber.Type)).substr(5)));
  }
  std::string title = lineNumber.H1 ? lines.at(*lineNumber.H1).substr(2) : defaultTitle;
  return {std::move(type), std::move(title)};
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
