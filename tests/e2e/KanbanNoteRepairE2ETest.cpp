// Note repair on a board folder: the cards get their status first (without stamping the index),
// and with a start-at folder and a destination the board's columns go into "columnsToCards.json".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/JsonReader.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// A board with two columns of one linked card each, and a note outside "tasks" that the index does
// not link. Root must stay declared before Board, whose initializer uses it.
struct BoardWithNotes {
  TempDir Root;
  fs::path Board = Root / ".kanbn";

  BoardWithNotes() {
    WriteFile(Board / "index.md",
              "---\ntype: Kanban\n---\n\n# Board\n\n## Todo\n\n- [fix-login](tasks/fix-login.md)\n\n## Done\n\n"
              "- [ship](tasks/ship.md)\n");
    WriteFile(Board / "tasks/fix-login.md", "---\ntype: task\n---\n\n# Fix login\n");
    WriteFile(Board / "tasks/ship.md", "---\ntype: task\n---\n\n# ship\n\n## Steps\n\n- [x] build\n- [ ] release\n");
    WriteFile(Board / "loose.md", "---\ntype: note\n---\n\n# loose\n");
  }
};

TEST(KanbanNoteRepairTest, CardsGetTheirStatusAndTheIndexIsNotStamped) {
  BoardWithNotes notes;
  const RunResult result = RunProgram({notes.Board.string(), "M", "s"});
  EXPECT_THAT(result.Output, Not(HasSubstr("fail:")));
  EXPECT_THAT(ReadFile(notes.Board / "tasks/fix-login.md"), HasSubstr("status: \"1-Todo\"\r\n"));
  EXPECT_THAT(ReadFile(notes.Board / "tasks/ship.md"), HasSubstr("status: \"2-Done\"\r\n"));
  EXPECT_THAT(ReadFile(notes.Board / "index.md"), Not(HasSubstr("~~~")));
}

TEST(KanbanNoteRepairTest, TheColumnsFileMapsEachColumnToItsCards) {
  BoardWithNotes notes;
  const fs::path out = notes.Root / "out";
  const RunResult result = RunProgram({notes.Board.string(), "M", "-s", notes.Board.string(), "-d", out.string(), "s"});
  EXPECT_THAT(result.Output, Not(HasSubstr("fail:")));
  const std::string text = ReadFile(out / "columnsToCards.json");
  EXPECT_FALSE(text.ends_with("\n"));
  const Platform::JsonValue columns = Platform::ReadJson(text, "columnsToCards.json");
  ASSERT_EQ(columns.Members().size(), 3u);
  EXPECT_EQ(columns.Members()[0].Name, "Todo");
  EXPECT_EQ(columns.Members()[1].Name, "Done");
  EXPECT_EQ(columns.Members()[2].Name, "Not Linked");
  const auto file = [](const Platform::JsonValue& card) { return card.Find("FileName")->Text(); };
  EXPECT_EQ(file(columns.Find("Todo")->Elements().at(0)), "fix-login.md");
  EXPECT_EQ(file(columns.Find("Done")->Elements().at(0)), "ship.md");
  const auto& checkboxes = columns.Find("Done")->Elements().at(0).Find("H2WithCheckboxesCollection")->Elements();
  ASSERT_EQ(checkboxes.size(), 1u);
  EXPECT_EQ(checkboxes[0].Find("Total")->Text(), "2");
}

// A real board: the cards keep the created day the board tool wrote (unquoted), and a card whose
// name needs its slug is renamed with the index's link following it, so the board still holds
// every card.
TEST(KanbanNoteRepairTest, ABoardKeepsItsCreatedDaysAndItsLinksThroughARename) {
  TempDir root;
  const fs::path board = root / "rpg-game" / ".kanbn";
  fs::copy(fs::path(VORLINDE_CORPUS_DIR) / "kanban" / "rpg-game", root / "rpg-game", fs::copy_options::recursive);
  fs::rename(board / "tasks/camera.md", board / "tasks/Camera Work.md");
  std::string index = ReadFile(board / "index.md");
  index.replace(index.find("(tasks/camera.md)"), 17, "(tasks/Camera Work.md)");
  WriteFile(board / "index.md", index);
  for (int run = 0; run < 3; ++run) {
    EXPECT_THAT(RunProgram({board.string(), "M", "s"}).Output, Not(HasSubstr("fail:"))) << run;
  }
  EXPECT_THAT(ReadFile(board / "tasks/camera-work.md"), HasSubstr("created: \"2021-04-11T17:36:21.681Z\"\r\n"));
  EXPECT_THAT(ReadFile(board / "tasks/game-class.md"), HasSubstr("created: \"2021-04-11T17:35:57.660Z\"\r\n"));
  EXPECT_THAT(ReadFile(board / "index.md"), HasSubstr("- [camera](tasks/camera-work.md)\r\n"));
  EXPECT_FALSE(fs::exists(board / "tasks/Camera Work.md"));
}

}  // namespace
}  // namespace Vorlinde::Testing
