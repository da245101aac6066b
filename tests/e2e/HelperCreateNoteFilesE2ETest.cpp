// Daily and imported notes (key N) run by the built program on small note folders, and note
// repair (key M) run over what it wrote.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "e2e/TaskOutput.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A frozen clock: both readings of the daily notes are equal, and the stamp is exact.
constexpr const char* kFrozen = "2024-01-10 12:00:00 x0";
// 2024-01-10 12:00:00 on the wall clock (TZ=UTC) as a tick count.
constexpr const char* kFrozenTicks = "638404848000000000";

// Runs the program with its data folder redirected by XDG_DATA_HOME, so whatever it moves to the
// "other drive" lands in the test's own folder. Unless a test passes another time, the clock is
// frozen and the stamps in notes can be compared exactly.
RunResult RunKey(const fs::path& folder, const std::string& key, const fs::path& dataHome,
                 const std::string& fakeTime = kFrozen) {
  RunOptions options;
  options.FakeTime = fakeTime;
  options.Environment["XDG_DATA_HOME"] = dataHome.string();
  return RunProgram({folder.string(), key, "s"}, options);
}

// Converts from the file clock to the system clock and drops the fraction of a second, so the
// result compares directly with calendar days and times.
std::chrono::sys_seconds LastWrite(const fs::path& path) {
  return std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(fs::last_write_time(path)));
}

// Counts through all levels but leaves out folders, so the week folders do not add to the number
// of notes.
std::size_t CountFiles(const fs::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) count += entry.is_regular_file() ? 1 : 0;
  return count;
}

// The six leading names mark an import file; columns after them become attributes of the note. The
// comparison heeds case, since the file headed "Type,Title" below is skipped. The closing break
// lets a test append its rows directly.
const std::string kImportHeader = "type,title,description,tags,links,body,priority,owner\n";

// The first row shows how cells are read: they are trimmed, the type is put in lower case,
// "home:x" keeps only "home", empty tags vanish, and the link with two colons is dropped. A row
// needs six cells, so the one with five and the blank line give no note.
TEST(CreateNoteFilesTest, EveryRowOfACsvAndATsvFileBecomesANote) {
  TempDir root;
  const fs::path notes = root / "notes";
  WriteFiles(notes, {{"a.csv", kImportHeader + " Task , Buy Milk & Eggs , Milk for the week ,work;home:x;;,"
                                               "Buy Milk;Plan:docs/plan.md;a:b:c,Get two bottles., high \n"
                                               "task,Réunion,six cells,;,,Body\n"
                                               "five,cells,only,x,y\n"
                                               "\n"
                                               ",,empty type and title,,,b\n"},
                     // The header, not the extension, decides the separator.
                     {"b.tsv",
                      "type\ttitle\tdescription\ttags\tlinks\tbody\tsize\n"
                      "Idea\tBuy Milk\ttab, separated\t\t\tcomma, inside\tbig\textra\n"},
                     {"c.tsv", kImportHeader + "idea,From a tsv,d,,,b\n"},
                     {"d.csv", "Type,Title,Description,Tags,Links,Body\nidea,Skipped,d,,,b\n"},
                     {"sub/e.csv", kImportHeader + "idea,Below the top,d,,,b\n"}});
  const RunResult result = RunKey(notes, "N", root / "data");
  EXPECT_THAT(TaskLines(result), ElementsAre("info: sub", "info: notes"));
  // In a title, a run of other characters ends as half as many hyphens, rounded up: the three in "
  // & " give two, the é of Réunion gives one. The row with empty type and title becomes ".md" in
  // the import folder itself. The file in "sub" gives no note, as only the top level is imported.
  EXPECT_THAT(Tree(notes),
              ElementsAre(".md", "a.csv", "b.tsv", "c.tsv", "d.csv", "idea/", "idea/buy-milk.md", "idea/from-a-tsv.md",
                          "sub/", "sub/e.csv", "task/", "task/buy-milk--eggs.md", "task/r-union.md"));
  EXPECT_EQ(ReadFile(notes / "task/buy-milk--eggs.md"),
            "---\r\ntype: \"task\"\r\ntitle: \"Buy Milk & Eggs\"\r\ndescription: \"Milk for the week\"\r\n"
            "created: \"2024-01-10T12:00:00.000Z\"\r\nupdated: \"2024-01-10T12:00:00.000Z\"\r\n"
            "tags:\r\n- 'work'\r\n- 'home'\r\npriority: 'high'\r\n---\r\n\r\n# Buy Milk & Eggs\r\n\r\n"
            "- [[task/buy-milk]]\r\n- [task/plan](docs/plan.md)\r\n\r\n## Comment 2024-01-10\r\n\r\n"
            "Get two bottles.\r\n");
  // The tag cell holds only ";", so the "tags:" line stays with nothing below it. In the next note
  // the cell is empty and the line is missing altogether.
  EXPECT_EQ(ReadFile(notes / "task/r-union.md"),
            "---\r\ntype: \"task\"\r\ntitle: \"Réunion\"\r\ndescription: \"six cells\"\r\n"
            "created: \"2024-01-10T12:00:00.000Z\"\r\nupdated: \"2024-01-10T12:00:00.000Z\"\r\n"
            "tags:\r\n---\r\n\r\n# Réunion\r\n\r\n\r\n## Comment 2024-01-10\r\n\r\nBody\r\n");
  EXPECT_EQ(ReadFile(notes / ".md"),
            "---\r\ntype: \"\"\r\ntitle: \"\"\r\ndescription: \"empty type and title\"\r\n"
            "created: \"2024-01-10T12:00:00.000Z\"\r\nupdated: \"2024-01-10T12:00:00.000Z\"\r\n"
            "---\r\n\r\n# \r\n\r\n\r\n## Comment 2024-01-10\r\n\r\nb\r\n");
  // Tab-separated: the commas stay in their cells, the cell without a header cell is no attribute.
  EXPECT_EQ(ReadFile(notes / "idea/buy-milk.md"),
            "---\r\ntype: \"idea\"\r\ntitle: \"Buy Milk\"\r\ndescription: \"tab, separated\"\r\n"
            "created: \"2024-01-10T12:00:00.000Z\"\r\nupdated: \"2024-01-10T12:00:00.000Z\"\r\n"
            "size: 'big'\r\n---\r\n\r\n# Buy Milk\r\n\r\n\r\n## Comment 2024-01-10\r\n\r\ncomma, inside\r\n");
  EXPECT_THAT(ReadFile(notes / "idea/from-a-tsv.md"), HasSubstr("title: \"From a tsv\"\r\n"));
}

// Dots and slashes turn into hyphens like other characters, so neither type nor title can lead out
// of the folder: ".." becomes "-", and the six characters of "../../" before "x" become three
// hyphens.
TEST(CreateNoteFilesTest, TitlesAndTypesThatLookLikePathsStayInTheImportFolder) {
  TempDir root;
  const fs::path notes = root / "notes";
  WriteFiles(notes, {{"a.csv", kImportHeader + "..,..,d,,,b\n.,/etc/passwd,d,,,b\n../up,../../x,d,,,b\n"}});
  RunKey(notes, "N", root / "data");
  // Lists the temporary root and not just the import folder, so a note written one level up would
  // show.
  EXPECT_THAT(Tree(root.Path()), ElementsAre("notes/", "notes/--up/", "notes/--up/---x.md", "notes/-/", "notes/-/-.md",
                                             "notes/-/-etc-passwd.md", "notes/a.csv"));
}

TEST(CreateNoteFilesTest, QuotesBackslashesAndTabsInTheFrontMatterReadBackAsWritten) {
  TempDir root;
  const fs::path notes = root / "notes";
  WriteFiles(notes, {{"a.csv", kImportHeader + "note,Say \"hi\",C:\\path\twith tab,,,b\n"}});
  RunKey(notes, "N", root / "data");
  EXPECT_THAT(ReadFile(notes / "note/say-hi-.md"),
              HasSubstr("title: \"Say \\\"hi\\\"\"\r\ndescription: \"C:\\\\path\\twith tab\"\r\n"));
  // Note repair reads the values through its JSON form and writes them with its own escapes.
  const RunResult repair = RunKey(notes, "M", root / "data");
  EXPECT_THAT(repair.Output, Not(HasSubstr("fail:")));
  EXPECT_THAT(ReadFile(notes / "note/say-hi-.md"),
              HasSubstr("title: \"Say \\u0022hi\\u0022\"\r\ndescription: \"C:\\\\path\\twith tab\"\r\n"));
}

TEST(CreateNoteFilesTest, AnImportFileThatIsNotValidTextIsNamedAndNothingIsWrittenFromIt) {
  TempDir root;
  const fs::path notes = root / "notes";
  // A CSV file that is no import file is passed over, whatever its bytes.
  WriteFiles(notes, {{"a.csv", "name,place\nCaf\xE9,here\n"},
                     {"b.csv", kImportHeader + "note,Caf\xE9,d,,,b\nnote,Fine,d,,,b\n"}});
  const RunResult result = RunKey(notes, "N", root / "data");
  EXPECT_THAT(result.Output, HasSubstr("fail: <" + (notes / "b.csv").string() + "> is not valid text"));
  // One unreadable row stops the whole file: the valid row "Fine" gives no note either. No daily
  // notes appear in its place.
  EXPECT_THAT(Tree(notes), ElementsAre("a.csv", "b.csv"));
}

// Without an import file the run writes daily notes, starting on the day after the faked date.
// Weeks start on Sunday and are counted afresh from January 1. 2028 begins on a Saturday, which
// fills week 1 alone, and as a leap year it ends on a Sunday, which opens week 54.
TEST(CreateNoteFilesTest, DailyNotesAcrossAYearEndInWeekFolders) {
  TempDir root;
  const fs::path notes = root / "notes";
  // Nested empty folders, so that the clean-up has something to remove before the notes are
  // written.
  fs::create_directories(notes / "empty" / "deeper");
  // A running clock: the two readings differ, so 1000 days from 2028-12-30 to 2031-09-25.
  const RunResult result = RunKey(notes, "N", root / "data", "2028-12-29 08:30:00");
  // The clean-up takes the empty chosen folder too; it is made again for the notes.
  EXPECT_THAT(TaskLines(result), ElementsAre("info: empty", "info: notes"));
  ASSERT_TRUE(fs::is_directory(notes));
  const std::vector<std::string> entries = Tree(notes);
  ASSERT_FALSE(entries.empty());
  // 2028-12-29 08:30:00 is 639972882000000000 ticks; the clock ran a little before they were taken.
  const std::string tickName = entries.front().substr(0, entries.front().find('/'));
  // Nine of the eighteen digits are compared. The other nine span 1000000000 ticks, or 100
  // seconds, so the check holds as long as the program takes its reading within that time after
  // the start.
  EXPECT_EQ(tickName.substr(0, 9), "639972882");
  const fs::path ticks = notes / tickName;
  EXPECT_EQ(CountFiles(notes), 1000u);
  EXPECT_TRUE(fs::exists(ticks / "2028/Week_53/2028-12-30.md"));
  EXPECT_TRUE(fs::exists(ticks / "2031/Week_39/2031-09-25.md"));
  // With 1000 notes counted and both ends present, the missing next day fixes the range exactly.
  EXPECT_FALSE(fs::exists(ticks / "2031/Week_39/2031-09-26.md"));
  EXPECT_EQ(ReadFile(ticks / "2028/Week_54/2028-12-31.md"),
            "---\r\ntype: daily-note\r\ncreated: 2028-12-31\r\n---\r\n\r\n# 2028-12-31 Sunday\r\n\r\n```bash\r\n\r\n```"
            "\r\n");
  EXPECT_THAT(Tree(ticks / "2028/Week_54"), ElementsAre("2028-12-31.md"));
  // January 1, 2029 is a Monday, so the first week has six days and January 7 opens Week_02.
  EXPECT_THAT(Tree(ticks / "2029/Week_01"), ElementsAre("2029-01-01.md", "2029-01-02.md", "2029-01-03.md",
                                                        "2029-01-04.md", "2029-01-05.md", "2029-01-06.md"));
  EXPECT_THAT(ReadFile(ticks / "2029/Week_01/2029-01-01.md"), HasSubstr("# 2029-01-01 Monday\r\n"));
  // Each week folder carries its first day, at the time of day of the run (a few seconds after start).
  using namespace std::chrono;
  // The first day is the first one that has a note in the folder, not the Sunday of the week:
  // Week_53 of 2028 would start on December 24, but the notes begin on the 30th.
  const struct {
    const char* folder;
    sys_days day;
  } weeks[] = {{"2028/Week_53", 2028y / December / 30},
               {"2028/Week_54", 2028y / December / 31},
               {"2029/Week_02", 2029y / January / 7},
               {"2031/Week_39", 2031y / September / 21}};
  for (const auto& week : weeks) {
    const sys_seconds time = LastWrite(ticks / week.folder);
    // The upper bound leaves the run one minute of its own clock to reach the last folder.
    EXPECT_GE(time, week.day + 8h + 30min) << week.folder;
    EXPECT_LT(time, week.day + 8h + 31min) << week.folder;
  }
}

TEST(CreateNoteFilesTest, ASecondRunLeavesDailyNotesAndRewritesImportedOnes) {
  TempDir root;
  const fs::path daily = root / "daily";
  fs::create_directories(daily);
  RunKey(daily, "N", root / "data");
  // A frozen clock: 999 days, and the second run names the same tick folder.
  EXPECT_EQ(CountFiles(daily), 999u);
  // The tick folder can be named in advance because the clock is frozen. January 11 is the first
  // day written, and it falls in Week_02, which starts on Sunday, January 7, 2024.
  const fs::path note = daily / kFrozenTicks / "2024/Week_02/2024-01-11.md";
  WriteFile(note, "my own words\n");
  RunKey(daily, "N", root / "data");
  // An existing daily note is kept, so a user's text survives a second run under the same tick
  // folder.
  EXPECT_EQ(ReadFile(note), "my own words\n");
  EXPECT_EQ(CountFiles(daily), 999u);

  const fs::path imports = root / "imports";
  WriteFiles(imports, {{"a.csv", kImportHeader + "note,One,d,,,b\n"}});
  RunKey(imports, "N", root / "data");
  const std::string imported = ReadFile(imports / "note/one.md");
  WriteFile(imports / "note/one.md", "edited\n");
  RunKey(imports, "N", root / "data");
  // The row is still in a.csv, so the second run writes the note again over the edit. The bytes
  // can match only because both runs stamp the same frozen time.
  EXPECT_EQ(ReadFile(imports / "note/one.md"), imported);
}

const std::string kStars = "*** *** *** *** *** *** *** *** ***";
// The first line may be anything; the rest must match. The test's "kept.md" puts one more line in
// front, which shifts the template down, and the file is then no longer recognised.
const std::string kOldTemplate = "# Any first line\n" + kStars + "\n" + kStars + "\n" + kStars + "\n\nTODO:\n" +
                                 kStars + "\n" + kStars + "\n\nNotes:\n" + kStars + "\n" + kStars + "\n";

TEST(CreateNoteFilesTest, OldTemplatesMoveToTheOtherDriveAndSelfLinksBecomeBold) {
  TempDir root;
  const fs::path notes = root / "notes";
  const fs::path data = root / "data";
  const fs::path otherDrive = data / "Vorlinde" / "other-drive" / kFrozenTicks;
  WriteFiles(notes, {{"2023/old.md", kOldTemplate},
                     {"2023/kept.md", "Edited\n" + kOldTemplate},
                     {"2023/taken.md", kOldTemplate},
                     {"x.md", "# x\nsee [[x]] and [[y]]\n[[x]]\n"},
                     {"y.md", "see [[x]]\n"},
                     {"bad.md", "[[bad]] \xFF\n"}});
  // relative_path drops the leading slash. Joining an absolute path would discard the part before
  // it, and the expected file would point back into the notes folder.
  const fs::path taken = otherDrive / fs::path(notes / "2023/taken.md").relative_path();
  // Occupies the target of the move. The run must then leave both files as they are: the template
  // stays in the notes folder and this text is not overwritten.
  WriteFile(taken, "in the way\n");
  const RunResult result = RunKey(notes, "N", data);
  EXPECT_THAT(TaskLines(result),
              Contains("warn: <" + (notes / "bad.md").string() + "> is not valid text and stays as it is"));
  EXPECT_EQ(ReadFile(otherDrive / fs::path(notes / "2023/old.md").relative_path()), kOldTemplate);
  EXPECT_FALSE(fs::exists(notes / "2023/old.md"));
  EXPECT_EQ(ReadFile(notes / "2023/taken.md"), kOldTemplate);
  EXPECT_EQ(ReadFile(taken), "in the way\n");
  EXPECT_EQ(ReadFile(notes / "2023/kept.md"), "Edited\n" + kOldTemplate);
  // Only a link to the note's own name becomes bold; the link to "y" stays. The changed file is
  // written with CR LF, while y.md, which links to "x" and not to itself, keeps its LF breaks
  // because it is not rewritten.
  EXPECT_EQ(ReadFile(notes / "x.md"), "# x\r\nsee __x__ and [[y]]\r\n__x__\r\n");
  EXPECT_EQ(ReadFile(notes / "y.md"), "see [[x]]\n");
  // The file holds a link to itself, but the byte FF is not valid UTF-8, so it is left unchanged
  // and only the warning mentions it.
  EXPECT_EQ(ReadFile(notes / "bad.md"), "[[bad]] \xFF\n");
  // Moving templates and changing links does not replace the daily notes; the same run still
  // writes them.
  EXPECT_TRUE(fs::exists(notes / kFrozenTicks / "2024/Week_02/2024-01-11.md"));
}

TEST(CreateNoteFilesTest, NoteRepairReadsEveryNoteThatWasWritten) {
  TempDir root;
  const fs::path notes = root / "notes";
  // The values are chosen to strain the repair: quotes, a backslash, a tab, tags and links, and a
  // row of six empty cells that gives a note without type or title.
  WriteFiles(notes, {{"a.csv", kImportHeader +
                                   "Task,Buy Milk & Eggs,\"quoted\",work;home:x,Buy Milk;Plan:docs/plan.md,Body,high\n"
                                   "note,Back\\slash,tab\there,,,b\n,,,,,\n"}});
  fs::create_directories(root / "daily");
  for (const fs::path& folder : {notes, root / "daily"}) {
    // The notes must be written first, as the repair works on what this run leaves in the folder.
    // The loop covers both kinds, imported and daily.
    RunKey(folder, "N", root / "data");
    const RunResult repair = RunKey(folder, "M", root / "data");
    EXPECT_THAT(repair.Output, Not(HasSubstr("fail:"))) << repair.Output;
    EXPECT_THAT(repair.Output, HasSubstr("Markdown file(s) were updated")) << folder;
  }
  // The title holds one backslash, written as two in the front matter; the repair must neither
  // double them again nor reduce them.
  EXPECT_THAT(ReadFile(notes / "note/back-slash.md"), HasSubstr("title: \"Back\\\\slash\"\r\n"));
}

}  // namespace
}  // namespace Vorlinde::Testing
