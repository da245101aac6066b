// The run as a user meets it: the silent switch, the key from the arguments, the menu read from
// piped keys, failures logged with their place, and the "Done" lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/ProgramRun.hpp"

namespace Vorlinde {
namespace {

namespace fs = std::filesystem;
using Testing::RunOptions;
using Testing::RunProgram;
using Testing::TempDir;
using Testing::WriteFile;

// The menu begins with this line each time it is shown, so counting it in the output tells how
// often the menu appeared.
const std::string kFirstMenuLine = "info: A) Save (Top Directory Only),";
const std::string kLastMenuLine = "info: Delete) Delete empty directories,";
// The bytes a terminal sends for the Delete key: escape, then "[3~".
const std::string kDelete = "\x1b[3~";

// Counts whole lines only: the level prefix and trailing punctuation have to match too.
long Count(const std::vector<std::string>& lines, const std::string& line) {
  return std::count(lines.begin(), lines.end(), line);
}

bool Has(const std::vector<std::string>& lines, const std::string& line) { return Count(lines, line) > 0; }

TEST(MenuTest, TheMenuIsLoggedWholeAndInOrder) {
  TempDir temp;
  const auto lines = RunProgram({temp.Path().string(), "s"}, {.Input = kDelete}).Lines();
  const auto first = std::find(lines.begin(), lines.end(), kFirstMenuLine);
  ASSERT_NE(first, lines.end());
  // Indices 0 to 24 hold the 25 entries, so first + 25 is the line right after the menu, the blank
  // one checked last.
  const std::vector<std::string> menu(first, first + 25);
  EXPECT_EQ(menu[11], "info: L) Log Merge (APC Log [0-9(8)]_*.log),");
  EXPECT_EQ(menu[12], "info: N) Create Note Files,");
  EXPECT_EQ(menu[13], "info: M) Markdown Wiki Link Verification,");
  EXPECT_EQ(menu[24], kLastMenuLine);
  EXPECT_EQ(*(first + 25), "info:  ");
}

TEST(MenuTest, ArgumentsWithoutAFolder) {
  // The silent switch alone, after another argument and before one: the exact three lines show
  // that neither the menu nor a task ran.
  const struct { std::vector<std::string> args; } cases[] = {{{"s"}}, {{"Z", "s"}}, {{"s", "E"}}};
  for (const auto& c : cases) {
    EXPECT_EQ(RunProgram(c.args).Lines(),
              (std::vector<std::string>{"crit: Test Company", "info: Must pass a argument!", "info: Done. Bye"}));
  }
}

TEST(MenuTest, TheDeleteKeyFromPipedInputCleansUp) {
  TempDir temp;
  const fs::path root = temp / "root";
  fs::create_directories(root / "empty");
  WriteFile(root / "full" / "file.txt", "x");
  // The trailing slash must not cost the folder its name: the report still ends with "root".
  const auto result = RunProgram({root.string() + "/", "s"}, {.Input = kDelete});
  const auto lines = result.Lines();
  // The last five lines are compared, which skips the menu before them. The removed folder is
  // still reported, and the root comes after its children.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
            (std::vector<std::string>{"info:  ", "info: empty", "info: full", "info: root", "info: Done. Bye"}));
  EXPECT_FALSE(fs::exists(root / "empty"));
  EXPECT_TRUE(fs::exists(root / "full" / "file.txt"));
}

TEST(MenuTest, OtherKeysShowTheMenuAgainAndWLogsAnErrorWithoutAMessage) {
  TempDir temp;
  // Three keys choose nothing and "w" ends the menu: one first showing plus one after each of "q",
  // "5" and 0x7F makes 4. The byte 0x7F is thus not taken for the Delete key.
  const auto lines = RunProgram({temp.Path().string(), "s"}, {.Input = "q5\x7fw"}).Lines();
  EXPECT_EQ(Count(lines, kFirstMenuLine), 4);
  EXPECT_TRUE(Has(lines, "fail: An error of kind plain was raised.")) << lines.size();
  EXPECT_EQ(lines.back(), "info: Done. Bye");
}

// Function keys, arrows and modified Delete-lookalikes are one key each and choose nothing.
TEST(MenuTest, EscapeSequencesAreOneKeyEachAndRunNoTask) {
  // Five sequences and then "w" give 1 + 5 = 6 menus; a sequence read as several keys would raise
  // the count. "[33~" differs from Delete's "[3~" by one digit, so matching only its beginning
  // would start the cleanup.
  TempDir temp;
  const auto lines =
      RunProgram({temp.Path().string(), "s"}, {.Input = "\x1BOP\x1BOS\x1B[15~\x1B[1;5A\x1B[33~w"}).Lines();
  EXPECT_EQ(Count(lines, kFirstMenuLine), 6);
  EXPECT_TRUE(Has(lines, "fail: An error of kind plain was raised.")) << lines.size();
  EXPECT_EQ(lines.back(), "info: Done. Bye");
}

TEST(MenuTest, TheKeyIsTheFirstQualifyingArgument) {
  TempDir temp;
  const fs::path root = temp / "plain";
  fs::create_directories(root);
  // "-p E F": the E meant as an option's value is the key, F stays an argument.
  const auto lines = RunProgram({root.string(), "-p", "E", "F", "s"}).Lines();
  // No keys are piped here, so the missing menu shows that the key came from the arguments.
  EXPECT_FALSE(Has(lines, kFirstMenuLine));
  EXPECT_TRUE(Has(lines, "info: Directory name must start with " + root.string()));
}

TEST(MenuTest, LowerCaseLettersAndQAreNotKeys) {
  TempDir temp;
  for (const char* notAKey : {"z", "Q"}) {
    // The piped "w" gives the menu a key to end on. Seeing the menu once proves that the argument
    // was not accepted as a key.
    const auto lines = RunProgram({temp.Path().string(), notAKey, "s"}, {.Input = "w"}).Lines();
    EXPECT_EQ(Count(lines, kFirstMenuLine), 1) << notAKey;
  }
}

TEST(MenuTest, AFileGivenAsTheFolderIsLoggedAsAFailure) {
  TempDir temp;
  WriteFile(temp / "file.txt", "x");
  const auto lines = RunProgram({(temp / "file.txt").string(), "F", "s"}).Lines();
  // Four lines keep the heading, the failure, its place and the closing line distinct, and guard
  // the indexing below.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "fail: " + (temp / "file.txt").string());
  EXPECT_TRUE(lines[2].starts_with("   at ")) << lines[2];
  EXPECT_EQ(lines.back(), "info: Done. Bye");
}

TEST(MenuTest, AClosedInputEndsTheMenuAndTheFinalWait) {
  TempDir temp;
  // Without a key argument the menu itself meets the end of input: it is shown once, the failure
  // is logged and the run still closes normally.
  const auto silent = RunProgram({temp.Path().string(), "s"});
  EXPECT_EQ(Count(silent.Lines(), kFirstMenuLine), 1);
  EXPECT_TRUE(Has(silent.Lines(), "fail: Console input ended"));
  EXPECT_EQ(silent.Lines().back(), "info: Done. Bye");

  // With a key and no silent switch, only the final wait reads input. Its failure follows the
  // prompt directly and leaves the exit code at 0.
  const auto waiting = RunProgram({temp.Path().string(), "F"});
  EXPECT_EQ(waiting.ExitCode, 0);
  const auto lines = waiting.Lines();
  const auto done = std::find(lines.begin(), lines.end(), "info: Done. Press 'Enter' to end");
  ASSERT_NE(done, lines.end());
  EXPECT_EQ(*(done + 1), "fail: Console input ended");
}

TEST(MenuTest, EnterEndsANonSilentRun) {
  TempDir temp;
  const auto result = RunProgram({temp.Path().string(), "F"}, {.Input = "\n"});
  EXPECT_EQ(result.ExitCode, 0);
  // The prompt being the last line shows that the newline satisfied the wait, with no input
  // failure logged after it.
  EXPECT_EQ(result.Lines().back(), "info: Done. Press 'Enter' to end");
}

TEST(MenuTest, AFolderWithALibraryNamedAfterItGoesToTheAssemblyMerge) {
  TempDir temp;
  const fs::path folder = temp / "Lib";
  WriteFile(folder / "Lib.dll", "");
  fs::create_directories(folder / "empty");
  // Delete is offered both as an argument and as a piped key, yet the empty folder must survive:
  // the library decides the task before either counts.
  const auto lines = RunProgram({folder.string(), "Delete", "s"}, {.Input = kDelete}).Lines();
  EXPECT_FALSE(Has(lines, kFirstMenuLine));
  EXPECT_TRUE(fs::exists(folder / "empty"));
  EXPECT_EQ(lines.back(), "info: Done. Bye");
}

TEST(MenuTest, CtrlCDuringTheFirstWaitEndsTheRunWithoutATask) {
  TempDir temp;
  fs::create_directories(temp / "empty");
  // The 200 milliseconds must fall after the heading is logged and before the task starts, or the
  // exact output below would differ.
  const auto result = RunProgram({temp.Path().string(), "F", "s"}, {.InterruptAfterMilliseconds = 200});
  // 128 plus 2, the number of the interrupt signal.
  EXPECT_EQ(result.ExitCode, 130);  // as shells report an interrupted program
  EXPECT_EQ(result.Lines(), (std::vector<std::string>{"crit: Test Company"}));
  EXPECT_TRUE(fs::exists(temp / "empty"));
}

}  // namespace
}  // namespace Vorlinde
