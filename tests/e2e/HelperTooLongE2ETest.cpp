#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "e2e/TaskOutput.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// "6384xyz" sorts between the two tick folders and stops both the times and the moves.
TEST(TickFoldersTest, TimesAndMovesGoUpToTheFirstOtherName) {
  TempDir root;
  const fs::path stray = root / "ticks" / "638500000000000000" / "1980-01-01" / "2023" / "X+Photos" / "z.jpg";
  WriteFile(stray, "stays");
  for (const char* name : {"638400000000000000", "6384xyz", "638500000000000000"}) {
    WriteFile(root / "ticks" / name / "keep.txt", "");
    Touch(root / "ticks" / name, "2020-01-01 00:00:00");
  }
  const RunResult result = RunProgram({(root / "ticks").string(), "T", "s"});
  EXPECT_EQ(ReadFile(stray), "stays");
  EXPECT_THAT(result.Output, Not(HasSubstr("fail:")));
  using namespace std::chrono;
  // 638400000000000000 ticks: 2024-01-04 21:20:00 on the wall clock (TZ=UTC).
  EXPECT_EQ(LastWriteSeconds(root / "ticks" / "638400000000000000"), sys_days{2024y / January / 4} + 21h + 20min);
  EXPECT_EQ(LastWriteSeconds(root / "ticks" / "638500000000000000"), sys_days{2020y / January / 1});
}

TEST(TickFoldersTest, InnerFoldersOfAnotherYearMoveIntoTheTickFoldersYear) {
  TempDir root;
  // 638500000000000000 ticks fall in 2024; "1980-01-01" is as long as PersonBirthdayFormat.
  const fs::path person = root / "ticks" / "638500000000000000" / "1980-01-01";
  WriteFile(person / "2023" / "X+Photos" / "p1.jpg", "1");
  WriteFile(person / "2023" / "X+Photos" / "p2.jpg", "new 2");
  WriteFile(person / "2024" / "X+Photos" / "p2.jpg", "old 2");
  WriteFile(person / "2024" / "X+Photos" / "q.jpg", "q");
  const fs::path other = root / "ticks" / "638500000000000000" / "1990-02-02";
  WriteFile(other / "2022" / "Album" / "r.jpg", "not an inner folder");
  RunProgram({(root / "ticks").string(), "T", "s"});
  // 2024 already had a p2.jpg, so neither copy is overwritten and 2023 survives with its own;
  // p1.jpg had no namesake there and moved.
  EXPECT_THAT(Tree(person), ElementsAre("2023/", "2023/X+Photos/", "2023/X+Photos/p2.jpg", "2024/", "2024/X+Photos/",
                                        "2024/X+Photos/p1.jpg", "2024/X+Photos/p2.jpg", "2024/X+Photos/q.jpg"));
  EXPECT_EQ(ReadFile(person / "2024" / "X+Photos" / "p2.jpg"), "old 2");
  EXPECT_EQ(ReadFile(person / "2023" / "X+Photos" / "p2.jpg"), "new 2");
  EXPECT_EQ(ReadFile(other / "2022" / "Album" / "r.jpg"), "not an inner folder");
}

TEST(TickFoldersTest, EmptiedFoldersAreRemovedAtTheEnd) {
  TempDir root;
  const fs::path person = root / "ticks" / "638500000000000000" / "1980-01-01";
  WriteFile(person / "2023" / "X+Photos" / "p1.jpg", "1");
  RunProgram({(root / "ticks").string(), "T", "s"});
  EXPECT_THAT(Tree(person), ElementsAre("2024/", "2024/X+Photos/", "2024/X+Photos/p1.jpg"));
}

// Ticks past 2262 overflow a 64-bit nanosecond count; the folder still gets its own time (or,
// where the file system cannot store it, an error naming the folder and the time).
TEST(TickFoldersTest, TicksFarFromNowGiveTheirOwnTimeOrAnError) {
  const struct {
    const char* name;
    long long unixSeconds;
    const char* shown;
    bool everyFileSystemStoresIt;
  } cases[] = {{"725493888000000000", 10'413'792'000, "2300-01-01 00:00:00", true},
               {"473038272000000000", -14'831'769'600, "1500-01-01 00:00:00", false}};
  for (const auto& c : cases) {
    TempDir root;
    WriteFile(root / "ticks" / c.name / "keep.txt", "");
    const RunResult result = RunProgram({(root / "ticks").string(), "T", "s"});
    struct stat info {};
    ASSERT_EQ(lstat((root / "ticks" / c.name).c_str(), &info), 0);
    if (c.everyFileSystemStoresIt || info.st_mtime == c.unixSeconds) {
      EXPECT_EQ(info.st_mtime, c.unixSeconds) << c.name << result.Output;
    } else {
      EXPECT_THAT(result.Output, HasSubstr("cannot store the last-write time " + std::string(c.shown))) << c.name;
    }
  }
}

TEST(TickFoldersTest, ANumberThatIsNoTickCountEndsTheTaskBeforeTheCleanUp) {
  for (const char* name : {"-1000", "3155378976000000000"}) {
    TempDir root;
    fs::create_directories(root / "ticks" / name);
    fs::create_directories(root / "ticks" / "empty");
    const RunResult result = RunProgram({(root / "ticks").string(), "T", "s"});
    EXPECT_THAT(result.Output, HasSubstr("fail: The folder name '" + std::string(name) + "' is out of the range"))
        << name;
    EXPECT_TRUE(fs::exists(root / "ticks" / "empty")) << name;
  }
}

}  // namespace
}  // namespace Vorlinde::Testing
