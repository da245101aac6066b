#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "e2e/TaskOutput.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// Logs of 1 March 2024 are today's and stay where they are, while those of earlier days may be
// merged.
constexpr const char* kToday = "2024-03-01 12:00:00";

RunOptions OnTheDay(const char* day) {
  RunOptions options;
  options.FakeTime = day;
  return options;
}

TEST(LogMergeTest, HourlyLogsOfOneKeyBecomeDailyLogsAndTheirSourcesMoveAside) {
  TempDir root;
  const fs::path logs = root / "logs";
  WriteFile(logs / "2024010507_Line3.log", "a1\nA2\n");
  WriteFile(logs / "2024010508_Line3.log", "b1");
  WriteFile(logs / "2024010507_Line3_b.log", "second file of hour 7");
  WriteFile(logs / "2024010509_Line4.log", "another key");
  WriteFile(logs / "2024010600_Line9.log", "");
  WriteFile(logs / "20240107_x.log", "no hour");
  WriteFile(logs / "2024-01-04_Line3.log", "merged before");
  WriteFile(logs / "2024030110_Line3.log", "today's");
  WriteFile(logs / "notes.txt", "not a log");
  const RunResult result = RunProgram({logs.string(), "L", "s"}, OnTheDay(kToday));
  EXPECT_THAT(TaskLines(result), ElementsAre());
  EXPECT_THAT(Tree(logs), UnorderedElementsAre("2024-01-04_Line3.log", "2024-01-05_Line3.log", "2024-01-06_Line3.log",
                                               "2024-01-07_Line3.log", "2024010507_Line3_b.log", "2024010509_Line4.log",
                                               "2024030110_Line3.log", "20240107_x.log", "_ Merged/",
                                               "_ Merged/2024010507_Line3.log", "_ Merged/2024010508_Line3.log",
                                               "_ Merged/2024010600_Line9.log", "notes.txt"));
  EXPECT_EQ(ReadFile(logs / "2024-01-05_Line3.log"), "a1\r\nA2\r\nb1\r\n");
  EXPECT_EQ(ReadFile(logs / "2024-01-06_Line3.log"), "");
  EXPECT_EQ(ReadFile(logs / "2024-01-04_Line3.log"), "merged before");
  using namespace std::chrono;
  EXPECT_EQ(LastWriteSeconds(logs / "2024-01-05_Line3.log"), sys_days{2024y / January / 5} + 23h + 59min + 59s);
}

TEST(LogMergeTest, JustBeforeMidnightTomorrowsLogsAreLeftAlone) {
  TempDir root;
  // One minute before midnight the log of the next day must not count as past. The other one is
  // from 29 February, a real date because 2024 is a leap year.
  WriteFile(root / "logs" / "2024030200_Line3.log", "tomorrow");
  WriteFile(root / "logs" / "2024022923_Line3.log", "yesterday");
  RunProgram({(root / "logs").string(), "L", "s"}, OnTheDay("2024-03-01 23:59:00"));
  EXPECT_THAT(Tree(root / "logs"), ElementsAre("2024-02-29_Line3.log", "2024030200_Line3.log", "_ Merged/",
                                               "_ Merged/2024022923_Line3.log"));
}

TEST(LogMergeTest, ANameThatDoesNotFitStopsTheTaskBeforeAnythingChanges) {
  const struct {
    const char* bad;
    const char* message;
  } cases[] = {
      {"2024.log", "does not fit"},
      {"20240105.log", "does not fit"},
      {"2024010507.log", "does not fit"},
      {"202401050_Line3.log", "does not fit"},
      {"20240105xx_Line3.log", "does not fit"},
  };
  for (const auto& c : cases) {
    TempDir root;
    WriteFile(root / "logs" / "2024010507_Line3.log", "a");
    WriteFile(root / "logs" / c.bad, "b");
    const RunResult result = RunProgram({(root / "logs").string(), "L", "s"}, OnTheDay(kToday));
    EXPECT_THAT(result.Output, HasSubstr(c.message)) << c.bad;
    EXPECT_THAT(result.Output, HasSubstr(c.bad)) << c.bad;
    EXPECT_THAT(Tree(root / "logs"), UnorderedElementsAre("2024010507_Line3.log", c.bad)) << c.bad;
  }
}

TEST(LogMergeTest, ADayThatIsNoDateStopsBeforeAnythingMoves) {
  TempDir root;
  const fs::path logs = root / "logs";
  WriteFile(logs / "2024010507_Line3.log", "a");
  // Month 13 passes the name check, which looks at the form only, and fails when the day is turned
  // into a date. By then the log of 5 January is written, but no source has been moved.
  WriteFile(logs / "2024130107_Line3.log", "b");
  const RunResult result = RunProgram({logs.string(), "L", "s"}, OnTheDay(kToday));
  EXPECT_THAT(result.Output, HasSubstr("fail: The day '20241301'"));
  EXPECT_THAT(Tree(logs), ElementsAre("2024-01-05_Line3.log", "2024010507_Line3.log", "2024130107_Line3.log"));
}

TEST(LogMergeTest, ATakenNameInMergedEndsTheTaskWithEveryLineKept) {
  TempDir root;
  const fs::path logs = root / "logs";
  WriteFile(logs / "2024010507_Line3.log", "a");
  WriteFile(logs / "2024010508_Line3.log", "b");
  // The move of hour 8 meets this file and stops. Hour 7 has already moved by then, which loses
  // nothing because the daily log holds the lines of both hours.
  WriteFile(logs / "_ Merged" / "2024010508_Line3.log", "earlier b");
  const RunResult result = RunProgram({logs.string(), "L", "s"}, OnTheDay(kToday));
  EXPECT_THAT(result.Output, HasSubstr("fail: The target '" + (logs / "_ Merged" / "2024010508_Line3.log").string()));
  EXPECT_EQ(ReadFile(logs / "2024-01-05_Line3.log"), "a\r\nb\r\n");
  EXPECT_EQ(ReadFile(logs / "2024010508_Line3.log"), "b");
  EXPECT_EQ(ReadFile(logs / "_ Merged" / "2024010507_Line3.log"), "a");
  EXPECT_EQ(ReadFile(logs / "_ Merged" / "2024010508_Line3.log"), "earlier b");
}

TEST(LogMergeTest, WithoutAKeyNothingIsWrittenOrMoved) {
  TempDir root;
  WriteFile(root / "logs" / "20240107_x.log", "");
  // An empty key fits as a name but counts as no key. Without one there is no name for a daily
  // log, so both files stay.
  WriteFile(root / "logs" / "2024010507_.log", "empty key");
  RunProgram({(root / "logs").string(), "L", "s"}, OnTheDay(kToday));
  EXPECT_THAT(Tree(root / "logs"), ElementsAre("2024010507_.log", "20240107_x.log"));
}

}  // namespace
}  // namespace Vorlinde::Testing
