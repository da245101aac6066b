// Reading one note: the slug, the line positions, type and title, and the encodings.
#include <gtest/gtest.h>

#include "notes/FileNameSlug.hpp"
#include "notes/NoteFixtures.hpp"
#include "notes/NoteReader.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {
namespace {

using Models::LineNumber;
using Testing::TempDir;
using Testing::WriteFile;

// Each blank and each "%20" becomes its own dash, and runs are not merged: " %20" gives "--".
// Lower-casing goes beyond ASCII, as the capital A with diaeresis shows, while dots and
// underscores stay.
TEST(FileNameSlugTest, LowerCasesAndTurnsBlanksAndEncodedBlanksIntoDashes) {
  const struct {
    const char* text;
    const char* slug;
  } cases[] = {
      {"My Note", "my-note"},
      {"A%20B", "a-b"},
      {"x_y.z", "x_y.z"},
      {"  two  blanks", "--two--blanks"},
      {"\xC3\x84rger %20x", "\xC3\xA4rger--x"},
      {"already-slug", "already-slug"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileNameSlug(c.text), c.slug) << c.text;
}

// Only the last dot counts, and only within the last part of the path. "Release 1.2" therefore
// splits into "Release 1" and ".2", although that is no real extension, and "/n/.md" has an
// extension but an empty name. The case of the extension is kept.
TEST(FileNameSlugTest, NameWithoutLastExtension) {
  const struct {
    const char* path;
    const char* name;
    const char* extension;
  } cases[] = {
      {"Release 1.2", "Release 1", ".2"}, {"/n/a.b.md", "a.b", ".md"}, {"sub/Plan", "Plan", ""}, {"/n/.md", "", ".md"},
      {"Note.MD", "Note", ".MD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileNameWithoutExtension(c.path), c.name) << c.path;
    EXPECT_EQ(Extension(c.path), c.extension) << c.path;
  }
}

// Stands for a part that was not found. It cannot clash with a real position, because those start
// at 0.
constexpr int kNone = -1;
// The arguments follow the member order of LineNumber, which is alphabetical and not the order in
// which the parts appear in a note. All six are plain ints, so a swapped pair would still compile.
LineNumber Positions(int created, int h1, int end, int status, int type, int updated) {
  const auto at = [](int i) { return i == kNone ? std::nullopt : std::optional<std::int32_t>(i); };
  return {at(created), at(h1), at(end), at(status), at(type), at(updated)};
}

TEST(LineNumberTest, FindsThePartsOfANote) {
  const struct {
    std::vector<std::string> lines;
    LineNumber expected;
    const char* what;
  } cases[] = {
      {{"---", "type: \"note\"", "---", "", "# T"}, Positions(kNone, 4, 2, kNone, 1, kNone), "skeleton"},
      {{"---"}, Positions(kNone, kNone, kNone, kNone, kNone, kNone), "line 0 is never examined"},
      {{"---", "a", "b", "---"}, Positions(kNone, kNone, 3, kNone, kNone, kNone), "closing line"},
      {{"text", "---", "# H", "---"}, Positions(kNone, 2, 1, kNone, kNone, kNone), "rule above heading only"},
      {{"x", "type: ", "type: a"}, Positions(kNone, kNone, kNone, kNone, 2, kNone), "a type needs a value"},
      {{"x", "status: ", "status: s", "created: c", "updated: u", "created: ", "updated: "},
       Positions(3, kNone, kNone, 2, kNone, 4),
       "status, created, updated need a value"},
      {{"x", "#Title", "# T", "# U"}, Positions(kNone, 2, kNone, kNone, kNone, kNone), "first heading"},
      {{"# First", "type: x"}, Positions(kNone, kNone, kNone, kNone, 1, kNone), "heading on line 0"},
      {{"---", "type: a", "---", "# H", "type: b", "---"}, Positions(kNone, 3, 2, kNone, 4, kNone), "body type wins"},
      {{"x", "--", "# "}, Positions(kNone, kNone, kNone, kNone, kNone, kNone), "short lines"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetLineNumber(c.lines), c.expected) << c.what;
}

// The value of the type is trimmed and loses the quotes around it, even doubled ones, while a
// quote inside such as a"b stays. The title is taken as it stands, trailing blanks included. A
// missing type falls back to the default of the settings, and a missing title to the slug passed
// in.
TEST(TypeAndH1Test, TakesTheValueAndTheUntrimmedTitle) {
  const auto settings = Testing::NoteSettings();
  const struct {
    std::vector<std::string> lines;
    const char* type;
    const char* title;
  } cases[] = {
      {{"---", "type:  \"task\" ", "---", "# Title  "}, "task", "Title  "},
      {{"---", "type: \"\"", "---"}, "", "slug"},
      {{"---", "type: a\"b", "---"}, "a\"b", "slug"},
      {{"---", "type: \"\"x\"\"", "---"}, "x", "slug"},
      {{"---", "---", "# "}, "note", "slug"},
  };
  for (const auto& c : cases) {
    // GetTypeAndH1 does not search the lines itself. It relies on the positions from
    // GetLineNumber, so both calls must see the same lines.
    const auto [type, title] = GetTypeAndH1(settings, "slug", c.lines, GetLineNumber(c.lines));
    EXPECT_EQ(type, c.type) << c.lines[1];
    EXPECT_EQ(title, c.title) << c.lines[1];
  }
}

// GetEncoding reports only what a byte order mark says, so a note without one gives no encoding
// even when it is good UTF-8. The lines are UTF-8 whatever the encoding on disk.
TEST(NoteEncodingTest, ReadsEachMarkAndKeepsInvalidBytesFromBeingTakenForText) {
  // Texts with zero bytes need an explicit length, or the string would end at the first one. The
  // UTF-32 case has 12 bytes: a mark, "a" and a line break of four each. Its mark begins with the
  // two bytes of the UTF-16 little-endian mark, so the longer mark has to be tried first. Literals
  // are split before "a" because "a" is a hex digit and would be read into the escape.
  const struct {
    std::string bytes;
    std::optional<NoteEncoding> encoding;
    std::vector<std::string> lines;
    bool valid;
  } cases[] = {
      {"a\r\nb\n", std::nullopt, {"a", "b"}, true},
      {"\xEF\xBB\xBF"
       "a\rb",
       NoteEncoding::Utf8,
       {"a", "b"},
       true},
      {std::string("\xFF\xFE\x00\x00"
                   "a\x00\x00\x00\n\x00\x00\x00",
                   12),
       NoteEncoding::Utf32LittleEndian,
       {"a"},
       true},
      {std::string("\xFF\xFE"
                   "a\x00\xE9\x00",
                   6),
       NoteEncoding::Utf16LittleEndian,
       {"a\xC3\xA9"},
       true},
      {std::string("\xFE\xFF\x00"
                   "a",
                   4),
       NoteEncoding::Utf16BigEndian,
       {"a"},
       true},
      {std::string("\x00\x00\xFE\xFF\x00\x00\x00"
                   "a",
                   8),
       NoteEncoding::Utf32BigEndian,
       {"a"},
       true},
      {"+/v8-Caf+AOk-", NoteEncoding::Utf7, {"Caf\xC3\xA9"}, true},
      {"+/very plain", std::nullopt, {"+/very plain"}, true},
      {"\xEF\xBB\xBF", NoteEncoding::Utf8, {}, true},
      {"caf\xE9 1252\r\n", std::nullopt, {"caf\xEF\xBF\xBD 1252"}, false},
  };
  TempDir dir;
  for (const auto& c : cases) {
    WriteFile(dir / "n.md", c.bytes);
    EXPECT_EQ(GetEncoding(dir / "n.md"), c.encoding) << c.bytes;
    const NoteLines note = GetStatusAndFrontMatterYamlEndLineNumbers(dir / "n.md");
    EXPECT_EQ(note.Lines, c.lines) << c.bytes;
    // A bad byte does not stop the read. It turns into the replacement character U+FFFD, and Valid
    // is the one sign that the lines no longer match the bytes on disk.
    EXPECT_EQ(note.Valid, c.valid) << c.bytes;
  }
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperMarkdown
