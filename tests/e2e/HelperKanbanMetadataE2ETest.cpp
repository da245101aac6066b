#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "e2e/TaskOutput.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// A board whose index has a card above its first column, a missing card, a column named with
// trailing blanks behind a "## " line that is no column, and cards that need a new heading,
// a new status line, or nothing.
struct Board {
  TempDir Root;
  // Built from Root, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  fs::path Folder = Root / ".kanbn";

  Board() {
    WriteFile(Folder / "index.md",
              "---\nstartedColumns: []\n---\n\n# Board\n\n- [early](tasks/early.md)\n\n## Todo\n\n"
              "- [fix-login](tasks/fix-login.md)\n- [missing](tasks/missing.md)\n### Sub\n## \n## Doing  \n"
              "- [done-right](tasks/done-right.md)\n- [no-status](tasks/no-status.md)\n");
    Card("early.md", "---\ntype: task\n---\n# Early\n", "2022-05-01 10:00:00");
    Card("fix-login.md", "---\nstatus: \"0-Old\"\n---\n\n# Fix the login\n", "2023-10-16 09:30:12");
    Card("done-right.md", "---\r\nstatus: \"2-Doing  \"\r\n---\r\n\r\n# Done right\r\n", "2024-01-31 08:00:00");
    Card("no-status.md", "---\ntype: task\n---\n# No status\n", "2022-05-01 10:00:00");
  }

  // The time is set after the content, because writing the file would replace it with the current
  // time. The stamps expected in the index depend on it.
  void Card(const std::string& name, const std::string& content, const std::string& lastWrite) {
    WriteFile(Folder / "tasks" / name, content);
    Touch(Folder / "tasks" / name, lastWrite);
  }

  std::string Read(const std::string& name) const { return ReadFile(Folder / name); }
};

// A stamp is the last write time in ticks of 100 ns since the start of year 1, so 2023-10-16
// 09:30:12 becomes 638330454120000000. It stands before the dash, separated by "~~~". The card
// above the first column and the missing card get none, and every line now ends in CRLF.
constexpr const char* kStampedIndex =
    "---\r\nstartedColumns: []\r\n---\r\n\r\n# Board\r\n\r\n- [early](tasks/early.md)\r\n\r\n## Todo\r\n\r\n"
    "638330454120000000~~~- [fix-login](tasks/fix-login.md)\r\n- [missing](tasks/missing.md)\r\n### Sub\r\n## \r\n"
    "## Doing  \r\n638422848000000000~~~- [done-right](tasks/done-right.md)\r\n"
    "637869960000000000~~~- [no-status](tasks/no-status.md)\r\n";

TEST(KanbanMetadataTest, WritesStatusLinesAndHeadingsAndStampsTheIndex) {
  Board board;
  // Taken before the run, so that the later comparison shows the card was not written at all,
  // rather than written again with the same bytes.
  const fs::file_time_type untouched = fs::last_write_time(board.Folder / "tasks/done-right.md");
  const RunResult result = RunProgram({board.Folder.string(), "K", "s"});
  EXPECT_THAT(TaskLines(result), IsEmpty());
  EXPECT_EQ(board.Read("index.md"), kStampedIndex);
  // A card above the first column has no status to receive, so even its LF line ends survive.
  EXPECT_EQ(board.Read("tasks/early.md"), "---\ntype: task\n---\n# Early\n");
  // The old status is replaced by the column's. The heading becomes "fix-the-login", which differs
  // from the file name fix-login, while "Done right" and "No status" match their file names in
  // that form and stay as written.
  EXPECT_EQ(board.Read("tasks/fix-login.md"), "---\r\nstatus: \"1-Todo\"\r\n---\r\n\r\n# fix-the-login\r\n");
  // The trailing blanks of the column name belong to the status, so this card already has the
  // right line and needs no change.
  EXPECT_EQ(board.Read("tasks/done-right.md"), "---\r\nstatus: \"2-Doing  \"\r\n---\r\n\r\n# Done right\r\n");
  EXPECT_EQ(fs::last_write_time(board.Folder / "tasks/done-right.md"), untouched);
  // A card without a status line gets one as the last line of its front matter.
  EXPECT_EQ(board.Read("tasks/no-status.md"), "---\r\ntype: task\r\nstatus: \"2-Doing  \"\r\n---\r\n# No status\r\n");
  // The full listing also shows that no file was created for the missing card and that no
  // temporary file was left behind.
  EXPECT_THAT(Tree(board.Folder), ElementsAre("index.md", "tasks/", "tasks/done-right.md", "tasks/early.md",
                                              "tasks/fix-login.md", "tasks/no-status.md"));
}

TEST(KanbanMetadataTest, RewrittenCardsAndTheIndexKeepTheirIdentity) {
  Board board;
  // Written in place, a file keeps its inode and with it its creation time.
  const auto inode = [](const fs::path& file) {
    // The keyword struct is needed here, because the function stat hides the type of the same
    // name.
    struct stat info {};
    stat(file.c_str(), &info);
    return info.st_ino;
  };
  const auto card = inode(board.Folder / "tasks/fix-login.md");
  const auto index = inode(board.Folder / "index.md");
  RunProgram({board.Folder.string(), "K", "s"});
  EXPECT_EQ(inode(board.Folder / "tasks/fix-login.md"), card);
  EXPECT_EQ(inode(board.Folder / "index.md"), index);
}

TEST(KanbanMetadataTest, AStampedCardIsLeftAloneByTheNextRun) {
  Board board;
  RunProgram({board.Folder.string(), "K", "s"});
  // The new status and heading would both be rewritten if the card were handled again. The stamp
  // in the index alone prevents that, even though the file has changed since.
  WriteFile(board.Folder / "tasks/fix-login.md", "---\nstatus: \"9-Moved by hand\"\n---\n# Fix the login\n");
  const RunResult result = RunProgram({board.Folder.string(), "K", "s"});
  EXPECT_THAT(TaskLines(result), IsEmpty());
  EXPECT_EQ(board.Read("index.md"), kStampedIndex);
  EXPECT_EQ(board.Read("tasks/fix-login.md"), "---\nstatus: \"9-Moved by hand\"\n---\n# Fix the login\n");
}

TEST(KanbanMetadataTest, TheLaterColumnOfACardListedTwiceWins) {
  // The card stands in column 1 and column 2, and the status that remains is "2-Done". Writing the
  // card changes its last write time, so a time read afterwards would give a different stamp.
  TempDir root;
  WriteFile(root / "b/index.md", "## Todo\n- [a](a.md)\n## Done\n- [a](a.md)\n");
  WriteFile(root / "b/a.md", "---\n---\n# a\n");
  Touch(root / "b/a.md", "2023-10-16 09:30:12");
  RunProgram({(root / "b").string(), "K", "s"});
  EXPECT_EQ(ReadFile(root / "b/a.md"), "---\r\nstatus: \"2-Done\"\r\n---\r\n# a\r\n");
  // Both stamps carry the time the card had when the index was read.
  EXPECT_EQ(ReadFile(root / "b/index.md"),
            "## Todo\r\n638330454120000000~~~- [a](a.md)\r\n## Done\r\n638330454120000000~~~- [a](a.md)\r\n");
}

TEST(KanbanMetadataTest, AFolderWithoutIndexIsLeftAsItIs) {
  TempDir root;
  WriteFile(root / "board/note.md", "---\n---\n# x\n");
  // The folder holds a file that could pass for a card, but without an index.md nothing links to
  // it, and the run ends without any message.
  const RunResult result = RunProgram({(root / "board").string(), "K", "s"});
  EXPECT_THAT(TaskLines(result), IsEmpty());
  EXPECT_THAT(Tree(root / "board"), ElementsAre("note.md"));
  EXPECT_EQ(ReadFile(root / "board/note.md"), "---\n---\n# x\n");
}

TEST(KanbanMetadataTest, ACardWithoutFrontMatterStopsTheStepAndNoStampSurvives) {
  TempDir root;
  // The faulty card stands between two good ones, which shows the order of the work: a.md is
  // written, bare.md stops the step, and c.md is never reached.
  const std::string index = "## Todo\n- [a](a.md)\n- [bare](bare.md)\n- [c](c.md)\n";
  WriteFile(root / "b/index.md", index);
  WriteFile(root / "b/a.md", "---\n---\n# a\n");
  WriteFile(root / "b/bare.md", "# bare\n");
  WriteFile(root / "b/c.md", "---\n---\n# c\n");
  const RunResult result = RunProgram({(root / "b").string(), "K", "s"});
  const std::vector<std::string> lines = TaskLines(result);
  // Guards the call of front below, which is undefined on an empty vector.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "fail: SetMetadata must be executed first!");
  EXPECT_EQ(ReadFile(root / "b/a.md"), "---\r\nstatus: \"1-Todo\"\r\n---\r\n# a\r\n");
  EXPECT_EQ(ReadFile(root / "b/bare.md"), "# bare\n");
  EXPECT_EQ(ReadFile(root / "b/c.md"), "---\n---\n# c\n");
  // The index keeps even its LF line ends, so it is written only after the cards are done. Without
  // a stamp, a.md is not passed over by a later run.
  EXPECT_EQ(ReadFile(root / "b/index.md"), index);
}

TEST(KanbanMetadataTest, TheStatusGoesOnlyIntoFrontMatter) {
  TempDir root;
  // The ruled card comes first and stops the step, so body.md is only handled in the second run,
  // once the index has been rewritten without the ruled card.
  WriteFile(root / "b/index.md", "## Todo\n- [ruled](ruled.md)\n- [body](body.md)\n");
  // A rule under a line of text is no front matter, and a body line that reads "status: " is text.
  WriteFile(root / "b/body.md", "---\ntype: task\n---\n# body\nstatus: done by hand\n");
  WriteFile(root / "b/ruled.md", "Intro\n---\n# ruled\n");
  const RunResult result = RunProgram({(root / "b").string(), "K", "s"});
  EXPECT_EQ(TaskLines(result).front(), "fail: SetMetadata must be executed first!");
  EXPECT_EQ(ReadFile(root / "b/ruled.md"), "Intro\n---\n# ruled\n");

  WriteFile(root / "b/index.md", "## Todo\n- [body](body.md)\n");
  RunProgram({(root / "b").string(), "K", "s"});
  // The status line goes in above the closing rule although the body already has a line starting
  // with "status: ". Only the line ends of that body line change.
  EXPECT_EQ(ReadFile(root / "b/body.md"),
            "---\r\ntype: task\r\nstatus: \"1-Todo\"\r\n---\r\n# body\r\nstatus: done by hand\r\n");
}

TEST(KanbanMetadataTest, ACardOutsideTheBoardStopsTheStepBeforeAnyWrite) {
  TempDir root;
  // The path leads to a file that does exist, so it is refused for its place and not for being
  // absent. The card a.md is listed before it and still stays unwritten, so the paths are checked
  // before the first card is written.
  const std::string index = "## Todo\n- [a](a.md)\n- [out](../out.md)\n";
  WriteFile(root / "b/index.md", index);
  WriteFile(root / "b/a.md", "---\n---\n# a\n");
  WriteFile(root / "out.md", "---\n---\n# out\n");
  const RunResult result = RunProgram({(root / "b").string(), "K", "s"});
  EXPECT_THAT(result.Output, HasSubstr("fail: The card <../out.md> of <" + (root / "b/index.md").string() +
                                       "> lies outside the board folder!"));
  EXPECT_EQ(ReadFile(root / "b/a.md"), "---\n---\n# a\n");
  EXPECT_EQ(ReadFile(root / "out.md"), "---\n---\n# out\n");
  EXPECT_EQ(ReadFile(root / "b/index.md"), index);
}

TEST(KanbanMetadataTest, TextThatIsNotValidIsNeverRewritten) {
  TempDir root;
  // The byte FF never occurs in UTF-8. Rewriting such text could lose the byte, so the file has to
  // stay as it is.
  const std::string broken = "---\n---\n# broken \xFF\n";
  WriteFile(root / "b/index.md", "## Todo\n- [broken](broken.md)\n- [a](a.md)\n");
  WriteFile(root / "b/broken.md", broken);
  WriteFile(root / "b/a.md", "---\n---\n# a\n");
  Touch(root / "b/a.md", "2023-10-16 09:30:12");
  const RunResult result = RunProgram({(root / "b").string(), "K", "s"});
  EXPECT_THAT(TaskLines(result),
              ElementsAre("warn: <" + (root / "b/broken.md").string() + "> is not valid text and stays as it is"));
  EXPECT_EQ(ReadFile(root / "b/broken.md"), broken);
  // A broken card only costs its own stamp: the other card is handled and the index is still
  // written with CRLF.
  EXPECT_EQ(ReadFile(root / "b/index.md"), "## Todo\r\n- [broken](broken.md)\r\n638330454120000000~~~- [a](a.md)\r\n");

  const std::string brokenIndex = "## Todo \xFF\n- [a](a.md)\n";
  WriteFile(root / "c/index.md", brokenIndex);
  WriteFile(root / "c/a.md", "---\n---\n# a\n");
  // A broken index, unlike a broken card, stops the whole step, and the valid card beside it stays
  // untouched.
  const RunResult stopped = RunProgram({(root / "c").string(), "K", "s"});
  EXPECT_THAT(stopped.Output,
              HasSubstr("fail: <" + (root / "c/index.md").string() + "> is not valid text and stays as it is!"));
  EXPECT_EQ(ReadFile(root / "c/index.md"), brokenIndex);
  EXPECT_EQ(ReadFile(root / "c/a.md"), "---\n---\n# a\n");
}

TEST(KanbanMetadataTest, TheRealBoardGetsItsColumnsAsStatusLines) {
  TempDir root;
  fs::copy(fs::path(VORLINDE_CORPUS_DIR) / "kanban/rpg-game/.kanbn", root / ".kanbn", fs::copy_options::recursive);
  // The copies take over the permissions of the corpus, which may be read-only, and the program
  // has to write to them.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / ".kanbn")) {
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
  }
  // The iterator visits what lies inside the folder but not the folder itself, so that needs its
  // own call.
  fs::permissions(root / ".kanbn", fs::perms::owner_write, fs::perm_options::add);
  const RunResult result = RunProgram({(root / ".kanbn").string(), "K", "s"});
  EXPECT_THAT(TaskLines(result), IsEmpty());
  const std::string camera = ReadFile(root / ".kanbn/tasks/camera.md");
  EXPECT_THAT(camera, HasSubstr("tags: []\r\nstatus: \"1-Todo\"\r\n---\r\n\r\n# Camera\r\n"));
  EXPECT_THAT(ReadFile(root / ".kanbn/tasks/entity-component-system.md"),
              HasSubstr("status: \"2-In Progress\"\r\n---\r\n\r\n# Entity Component System\r\n"));
  EXPECT_THAT(ReadFile(root / ".kanbn/tasks/content-manager.md"), HasSubstr("status: \"3-Done\"\r\n---\r\n"));
  const std::string index = ReadFile(root / ".kanbn/index.md");
  EXPECT_THAT(index, HasSubstr("~~~- [camera](tasks/camera.md)\r\n"));
  // A card line that starts with "- [" right after a line break has no stamp, so finding none
  // means that all card lines were stamped.
  EXPECT_THAT(index, Not(HasSubstr("\r\n- [")));
}

// A card that is a link to a note outside the board is passed over like a missing one: the
// note it names is never rewritten.
TEST(KanbanMetadataTest, ACardThatIsALinkLeavesTheNoteItNamesAlone) {
  Board board;
  const std::string outside = "---\ntype: task\n---\n# Outside\n";
  WriteFile(board.Root / "outside.md", outside);
  fs::remove(board.Folder / "tasks/fix-login.md");
  fs::create_symlink("../../outside.md", board.Folder / "tasks/fix-login.md");
  RunProgram({board.Folder.string(), "K", "s"});
  EXPECT_EQ(ReadFile(board.Root / "outside.md"), outside);
  EXPECT_TRUE(fs::is_symlink(board.Folder / "tasks/fix-login.md"));
}

}  // namespace
}  // namespace Vorlinde::Testing
