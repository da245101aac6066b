#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "e2e/TaskOutput.hpp"
#include "support/Immutable.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(MoveToShorterSiblingTest, AReplacedFileGoesOldAndIsDeletedOnceItsReplacementIsIn) {
  TempDir root;
  WriteFile(root / "Reports_" / "a.txt", "new a");
  WriteFile(root / "Reports_" / "b", "new b");
  fs::create_directories(root / "Reports_" / "sub");
  WriteFile(root / "Reports" / "a.txt", "old a");
  WriteFile(root / "Reports" / "c.txt", "untouched");
  const RunResult result = RunProgram({(root / "Reports_").string(), "R", "s"});
  EXPECT_THAT(TaskLines(result), ElementsAre("info: <2> to move", "info: <1> to delete"));
  EXPECT_THAT(Tree(root.Path()),
              ElementsAre("Reports/", "Reports/a.txt", "Reports/b", "Reports/c.txt", "Reports_/", "Reports_/sub/"));
  EXPECT_EQ(ReadFile(root / "Reports" / "a.txt"), "new a");
  EXPECT_EQ(ReadFile(root / "Reports" / "c.txt"), "untouched");
}

// The source's own a.txt.old arrives after a.txt has pushed the old a.txt to that name: only
// the file that was set aside is deleted, the one moved in under its name stays.
TEST(MoveToShorterSiblingTest, AnOldFileOfTheSourceIsMovedNotDeleted) {
  TempDir root;
  WriteFile(root / "Reports_" / "a.txt", "new a");
  WriteFile(root / "Reports_" / "a.txt.old", "kept notes");
  WriteFile(root / "Reports" / "a.txt", "old a");
  const RunResult result = RunProgram({(root / "Reports_").string(), "R", "s"});
  EXPECT_THAT(TaskLines(result), ElementsAre("info: <2> to move", "info: <1> to delete"));
  EXPECT_THAT(Tree(root.Path()), ElementsAre("Reports/", "Reports/a.txt", "Reports/a.txt.old", "Reports_/"));
  EXPECT_EQ(ReadFile(root / "Reports" / "a.txt"), "new a");
  // Deleting by the suffix ".old" would remove this file too, and its only copy with it, since it
  // has already left the source folder.
  EXPECT_EQ(ReadFile(root / "Reports" / "a.txt.old"), "kept notes");
}

TEST(MoveToShorterSiblingTest, AFolderEndingInALetterOutsideAsciiFeedsTheFolderWithoutIt) {
  TempDir root;
  // The letter é takes two bytes in UTF-8. Cutting one byte instead of one character would leave a
  // broken name, and the folder Bericht would not be found.
  WriteFile(root / "Berichté" / "a.txt", "a");
  fs::create_directories(root / "Bericht");
  const RunResult result = RunProgram({(root / "Berichté").string(), "R", "s"});
  EXPECT_THAT(TaskLines(result), ElementsAre("info: <1> to move", "info: <0> to delete"));
  EXPECT_EQ(ReadFile(root / "Bericht" / "a.txt"), "a");
}

TEST(MoveToShorterSiblingTest, WithoutTheSiblingNothingMoves) {
  TempDir root;
  WriteFile(root / "Reports_" / "a.txt", "a");
  // The name R without its last character is empty, which leaves the path of the parent folder.
  // That folder exists but must be reported as missing, or b.txt would be moved over the parent's
  // own b.txt.
  WriteFile(root / "R" / "b.txt", "b");
  WriteFile(root / "b.txt", "a file of the parent, which is no sibling");
  for (const char* name : {"Reports_", "R"}) {
    const RunResult result = RunProgram({(root / name).string(), "R", "s"});
    const std::string shorter = (root / name).string().substr(0, (root / name).string().size() - 1);
    EXPECT_THAT(TaskLines(result), ElementsAre("info: <" + shorter + "> doesn't exist!")) << name;
  }
  EXPECT_EQ(ReadFile(root / "R" / "b.txt"), "b");
  EXPECT_EQ(ReadFile(root / "b.txt"), "a file of the parent, which is no sibling");
  EXPECT_TRUE(fs::exists(root / "Reports_" / "a.txt"));
}

TEST(MoveToShorterSiblingTest, ATakenOldNameEndsTheTaskWithNothingLost) {
  TempDir root;
  WriteFile(root / "Reports_" / "a.txt", "new a");
  WriteFile(root / "Reports" / "a.txt", "old a");
  // The old file cannot be set aside because this name is taken by a file the run did not put
  // there. The task ends before the replacement moves, so all three files keep their content.
  WriteFile(root / "Reports" / "a.txt.old", "older a");
  const RunResult result = RunProgram({(root / "Reports_").string(), "R", "s"});
  EXPECT_THAT(result.Output, HasSubstr("fail: The target '" + (root / "Reports" / "a.txt.old").string()));
  EXPECT_EQ(ReadFile(root / "Reports_" / "a.txt"), "new a");
  EXPECT_EQ(ReadFile(root / "Reports" / "a.txt"), "old a");
  EXPECT_EQ(ReadFile(root / "Reports" / "a.txt.old"), "older a");
}

// The replacement cannot leave its folder once the old file is renamed: both contents stay.
TEST(MoveToShorterSiblingTest, AFailedMoveAfterTheOldRenameKeepsOldAndNew) {
  TempDir root;
  WriteFile(root / "Reports_" / "a.txt", "new a");
  WriteFile(root / "Reports" / "a.txt", "old a");
  const std::string source = (root / "Reports_").string();
  std::optional<Testing::Immutable> stuck(std::in_place, source);
  if (!stuck->IsSet()) GTEST_SKIP() << "no chattr here";
  const RunResult result = RunProgram({source, "R", "s"});
  stuck.reset();
  EXPECT_THAT(result.Output, HasSubstr("fail: "));
  EXPECT_THAT(result.Output, Not(HasSubstr("to delete")));
  EXPECT_EQ(ReadFile(root / "Reports_" / "a.txt"), "new a");
  EXPECT_EQ(ReadFile(root / "Reports" / "a.txt.old"), "old a");
}

}  // namespace
}  // namespace Vorlinde::Testing
