// Daily and imported notes: the import slug, the blocks of an imported note, the old daily
// template and where it is moved, and the note tasks run on small folders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "notes/HelperCreateNoteFiles.hpp"
#include "platform/Error.hpp"
#include "support/CapturedLog.hpp"
#include "support/ProgramRun.hpp"
#include "support/ScopedTimeZone.hpp"
#include "support/ScopedVariable.hpp"

namespace Vorlinde::Helpers::HelperCreateNoteFiles {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using Testing::ScopedVariable;
using Testing::TempDir;

// In "Buy Milk & Eggs" the blank, ampersand and blank give three dashes; a single pass turns the
// first two into one and leaves the third, so two remain. The accented e is two UTF-8 bytes but
// one UTF-16 unit, hence one dash. The literals with \x80 are split before b because b is a hex
// digit and would join the escape.
TEST(ImportSlugTest, LowerCasedWithEveryOtherCharacterADashAndDoubleDashesHalvedOnce) {
  const struct {
    const char* text;
    const char* slug;
  } cases[] = {
      {"Buy Milk", "buy-milk"},
      {"Buy Milk & Eggs", "buy-milk--eggs"},
      {"R\xC3\xA9union", "r-union"},
      {"a---b", "a--b"},
      {"a----b", "a--b"},
      {"Task-42", "task-42"},
      {"", ""},
      // Names that would be paths stay one plain name.
      {".", "-"},
      {"..", "-"},
      {"../up", "--up"},
      {"a/b\\c", "a-b-c"},
      // A character beyond the basic plane is two UTF-16 units, so two dashes.
      {"a\xF0\x9F\x98\x80"
       "b",
       "a-b"},
      {"a\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
       "b",
       "a--b"},
  };
  for (const auto& c : cases) EXPECT_EQ(ImportSlug(c.text), c.slug) << c.text;
}

TEST(ImportedNoteBlocksTest, TagsLinksAndAttributes) {
  EXPECT_EQ(GetTags("work;home:x;;"), "tags:\r\n- 'work'\r\n- 'home'");
  // Text that is not empty but holds no tag still gives the heading line, while empty text gives
  // no value at all.
  EXPECT_EQ(GetTags(";"), "tags:");
  EXPECT_EQ(GetTags(" a ;it's"), "tags:\r\n- ' a '\r\n- 'it''s'");
  EXPECT_EQ(GetTags(""), std::nullopt);

  // An entry is a bare name or name:target. The bare name becomes a wiki link of type and slug;
  // with a target it becomes a Markdown link whose target stays as written, blanks included. More
  // than one colon drops the entry, and what remains is an empty string rather than nullopt.
  EXPECT_EQ(GetLinks("task", "Buy Milk;Plan:docs/plan.md"), "- [[task/buy-milk]]\r\n- [task/plan](docs/plan.md)");
  EXPECT_EQ(GetLinks("task", " Big Idea : x y ;;"), "- [task/big-idea]( x y )");
  EXPECT_EQ(GetLinks("task", "a:b:c"), "");
  EXPECT_EQ(GetLinks("", "x"), "- [[/x]]");
  EXPECT_EQ(GetLinks("task", ""), std::nullopt);

  // The first six columns are parts of the note itself; those from the seventh on become
  // attributes. Their names and values are trimmed, and single quotes are doubled.
  const std::vector<std::string_view> header = {"type",  "title", "description", "tags",
                                                "links", "body",  " priority ",  "owner"};
  EXPECT_EQ(GetAttributes({"t", "x", "d", "", "", "b", " high "}, header), "priority: 'high'");
  // A value without a header is left out, and so is a header without a value, as owner in the row
  // above.
  EXPECT_EQ(GetAttributes({"t", "x", "d", "", "", "b", "high", "O'Neil", "no header"}, header),
            "priority: 'high'\r\nowner: 'O''Neil'");
  EXPECT_EQ(GetAttributes({"t", "x", "d", "", "", "b"}, header), std::nullopt);
}

TEST(ImportedNoteTest, TheWholeNoteWithItsStampFromTheTicks) {
  // 2023-10-16 09:05:03.2509999 on the wall clock: the stamp cuts the milliseconds, whatever the zone.
  const Testing::ScopedTimeZone zone("America/New_York");
  const std::vector<std::string_view> header = {"type", "title", "description", "tags", "links", "body", "priority"};
  // The type is trimmed and lower-cased, the title and body are trimmed. Quotes, backslashes, tabs
  // and control characters are escaped in the front matter, but the heading takes the title plain.
  EXPECT_EQ(GetImportedNote({" Task ", " Say \"hi\" ", "C:\\x\ty\x01", "a", "Buy Milk", " body ", "high"}, header,
                            638330439032509999),
            "---\r\ntype: \"task\"\r\ntitle: \"Say \\\"hi\\\"\"\r\ndescription: \"C:\\\\x\\ty\\u0001\"\r\n"
            "created: \"2023-10-16T09:05:03.250Z\"\r\nupdated: \"2023-10-16T09:05:03.250Z\"\r\n"
            "tags:\r\n- 'a'\r\npriority: 'high'\r\n---\r\n\r\n# Say \"hi\"\r\n\r\n- [[task/buy-milk]]\r\n\r\n"
            "## Comment 2023-10-16\r\n\r\nbody\r\n");
}

const std::string kStars = "*** *** *** *** *** *** *** *** ***";

TEST(OldDailyTemplateTest, AnyFirstLineThenTheTemplateExactly) {
  const std::vector<std::string> body = {kStars, kStars, kStars,   "",     "TODO:", kStars,
                                         kStars, "",     "Notes:", kStars, kStars};
  std::vector<std::string> note = {"# 2019-03-08"};
  note.insert(note.end(), body.begin(), body.end());
  EXPECT_TRUE(IsOldDailyTemplate(note));
  note.front() = "anything at all";
  EXPECT_TRUE(IsOldDailyTemplate(note));
  note.push_back("");
  EXPECT_FALSE(IsOldDailyTemplate(note));
  note.pop_back();
  note[5] = "TODO: call";
  EXPECT_FALSE(IsOldDailyTemplate(note));
  EXPECT_FALSE(IsOldDailyTemplate({}));
  // The test compares the lines joined with commas, so lines holding the commas match too.
  EXPECT_TRUE(IsOldDailyTemplate(
      {"x", kStars + "," + kStars, kStars, "", "TODO:", kStars, kStars, "", "Notes:", kStars, kStars}));
}

TEST(OtherDrivePathTest, TheWholeAbsolutePathBelowTheTickFolder) {
  const ScopedVariable dataHome("XDG_DATA_HOME", "/data/home");
  // ".." is resolved before the path is put below the tick folder, so it cannot lead out of that
  // folder, as the next check with more ".." than folders shows.
  EXPECT_EQ(OtherDrivePath("/notes/sub/../day.md", 638404848000000000),
            fs::path("/data/home/Vorlinde/other-drive/638404848000000000/notes/day.md"));
  EXPECT_EQ(OtherDrivePath("/../../day.md", 1), fs::path("/data/home/Vorlinde/other-drive/1/day.md"));
  const fs::path relative = OtherDrivePath("day.md", 1);
  EXPECT_EQ(relative, fs::path("/data/home/Vorlinde/other-drive/1") / fs::current_path().relative_path() / "day.md");
  {
    // A relative XDG_DATA_HOME is passed over as if it were unset, and the folder under HOME is
    // taken.
    const ScopedVariable relativeDataHome("XDG_DATA_HOME", "relative");
    const ScopedVariable home("HOME", "/users/someone");
    EXPECT_EQ(OtherDrivePath("/n/d.md", 1), fs::path("/users/someone/.local/share/Vorlinde/other-drive/1/n/d.md"));
  }
  // nullptr removes the variable; with neither of the two there is no folder to build on, and the
  // call throws.
  const ScopedVariable noDataHome("XDG_DATA_HOME", nullptr);
  const ScopedVariable noHome("HOME", nullptr);
  EXPECT_THROW(OtherDrivePath("/n/d.md", 1), Platform::Error);
}

TEST(CleanExistingFilesTest, AnEmptyChosenFolderIsKept) {
  TempDir root;
  // Folders a and b hold no file, so both go, but the chosen folder stays even when nothing is
  // left in it.
  fs::create_directories(root / "notes" / "a" / "b");
  Testing::CapturedLog log;
  CleanExistingFiles(log.Logger(), root / "notes", 1);
  EXPECT_THAT(Testing::Tree(root.Path()), ElementsAre("notes/"));
}

TEST(CreateImportFilesTest, TwoRowsForOnePathLeaveTheLaterOne) {
  TempDir root;
  // Same and same have one slug, so both rows name note/same.md, and the second row overwrites the
  // first without an error.
  Testing::WriteFile(root / "a.csv",
                     "type,title,description,tags,links,body\nnote,Same,first,,,1\nnote,same,second,,,2\n");
  CreateImportFiles(638404848000000000, {root / "a.csv"});
  EXPECT_THAT(Testing::ReadFile(root / "note/same.md"), ::testing::HasSubstr("description: \"second\""));
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperCreateNoteFiles
