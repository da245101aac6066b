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
  // The board is both notes root and start-at folder, so the destination has to lie beside it; one
  // among the notes is refused.
  const RunResult result =
      RunProgram({notes.Board.string(), "M", "-s", notes.Board.string(), "-d", out.string(), "s"});
  EXPECT_THAT(result.Output, Not(HasSubstr("fail:")));
  const std::string text = ReadFile(out / "columnsToCards.json");
  EXPECT_FALSE(text.ends_with("\n"));
  const Platform::JsonValue columns = Platform::ReadJson(text, "columnsToCards.json");
  // Stops the test here if the count is off, since the next lines index three members. Their order
  // matters too: the columns as in the index, then "Not Linked".
  ASSERT_EQ(columns.Members().size(), 3u);
  EXPECT_EQ(columns.Members()[0].Name, "Todo");
  EXPECT_EQ(columns.Members()[1].Name, "Done");
  EXPECT_EQ(columns.Members()[2].Name, "Not Linked");
  const auto file = [](const Platform::JsonValue& card) { return card.Find("FileName")->Text(); };
  EXPECT_EQ(file(columns.Find("Todo")->Elements().at(0)), "fix-login.md");
  EXPECT_EQ(file(columns.Find("Done")->Elements().at(0)), "ship.md");
  // The ship card has one second-level heading with checkboxes, "Steps", hence one entry. Its
  // total counts ticked and open boxes alike: "build" and "release" make 2.
  const auto& checkboxes = columns.Find("Done")->Elements().at(0).Find("H2WithCheckboxesCollection")->Elements();
  ASSERT_EQ(checkboxes.size(), 1u);
  EXPECT_EQ(checkboxes[0].Find("Total")->Text(), "2");
}

}  // namespace
}  // namespace Vorlinde::Testing
