// Note repair (key M) run by the built program on small note trees and on a real one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "e2e/TaskOutput.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const fs::path kFoamDocs = fs::path(VORLINDE_CORPUS_DIR) / "notes" / "foam-docs";

// Every note last written on the same day, as if the repair followed the day's edits.
void TouchNotes(const fs::path& root, const std::string& date) {
  // Tree lists folders with a final slash, so the ending ".md" matches files alone.
  for (const std::string& name : Tree(root)) {
    if (name.ends_with(".md")) Touch(root / name, date);
  }
}

// Both stamps come from the last write time set by the test. This order, with the type last, fits
// a note that had front matter without a type; one without front matter gets the type first.
const std::string kStamps =
    "created: \"2023-10-16T09:05:03.000Z\"\r\nupdated: \"2023-10-16T09:05:03.000Z\"\r\ntype: \"note\"\r\n";

TEST(NoteRepairTest, EveryPassInTurnThenASecondRunChangesNothing) {
  TempDir root;
  const fs::path notes = root / "notes";
  // plan.md has an unquoted status, a link to itself and a wiki link with an alias; ideas.md has
  // no front matter or heading, a link to a name with a space and a link to nothing. Big Ideas.md
  // lacks just the stamps, and the picture must stay as it is.
  WriteFiles(notes, {{"plan.md",
                     "---\nstatus: draft\n---\n\n# Project plan\nSelf: [[plan]]\nSee [[ideas|my ideas]] today.\n"
                     "Web: [site](https://example.org/A B.md)\n"},
                    {"ideas.md", "Some ideas\n[more](Big Ideas.md#top)\n[[Nowhere]]\n"},
                    {"Big Ideas.md", "---\ntype: \"note\"\n---\n\n# Big ideas\n"},
                    {"picture.png", "png"}});
  TouchNotes(notes, "2023-10-16 09:05:03");
  const RunResult first = RunProgram({notes.string(), "M", "s"});
  // The order of the lines is the order of the passes, and later ones build on earlier ones.
  // ideas.md first gets the heading "ideas" from its file name, and the wiki link pass then uses
  // that heading as link text, so "[[ideas|my ideas]]" becomes "[ideas](ideas.md)" and the alias
  // is dropped. The last pass turns "Big Ideas.md#top" into "big-ideas.md#top", with the target's
  // heading as text. A missing target is logged and its link left alone.
  EXPECT_THAT(TaskLines(first), ElementsAre("info: 3 Markdown file(s) were updated",  // stamps and headings
                                            "info: 1 Markdown file(s) were updated",  // "draft" quoted
                                            "info: 1 Markdown file(s) were updated",  // the self link struck
                                            "info: Didn't find [[Nowhere]] in <ideas>",
                                            "info: 1 Markdown file(s) were updated",  // the wiki link
                                            "info: 1 Markdown file(s) were updated"));  // the renamed link
  const Files repaired = {
      {"big-ideas.md",
       "---\r\ntype: \"note\"\r\ncreated: \"2023-10-16T09:05:03.000Z\"\r\nupdated: \"2023-10-16T09:05:03.000Z\"\r\n"
       "---\r\n\r\n# Big ideas\r\n"},
      {"ideas.md",
       "---\r\ntype: \"note\"\r\ncreated: \"2023-10-16T09:05:03.000Z\"\r\nupdated: \"2023-10-16T09:05:03.000Z\"\r\n"
       "---\r\n\r\n# ideas\r\n\r\nSome ideas\r\n[Big ideas](big-ideas.md#top)\r\n[[Nowhere]]\r\n"},
      {"picture.png", "png"},
      {"plan.md",
       "---\r\nstatus: \"draft\"\r\n" + kStamps +
           "---\r\n\r\n# Project plan\r\nSelf: ~~plan.md~~\r\nSee [ideas](ideas.md) today.\r\n"
           "Web: [site](https://example.org/A B.md)\r\n"},
  };
  EXPECT_EQ(ReadFiles(notes), repaired);

  // The notes were just rewritten, so their times are put back to the same day, at a later hour.
  // The "updated" stamp must stay at 09:05:03: a change of hour within the day is no reason to
  // write.
  TouchNotes(notes, "2023-10-16 18:00:00");
  const RunResult second = RunProgram({notes.string(), "M", "s"});
  EXPECT_THAT(TaskLines(second), ElementsAre("info: Didn't find [[Nowhere]] in <ideas>"));
  EXPECT_EQ(ReadFiles(notes), repaired);
}

TEST(NoteRepairTest, WithAStartAtFolderAndADestinationTheOutlinesAreWritten) {
  TempDir root;
  WriteFiles(root / "notes", {{"work/top.md", "---\ntype: \"note\"\n---\n\n# top\n## Goals\n[Child](../child.md)\n"},
                             {"child.md", "---\ntype: \"note\"\n---\n\n# Child\n## Steps\n"}});
  TouchNotes(root / "notes", "2023-10-16 09:05:03");
  const RunResult result = RunProgram({(root / "notes").string(), "M", "-s", (root / "notes/work").string(), "-d",
                                       (root / "out").string(), "s"});
  // The outline leaves out front matter and the top heading, and puts the linked note's headings
  // below the link, one tab deeper. Its path counts from the start-at folder, hence "out/top.md"
  // and not "out/work/top.md".
  EXPECT_EQ(ReadFile(root / "out/top.md"), "## Goals\r\n[Child](../child.md)\r\n\t## Steps\r\n");
  // Outside the start-at folder a note is read for its links but never rewritten.
  EXPECT_EQ(ReadFile(root / "notes/child.md"), "---\ntype: \"note\"\n---\n\n# Child\n## Steps\n");
  // What follows the outlines is the board file's to say.
  EXPECT_THAT(result.Output, HasSubstr("info: 1 Markdown file(s) were updated"));
}

TEST(NoteRepairTest, ADestinationAmongTheNotesIsRefusedBeforeAnyNoteIsTouched) {
  const struct {
    const char* what;
    const char* startAt;
    const char* destination;
    // The folder the message must name. The notes root and the start-at folder are both checked,
    // and a destination equal to one of them counts as inside it.
    const char* inside;
  } cases[] = {
      {"below the notes root", "notes/work", "notes/out", "notes"},
      {"the notes root itself", "notes/work", "notes", "notes"},
      {"the start-at folder, which lies elsewhere", "other", "other", "other"},
      {"below the start-at folder", "other", "other/out", "other"},
  };
  for (const auto& c : cases) {
    TempDir root;
    // These notes lack stamps and headings and end their lines in "\n", so a pass that ran before
    // the refusal would change them and show in the comparison.
    WriteFiles(root.Path(), {{"notes/work/a.md", "[[b]]\n"}, {"notes/b.md", "x\n"}, {"other/c.md", "y\n"}});
    const Files before = ReadFiles(root.Path());
    const RunResult result = RunProgram({(root / "notes").string(), "M", "-s", (root / c.startAt).string(), "-d",
                                         (root / c.destination).string(), "s"});
    EXPECT_THAT(TaskLines(result),
                ElementsAre("fail: The -d path <" + (root / c.destination).string() + "> must lie outside <" +
                                (root / c.inside).string() + ">: what is written there would land among the notes!",
                            HasSubstr("   at ")))
        << c.what;
    fs::remove_all(root / "notes/out");
    fs::remove_all(root / "other/out");
    EXPECT_EQ(ReadFiles(root.Path()), before) << c.what;
  }
}

TEST(NoteRepairTest, AStartAtFolderThatDoesNotExistEndsTheTaskBeforeAnyPass) {
  TempDir root;
  WriteFiles(root / "notes", {{"a.md", "x\n"}});
  const RunResult result = RunProgram({(root / "notes").string(), "M", "-s", (root / "none").string(), "s"});
  EXPECT_THAT(TaskLines(result), ElementsAre("fail: Start at directory <" + (root / "none").string() + "> doesn't exist!",
                                             HasSubstr("   at ")));
  // A repair would have added front matter and a heading, so the bare line shows that no pass ran.
  EXPECT_EQ(ReadFile(root / "notes/a.md"), "x\n");
}

// A real tree of notes: nothing is lost, every file that is no note stays as it was, and once
// the first run has repaired what it could, a run on the same day writes nothing.
TEST(NoteRepairTest, TheFoamDocumentationKeepsEveryFileAndSettles) {
  TempDir root;
  const fs::path notes = root / "foam-docs";
  // The repair rewrites and renames in place, so it works on a copy and leaves the corpus as it
  // is.
  fs::copy(kFoamDocs, notes, fs::copy_options::recursive);
  TouchNotes(notes, "2023-10-16 09:05:03");
  std::size_t noteCount = 0;
  Files others;
  for (const auto& [name, content] : ReadFiles(notes)) {
    // Notes are merely counted, because a repair may change both their names and their text. Other
    // files are kept by name and content and must match exactly.
    if (name.ends_with(".md")) ++noteCount;
    else others[name] = content;
  }
  const RunResult first = RunProgram({notes.string(), "M", "s"});
  EXPECT_THAT(first.Output, Not(HasSubstr("fail:")));
  std::size_t notesAfter = 0;
  Files othersAfter;
  for (const auto& [name, content] : ReadFiles(notes)) {
    if (name.ends_with(".md")) ++notesAfter;
    else othersAfter[name] = content;
  }
  EXPECT_EQ(notesAfter, noteCount);
  EXPECT_EQ(othersAfter, others);

  std::vector<std::string> settled;
  // One run's repairs may give the next one something to do, so up to three more runs are allowed.
  // The loop ends at the first run that reports no update, and that run must also have left the
  // files unchanged.
  for (int run = 0; run < 3; ++run) {
    // Needed before each run: the one before may have written notes, and a new day would bring new
    // "updated" stamps.
    TouchNotes(notes, "2023-10-16 18:00:00");
    const Files before = ReadFiles(notes);
    const RunResult again = RunProgram({notes.string(), "M", "s"});
    settled.clear();
    for (const std::string& line : TaskLines(again)) {
      // Lines about missing links come back on each run and mean no write, so they are not
      // collected.
      if (line.find("Markdown file(s) were updated") != std::string::npos) settled.push_back(line);
    }
    if (settled.empty()) {
      EXPECT_EQ(ReadFiles(notes), before);
      break;
    }
  }
  // Holds the update lines of the last run made. If the third run still wrote something, they are
  // left over and the test fails.
  EXPECT_THAT(settled, IsEmpty());
}

}  // namespace
}  // namespace Vorlinde::Testing
