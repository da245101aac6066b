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

TEST(InstrumentSortTest, NameFirstThenContentInTableOrderIntoWeekAndDayFolders) {
  TempDir root;
  const fs::path data = root / "data";
  const std::string day = "2024_Week_02/2024-01-10/";
  WriteFile(data / "run_CDE25_x.txt", "");
  WriteFile(data / "Bio-Rad then BIORAD3.csv", "");
  WriteFile(data / "plain.txt", "measured on the SRP tool");
  WriteFile(data / "none.txt", "no instrument named here");
  WriteFile(data / "HGCV1_TENCOR2.dat", "sorted");
  WriteFile(data / (day + "HGCV1/HGCV1_TENCOR2.dat"), "already there");
  for (const char* name :
       {"run_CDE25_x.txt", "Bio-Rad then BIORAD3.csv", "plain.txt", "none.txt", "HGCV1_TENCOR2.dat"}) {
    Touch(data / name, "2024-01-10 12:00:00");
  }
  const RunResult result = RunProgram({data.string(), "H", "s"});
  EXPECT_THAT(TaskLines(result), ElementsAre("info: " + data.string()));
  EXPECT_THAT(Tree(data),
              ElementsAre("2024_Week_02/", "2024_Week_02/2024-01-10/", day + "BIORAD3/",
                          day + "BIORAD3/Bio-Rad then BIORAD3.csv", day + "CDE2/", day + "CDE2/run_CDE25_x.txt",
                          day + "HGCV1/", day + "HGCV1/HGCV1_TENCOR2.dat", day + "SRP/", day + "SRP/plain.txt",
                          day + "TENCOR2/", day + "TENCOR2/HGCV1_TENCOR2.dat", "none.txt"));
  EXPECT_EQ(ReadFile(data / (day + "HGCV1/HGCV1_TENCOR2.dat")), "already there");
  EXPECT_EQ(ReadFile(data / (day + "TENCOR2/HGCV1_TENCOR2.dat")), "sorted");
}

TEST(InstrumentSortTest, AFileWhoseEveryTargetIsTakenStaysAndItsFoldersRemain) {
  TempDir root;
  const fs::path data = root / "data";
  WriteFile(data / "SRP.txt", "mine");
  // 2023-12-31 is a Sunday that ISO 8601 counts to week 52, but its folder is Week_53, so the week
  // numbers here are not ISO weeks.
  Touch(data / "SRP.txt", "2023-12-31 08:00:00");
  WriteFile(data / "2023_Week_53/2023-12-31/SRP/SRP.txt", "theirs");
  RunProgram({data.string(), "H", "s"});
  EXPECT_EQ(ReadFile(data / "SRP.txt"), "mine");
  EXPECT_EQ(ReadFile(data / "2023_Week_53/2023-12-31/SRP/SRP.txt"), "theirs");
}

TEST(InstrumentSortTest, AFailedMoveIsReportedAndTheRunGoesOn) {
  TempDir root;
  const fs::path data = root / "data";
  WriteFile(data / "SRP.txt", "");
  WriteFile(data / "TENCOR1.txt", "");
  Touch(data / "SRP.txt", "2024-01-10 12:00:00");
  Touch(data / "TENCOR1.txt", "2024-01-10 12:00:00");
  fs::create_directories(data / "2024_Week_02/2024-01-10/SRP");
  fs::create_directories(data / "2024_Week_02/2024-01-10/TENCOR1");
  // Nothing can leave a folder that is immutable.
  std::optional<Testing::Immutable> stuck(std::in_place, data);
  if (!stuck->IsSet()) GTEST_SKIP() << "no chattr here";
  const RunResult result = RunProgram({data.string(), "H", "s"});
  stuck.reset();
  const std::vector<std::string> lines = TaskLines(result);
  ASSERT_EQ(lines.size(), 3u) << result.Output;
  EXPECT_THAT(lines[0], ::testing::StartsWith("warn: <" + (data / "SRP.txt").string() + "> stays: "));
  EXPECT_THAT(lines[1], ::testing::StartsWith("warn: <" + (data / "TENCOR1.txt").string() + "> stays: "));
  EXPECT_EQ(lines[2], "info: " + data.string());
  EXPECT_TRUE(fs::exists(data / "SRP.txt"));
}

}  // namespace
}  // namespace Vorlinde::Testing
