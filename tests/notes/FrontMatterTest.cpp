// The two front-matter passes on small note trees and on the corpus, run twice.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "notes/FrontMatterAndH1.hpp"
#include "notes/FrontMatterBlock.hpp"
#include "notes/JsonFriendlyFrontMatter.hpp"
#include "notes/NoteFixtures.hpp"
#include "notes/NoteReader.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/TextFile.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Testing::ReadFile;
using Testing::ReadTree;
using Testing::TempDir;
using Testing::WriteFile;

// The 123 nanoseconds below the millisecond do not show in the stamps, which read .250Z, but they
// do count when a test compares a note's last write time after a pass.
const Platform::Timestamp kLastWrite = Testing::UtcTime("2023-10-16 09:05:03", 250'000'123);
const std::string kCreated = "created: \"2023-10-16T09:05:03.250Z\"";
const std::string kUpdated = "updated: \"2023-10-16T09:05:03.250Z\"";
const std::string kType = "type: \"note\"";

// A file rewritten in place keeps its inode number, while a new file renamed over the old one
// brings its own, so equal numbers before and after show which way a pass wrote.
ino_t Inode(const fs::path& file) {
  struct stat info {};
  stat(file.c_str(), &info);
  return info.st_ino;
}

// Writes `content` as the note `name` last written at kLastWrite.
fs::path Note(const TempDir& dir, const std::string& name, const std::string& content) {
  WriteFile(dir / name, content);
  Platform::SetLastWriteTime(dir / name, kLastWrite);
  return dir / name;
}

// Each case runs on a fresh folder with one note. Missing stamps go to the end of existing front
// matter as created, updated, type, whereas new front matter starts with the type. A valid created
// line is kept when its day is the file's or earlier: 2022-05-13 stays against a file of
// 2023-10-16, and 2024-01-01 is replaced.
TEST(SetFrontMatterAndH1Test, StampsEachNoteAndKeepsItsBody) {
  const struct {
    const char* what;
    std::string content;
    Lines expected;
  } cases[] = {
      {"no front matter, no heading", "hello\n", {"---", kType, kCreated, kUpdated, "---", "", "# Plan", "", "hello"}},
      {"front matter without stamps",
       "---\ntitle: x\n---\nbody\n",
       {"---", "title: x", kCreated, kUpdated, kType, "---", "", "# Plan", "", "body"}},
      {"stamps of other days are replaced: a created stamp later than the file's times",
       "---\ntype: \"t\"\ncreated: \"2024-01-01T00:00:00.000Z\"\nupdated: \"2020-01-01T00:00:00.000Z\"\n---\n# H\n",
       {"---", "type: \"t\"", kCreated, kUpdated, "---", "# H"}},
      {"a created stamp earlier than the file's times is the note's real day and stays, quoted or not",
       "---\ncreated: 2022-05-13T19:26:47.136Z\nupdated: x\n---\n# H\n",
       {"---", "created: 2022-05-13T19:26:47.136Z", kUpdated, kType, "---", "# H"}},
      {"earlier dates in other forms",
       "---\ncreated: \"2023-10-16T11:05:03+02:00\"\nupdated: x\n---\n# H\n",
       {"---", "created: \"2023-10-16T11:05:03+02:00\"", kUpdated, kType, "---", "# H"}},
      {"a created value that is no date is replaced",
       "---\ncreated: 2022-13-45\nupdated: x\n---\n# H\n",
       {"---", kCreated, kUpdated, kType, "---", "# H"}},
      {"created of the same day",
       "---\ncreated: \"2023-10-16T23:59:59.999Z\"\nupdated: x\n---\n# H\n",
       {"---", "created: \"2023-10-16T23:59:59.999Z\"", kUpdated, kType, "---", "# H"}},
      {"a heading on the first line counts: no second one",
       "# Own\ntext\n",
       {"---", kType, kCreated, kUpdated, "---", "# Own", "text"}},
      {"a rule in the body is no front matter",
       "intro\n---\nkey: v\n# H\n",
       {"---", kType, kCreated, kUpdated, "---", "intro", "---", "key: v", "# H"}},
      {"stamps in the body stay body",
       "---\ntitle: x\n---\nupdated: body text\n---\n# H\n",
       {"---", "title: x", kCreated, kUpdated, kType, "---", "updated: body text", "---", "# H"}},
  };
  const auto settings = Testing::NoteSettings();
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path plan = Note(dir, "Plan.md", c.content);
    const ino_t inode = Inode(plan);
    EXPECT_EQ(SetFrontMatterAndH1(settings, ReadTree(dir.Path())), 1) << c.what;
    EXPECT_EQ(ReadFile(plan), Platform::TerminateLines(c.expected)) << c.what;
    // The updated stamp comes from the file's last write time, so a pass that moved the time would
    // make its own stamp out of date.
    EXPECT_EQ(Platform::GetLastWriteTime(plan), kLastWrite) << c.what;
    EXPECT_EQ(Inode(plan), inode) << c.what << ": written in place";
    // The tree is read again because the first collection holds the lines from before the write.
    EXPECT_EQ(SetFrontMatterAndH1(settings, ReadTree(dir.Path())), 0) << c.what << ": second run";
  }
}

TEST(SetFrontMatterAndH1Test, LeavesNotesAloneThatAreStampedOrMayNotBeWritten) {
  TempDir dir;
  const std::string sameDay = "---\nupdated: \"2023-10-16T00:00:00.000Z\"\n---\nno type, no heading\n";
  const std::string dollar = "---\nupdated: $date$\n---\n";
  // As a board tool writes its stamps, unquoted.
  const std::string unquoted = "---\ncreated: 2022-05-13T19:26:47.136Z\nupdated: 2023-10-16T19:26:47.136Z\n---\n";
  Note(dir, "same-day.md", sameDay);
  Note(dir, "unquoted.md", unquoted);
  Note(dir, "dollar.md", dollar);
  Note(dir, "Home/outside.md", "outside\n");
  // E9 followed by a line break is not valid UTF-8, and the note has to keep this byte as it is.
  Note(dir, "Work/cp1252.md", "caf\xE9\n");
  // The folder after -s is the one to start at, so Home/outside.md lies under the root but beyond
  // the part that is stamped, though it lacks front matter.
  const Input input = GetInput({dir.Path().string(), "-s", (dir / "Work").string()});
  const auto settings = Testing::NoteSettings();
  EXPECT_EQ(SetFrontMatterAndH1(settings, GetRelativeToCollection(settings, input, false)), 0);
  EXPECT_EQ(ReadFile(dir / "same-day.md"), sameDay);
  EXPECT_EQ(ReadFile(dir / "dollar.md"), dollar);
  EXPECT_EQ(ReadFile(dir / "unquoted.md"), unquoted);
  EXPECT_EQ(ReadFile(dir / "Home/outside.md"), "outside\n");
  EXPECT_EQ(ReadFile(dir / "Work/cp1252.md"), "caf\xE9\n");
}

TEST(SetFrontMatterAndH1Test, AnEmptyNoteOnlyGainsItsStamps) {
  TempDir dir;
  // Note() is not used here, so the note carries the time of this write, and the expected stamps
  // have to be asked of GetStamps.
  WriteFile(dir / "Empty.md", "");
  const auto settings = Testing::NoteSettings();
  NoteCollection collection = ReadTree(dir.Path());
  const Platform::Timestamp written = collection.Find("Empty.md")->MarkdownFile.LastWriteDateTime;
  const Lines stamps = {GetStamps(settings, collection.Find("Empty.md")->MarkdownFile).CreatedLine,
                        GetStamps(settings, collection.Find("Empty.md")->MarkdownFile).UpdatedLine};
  EXPECT_EQ(SetFrontMatterAndH1(settings, collection), 1);
  EXPECT_EQ(ReadFile(dir / "Empty.md"),
            Platform::TerminateLines({"---", kType, stamps[0], stamps[1], "---", "", "# empty"}));
  EXPECT_EQ(Platform::GetLastWriteTime(dir / "Empty.md"), written);
}

TEST(JsonFriendlyTest, EachValueRule) {
  const struct {
    // Bare numbers such as 12 and 1.50 and the words true and false stay as they are; dates,
    // times, -5, 1.2.3 and 1234567.5 become strings. Fields that are empty or hold [] are dropped.
    // When a key comes twice, the last value takes the place of the first: a: 1, b: 2, a: 3 gives
    // a: 3, b: 2.
    Lines frontMatter;
    // An empty list means that the front matter yields nothing to write. One line that cannot be
    // converted is enough to give up the whole, as with the blank line between a: 1 and b: 2.
    Lines expected;
  } cases[] = {
      {{"status: draft"}, {"status: \"draft\""}},
      {{"n: 12", "v: 1.50", "ok: true", "no: false"}, {"n: 12", "v: 1.50", "ok: true", "no: false"}},
      {{"d: 2023-10-16", "t: 2023-10-16T09:05:03Z", "at: 10:30"},
       {"d: \"2023-10-16\"", "t: \"2023-10-16T09:05:03Z\"", "at: \"10:30\""}},
      {{"tags: []", "empty: ", "keep: k"}, {"keep: \"k\""}},
      {{"tags: [\"a\", \"b\"]"}, {"tags: [\"a\", \"b\"]"}},
      {{"title: Caf\xC3\xA9", "t: a+b", "q: \"x & y\""},
       {"title: \"Caf\\u00E9\"", "t: \"a\\u002Bb\"", "q: \"x \\u0026 y\""}},
      {{"path: C:\\new", "tab: a\tb"}, {"path: \"C:\\\\new\"", "tab: \"a\\tb\""}},
      {{"a: 1", "b: 2", "a: 3"}, {"a: 3", "b: 2"}},
      {{"'q': x", "\"k\": y"}, {"q: \"x\"", "k: \"y\""}},
      {{"v: 1.2.3", "w: -5", "x: 1234567.5"}, {"v: \"1.2.3\"", "w: \"-5\"", "x: \"1234567.5\""}},
      {{"x: 'y'"}, {}},
      {{"it: don't"}, {}},
      {{"nested:"}, {}},
      {{"a: 1", "", "b: 2"}, {}},
      {{"- item"}, {}},
      {{"k: a: b"}, {}},
      {{"v: {a}"}, {}},
      {{"v: [a, b]"}, {}},
      {{"only: "}, {}},
  };
  for (const auto& c : cases) {
    Lines lines{"---"};
    lines.insert(lines.end(), c.frontMatter.begin(), c.frontMatter.end());
    // Get wants the index of the closing line. The lines hold the opening "---" and the fields but
    // no closing one, so their count is where it would stand: 2 for one field.
    EXPECT_EQ(Get(static_cast<std::int32_t>(lines.size()), lines), c.expected) << c.frontMatter[0];
  }
}

TEST(JsonFriendlyTest, FrontMatterThatMakesNoValidJsonIsAnErrorNamingTheNote) {
  // These values look like numbers or quoted texts and are not turned into strings, but JSON
  // allows no leading zero and wants a digit on both sides of the point. An unescaped quote inside
  // a string or a missing comma breaks it too.
  for (const char* value : {"01", ".5", "5.", "\xC2\xBD", "\"a\"b\"", "\"", "[\"a\" \"b\"]"}) {
    const Lines lines = {"---", std::string("v: ") + value};
    try {
      Get(2, lines, "/notes/a.md");
      ADD_FAILURE() << value;
    } catch (const Platform::Error& error) {
      EXPECT_EQ(error.Message().rfind("Front matter of /notes/a.md: invalid JSON", 0), 0u) << error.Message();
    }
  }
}

TEST(JsonFriendlyTest, FrontMatterLinesFromJson) {
  const struct {
    // The JSON arrives one item per line. A list spread over lines is joined into one, "a" and "b"
    // giving tags: ["a", "b"], and an entry without a key or a list that is not closed yields no
    // lines at all.
    Lines json;
    Lines expected;
  } cases[] = {
      {{"{", "  \"type\": \"note\",", "  \"tags\": [", "    \"a\",", "    \"b\"", "  ],", "  \"n\": 1", "}"},
       {"type: \"note\"", "tags: [\"a\", \"b\"]", "n: 1"}},
      {{"{", "  \"tags\": []", "}"}, {"tags: []"}},
      {{"{", "  \"a\",", "}"}, {}},
      {{"{", "  \"tags\": [", "    \"a\""}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(GetFrontMatterLines(c.json), c.expected) << c.json[1];
}

TEST(JsonFriendlyTest, IsDateOrTime) {
  for (const char* text : {"2023-10-16", "2023/1/2", "2023-10-16 09:05", "2023-10-16T09:05:03.250Z", "9:05",
                           "23:59:59.1234567", "2023-10-16T09:05:03+02:00"}) {
    EXPECT_TRUE(IsDateOrTime(text)) << text;
  }
  // 2023, 12 and 1.5 must not count as dates, or plain numbers would be quoted. Impossible days
  // such as 2023-02-30, a single digit for the minutes and mixed separators are refused as well.
  for (const char* text : {"2023", "12", "1.5", "2023-13-01", "2023-02-30", "24:00", "9:5", "2023-10-16T", "10:30 x",
                           "2023-10/16", "draft"}) {
    EXPECT_FALSE(IsDateOrTime(text)) << text;
  }
}

TEST(ConvertFrontMatterToJsonFriendlyTest, RewritesSimpleFrontMatterOnce) {
  TempDir dir;
  const fs::path plan =
      Note(dir, "plan.md", "---\nstatus: draft\ntags: [\"a\",\"b\"]\npath: C:\\new\n---\n# T\nbody: stays\n");
  const std::string unconvertible = "---\nlist:\n  - a\n---\n# T\n";
  Note(dir, "yaml-list.md", unconvertible);
  const std::string noFrontMatter = "intro: x\n---\n# T\n";
  Note(dir, "rule.md", noFrontMatter);
  const ino_t inode = Inode(plan);
  EXPECT_EQ(ConvertFrontMatterToJsonFriendly(ReadTree(dir.Path())), 1);
  EXPECT_EQ(ReadFile(plan), Platform::TerminateLines({"---", "status: \"draft\"", "tags: [\"a\", \"b\"]",
                                                      "path: \"C:\\\\new\"", "---", "# T", "body: stays"}));
  EXPECT_EQ(Platform::GetLastWriteTime(plan), kLastWrite);
  EXPECT_EQ(Inode(plan), inode);
  EXPECT_EQ(ReadFile(dir / "yaml-list.md"), unconvertible);
  EXPECT_EQ(ReadFile(dir / "rule.md"), noFrontMatter);
  EXPECT_EQ(ConvertFrontMatterToJsonFriendly(ReadTree(dir.Path())), 0);
}

// Every line of a note's body, after its front matter, is still there after both passes.
void ExpectBodyKept(const Lines& before, const Lines& after, const std::string& name) {
  const auto closing = FrontMatterClosingLine(before, GetLineNumber(before));
  // With the closing line at index 2 the body starts at 3; without front matter the whole note is
  // body.
  const std::size_t bodyStart = closing ? *closing + 1 : 0;
  // This must come before the compare below, since a shorter note would put the start of the range
  // ahead of after.begin().
  ASSERT_GE(after.size(), before.size() - bodyStart) << name;
  // The passes add or change lines ahead of the body, so it is matched from the end: of ten lines
  // with the body starting at 3, the last seven must be the last seven again.
  EXPECT_TRUE(std::equal(before.begin() + static_cast<std::ptrdiff_t>(bodyStart), before.end(),
                         after.end() - static_cast<std::ptrdiff_t>(before.size() - bodyStart)))
      << name;
}

TEST(FrontMatterPassesTest, CorpusNotesKeepTheirBodiesAndASecondRunWritesNothing) {
  TempDir dir;
  fs::copy(fs::path(VORLINDE_CORPUS_DIR) / "notes/foam-docs", dir / "docs", fs::copy_options::recursive);
  const auto settings = Testing::NoteSettings();
  const NoteCollection before = ReadTree(dir / "docs");
  ASSERT_GT(before.Size(), 80u);
  EXPECT_GT(SetFrontMatterAndH1(settings, before), 0);
  // Only note-properties.md holds a value the conversion must quote ("keywords: hello world, bonjour").
  EXPECT_EQ(ConvertFrontMatterToJsonFriendly(ReadTree(dir / "docs")), 1);
  const NoteCollection after = ReadTree(dir / "docs");
  for (const auto& entry : before) {
    const MarkdownFileAndLines& now = *after.Find(entry.Key);
    ExpectBodyKept(entry.Note.Lines, now.Lines, entry.Key);
    EXPECT_EQ(now.MarkdownFile.LastWriteDateTime, entry.Note.MarkdownFile.LastWriteDateTime) << entry.Key;
  }
  EXPECT_EQ(SetFrontMatterAndH1(settings, after), 0);
  EXPECT_EQ(ConvertFrontMatterToJsonFriendly(after), 0);
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperMarkdown
