// A folder holding a library named after itself runs the merge tool, copied from the per-user
// tool folder, over its other libraries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/TaskOutput.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The stand-in tool writes its arguments, one a line, and its working folder to "args.txt", then
// says what the test asks for on each stream.
std::string ToolScript(const std::string& output, const std::string& error = "") {
  return "printf '%s\\n' \"$@\" > args.txt\npwd >> args.txt\nprintf '" + output + "'\nprintf '" + error + "' >&2";
}

struct MergeFolder {
  TempDir Temp;
  fs::path Data = Temp / "data";
  fs::path Tool = Data / "OlmarApps" / "ILMerge" / "ILMerge.exe";
  fs::path Lib = Temp / "Lib";

  MergeFolder() {
    WriteFile(Lib / "Lib.dll", "main");
    WriteFile(Lib / "A.dll", "a");
  }
  RunResult Run() { return RunProgram({Lib.string(), "Z", "s"}, {.Environment = {{"XDG_DATA_HOME", Data.string()}}}); }
};

TEST(ILMergeTest, TheToolRunsInTheFolderOverItsOtherLibrariesEachAsOneArgument) {
  MergeFolder f;
  WriteScript(f.Tool, ToolScript("merge success\\n"));
  Touch(f.Tool, "2024-01-02 03:04:05");
  WriteFile(f.Lib / "-b \"c\" $HOME.dll", "");
  WriteFile(f.Lib / "Lib.all.dll", "merged before");
  WriteFile(f.Lib / "notes.txt", "");
  const RunResult result = f.Run();
  EXPECT_THAT(TaskLines(result), ElementsAre());
  EXPECT_EQ(ReadFile(f.Lib / "args.txt"),
            "/allowDup\n/target:library\n/out:Lib.all.dll\n-b \"c\" $HOME.dll\nA.dll\n"
            "Lib.all.dll\n" +
                f.Lib.string() + "\n");
  EXPECT_FALSE(fs::exists(f.Lib / "Lib.err"));
  EXPECT_EQ(ReadFile(f.Lib / "ILMerge.exe"), ReadFile(f.Tool));
  EXPECT_EQ(fs::last_write_time(f.Lib / "ILMerge.exe"), fs::last_write_time(f.Tool));
  EXPECT_FALSE(fs::exists(f.Lib / "Lib.zip")) << "the key from the arguments is not used";
}

TEST(ILMergeTest, AFolderWithOnlyItsMainLibraryGivesOnlyTheOutputArgument) {
  MergeFolder f;
  fs::remove(f.Lib / "A.dll");
  WriteScript(f.Tool, ToolScript("success"));
  f.Run();
  EXPECT_EQ(ReadFile(f.Lib / "args.txt"), "/allowDup\n/target:library\n/out:Lib.all.dll\n" + f.Lib.string() + "\n");
}

TEST(ILMergeTest, AFailedMergeLeavesTheOutputInTheErrFile) {
  MergeFolder f;
  WriteScript(f.Tool, ToolScript("success\\n", "Conflict in A.dll\\n"));
  EXPECT_THAT(TaskLines(f.Run()), ElementsAre());
  EXPECT_EQ(ReadFile(f.Lib / "Lib.err"), "success\n\r\n\r\n\r\n\r\n\r\nConflict in A.dll\n\r\n");
}

TEST(ILMergeTest, TheCopyIsRefreshedOnlyWhenItsTimeDiffersFromTheTools) {
  MergeFolder f;
  WriteScript(f.Tool, ToolScript("success"));
  Touch(f.Tool, "2024-01-02 03:04:05");
  WriteScript(f.Lib / "ILMerge.exe", ToolScript("success") + "\necho same-time-copy > copy.txt");
  Touch(f.Lib / "ILMerge.exe", "2024-01-02 03:04:05");
  f.Run();
  EXPECT_TRUE(fs::exists(f.Lib / "copy.txt")) << "a copy with the tool's time is used as it is";

  fs::remove(f.Lib / "copy.txt");
  Touch(f.Lib / "ILMerge.exe", "2025-01-01 00:00:00");
  f.Run();
  EXPECT_FALSE(fs::exists(f.Lib / "copy.txt")) << "a newer copy is replaced by the tool";
  EXPECT_EQ(ReadFile(f.Lib / "ILMerge.exe"), ReadFile(f.Tool));
}

TEST(ILMergeTest, AMissingToolIsReportedAndNothingRuns) {
  MergeFolder f;
  WriteScript(f.Lib / "ILMerge.exe", ToolScript("success"));
  const RunResult result = f.Run();
  EXPECT_THAT(result.Output, HasSubstr("fail: The merge tool '" + f.Tool.string() + "' doesn't exist!"));
  EXPECT_FALSE(fs::exists(f.Lib / "args.txt"));
  EXPECT_EQ(result.Lines().back(), "info: Done. Bye");
}

TEST(ILMergeTest, AToolThatLeavesAChildHoldingItsOutputDoesNotHoldTheRunPastItsWait) {
  MergeFolder f;
  WriteScript(f.Tool, "echo success\nsleep 25 &");
  const RunResult result = f.Run();
  EXPECT_EQ(result.Lines().back(), "info: Done. Bye");
  EXPECT_FALSE(fs::exists(f.Lib / "Lib.err"));
}

}  // namespace
}  // namespace Vorlinde::Testing
