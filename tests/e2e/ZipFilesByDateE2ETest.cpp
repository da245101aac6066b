// Key Z on fixture folders: which files go into which weekly archive, where the archives go,
// their dates, and what stays.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/ProgramRun.hpp"
#include "support/ShellCommand.hpp"
#include "support/ZipFixtures.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Empty content is replaced by the file's name and a newline, so this cannot create an empty file.
// The date is set after writing, because writing would reset it.
void Dated(const fs::path& file, const std::string& date, const std::string& content = "") {
  WriteFile(file, content.empty() ? file.filename().string() + "\n" : content);
  Touch(file, date);
}

// Pass a fake time where the result depends on the present, such as which week is the current one.
RunResult RunZ(const fs::path& folder, const std::string& fakeTime = "") {
  RunOptions options;
  options.FakeTime = fakeTime;
  return RunProgram({folder.string(), "Z", "s"}, options);
}

TEST(ZipFilesByDateE2ETest, PacksDatedFilesByWeekAndLeavesTheRest) {
  TempDir dir;
  const fs::path src = dir / "src";
  // Listed in this order; the tick-named file stops the folder's examination.
  Dated(src / "a/a-report-20240105.txt", "2024-01-05 10:00:00");
  Dated(src / "a/b-638400000000000000.log", "2024-01-05 10:00:00");
  // Name and date agree as they do for a-report, so only its place after the tick-named file keeps
  // it out of the archive.
  Dated(src / "a/c-summary-20240105.txt", "2024-01-05 10:00:00");
  // The day before counts, ".ZIP" is not ".zip", an 18-digit name is too short to stop anything.
  Dated(src / "b/123456789012345678", "2024-01-06 10:00:00");
  // The name says 5 January and the last write 6 January, which is still accepted. The large
  // content is compared in full after packing.
  Dated(src / "b/n-20240105.txt", "2024-01-06 10:00:00", std::string(200'000, 'n'));
  Dated(src / "b/Report-240106.ZIP", "2024-01-06 11:00:00");
  Dated(src / "b/undated.txt", "2024-01-06 10:00:00");
  // Name and last write are about a year apart, so the date in the name is not believed and the
  // file stays.
  Dated(src / "b/wrong-20230101.txt", "2024-01-06 10:00:00");
  // Takes the name of the archive for this week, so the new one has to become
  // 2024_Week_01_101.zip.
  Dated(src / "b/2024_Week_01.zip", "2024-02-01 00:00:00");
  Dated(src / "b/2019_Week_10.zip", "2024-02-01 00:00:00");
  Dated(src / "b/2018_Week_10.zip", "2024-02-01 00:00:00");
  fs::create_symlink("/etc/hostname", src / "b/s-20240106.lnk");
  Touch(src / "b/s-20240106.lnk", "2024-01-06 10:00:00");
  Dated(src / "c/log-2023-03-04.txt", "2023-03-04 12:00:00");
  // Nested empty folders: both must go, which works only if the inner one is removed before the
  // outer.
  fs::create_directories(src / "c/empty/er");

  const RunResult result = RunZ(src);
  EXPECT_EQ(result.ExitCode, 0) << result.Output << result.Errors;
  EXPECT_EQ(result.Output.find("fail:"), std::string::npos) << result.Output;

  EXPECT_TRUE(fs::is_symlink(src / "b/s-20240106.lnk"));
  // The link has been checked, so it is taken out and the listing below need not name it.
  fs::remove(src / "b/s-20240106.lnk");
  EXPECT_EQ(Tree(src),
            (Names{"a/", "a/2024_Week_01.zip", "a/b-638400000000000000.log", "a/c-summary-20240105.txt", "b/",
                   "b/123456789012345678", "b/2018_Week_10.zip", "b/2019_Week_10.zip", "b/2024_Week_01.zip",
                   "b/2024_Week_01_101.zip", "b/undated.txt", "b/wrong-20230101.txt", "c/", "c/2023_Week_09.zip"}));
  EXPECT_EQ(ZipEntryNames(src / "a/2024_Week_01.zip"), (Names{"a-report-20240105.txt"}));
  // The order ignores case; a byte-wise one would put "Report" before "n".
  EXPECT_EQ(ZipEntryNames(src / "b/2024_Week_01_101.zip"), (Names{"n-20240105.txt", "Report-240106.ZIP"}));
  for (const char* archive : {"a/2024_Week_01.zip", "b/2024_Week_01_101.zip", "c/2023_Week_09.zip"}) {
    EXPECT_TRUE(ZipIsIntact(src / archive)) << archive;
  }
  EXPECT_EQ(ZipEntryContent(src / "b/2024_Week_01_101.zip", "n-20240105.txt"), std::string(200'000, 'n'));
  // The listing prints entry times as yyyymmdd.hhmmss: the entry keeps the file's own last write,
  // 2024-01-06 11:00.
  EXPECT_NE(Shell("unzip -Z -T " + Quoted(src / "b/2024_Week_01_101.zip")).Output.find("20240106.110000 Report"),
            std::string::npos);

  // Weeks start on Sunday, but week 1 starts on 1 January: the Sunday before, 2023-12-31, belongs
  // to the old year. The archive that was already there is dated as well, having started at
  // 2024-02-01.
  EXPECT_EQ(LastWrite(src / "b/2024_Week_01.zip"), "2024-01-01 00:00:00");
  EXPECT_EQ(LastWrite(src / "b/2024_Week_01_101.zip"), "2024-01-01 00:00:00");
  EXPECT_EQ(LastWrite(src / "b/2019_Week_10.zip"), "2019-03-08 00:00:00");
  EXPECT_EQ(LastWrite(src / "b/2018_Week_10.zip"), "2024-02-01 00:00:00");
  // 1 January 2023 is a Sunday, so week 9 starts 56 days later, on 26 February, and 4 March is its
  // last day.
  EXPECT_EQ(LastWrite(src / "c/2023_Week_09.zip"), "2023-02-26 00:00:00");
  EXPECT_NE(std::find(result.Lines().begin(), result.Lines().end(), "info: " + (src / "c").string()),
            result.Lines().end());
}

TEST(ZipFilesByDateE2ETest, ArchivesGoIntoZipPathWhichIsKeptWhileItIsEmpty) {
  TempDir dir;
  const fs::path src = dir / "src";
  fs::create_directories(src / "ZipPath");
  Dated(src / "b/undated.txt", "2024-01-05 10:00:00");
  // Both files of z_last are packed, so the folder ends up empty and is removed, while b stays for
  // its undated file.
  Dated(src / "z_last/one-20240105.txt", "2024-01-05 10:00:00");
  Dated(src / "z_last/two-2024-02-07.txt", "2024-02-07 10:00:00");
  Touch(src, "2020-01-01 00:00:00");

  const RunResult result = RunZ(src);
  EXPECT_EQ(result.ExitCode, 0) << result.Output << result.Errors;
  EXPECT_EQ(Tree(src),
            (Names{"ZipPath/", "ZipPath/2024_Week_01.zip", "ZipPath/2024_Week_06.zip", "b/", "b/undated.txt"}));
  EXPECT_EQ(ZipEntryNames(src / "ZipPath/2024_Week_06.zip"), (Names{"two-2024-02-07.txt"}));
  // Week 2 of 2024 starts on Sunday 7 January, so week 6 starts 28 days later, on 4 February; 7
  // February lies within it.
  EXPECT_EQ(LastWrite(src / "ZipPath/2024_Week_06.zip"), "2024-02-04 00:00:00");
  // Removing z_last changes src itself, and its former time is not put back.
  EXPECT_NE(LastWrite(src), "2020-01-01 00:00:00");
}

TEST(ZipFilesByDateE2ETest, AFolderWithoutSubFoldersUsesTheZipPathBesideIt) {
  TempDir dir;
  fs::create_directories(dir / "ZipPath");
  Dated(dir / "src/one-20240105.txt", "2024-01-05 10:00:00");

  const RunResult result = RunZ(dir / "src");
  EXPECT_EQ(result.ExitCode, 0) << result.Output << result.Errors;
  // The start folder stays even though its only file was packed.
  EXPECT_EQ(Tree(dir.Path()), (Names{"ZipPath/", "ZipPath/2024_Week_01.zip", "src/"}));
  EXPECT_TRUE(ZipIsIntact(dir / "ZipPath/2024_Week_01.zip"));
}

TEST(ZipFilesByDateE2ETest, TheCurrentWeekStays) {
  TempDir dir;
  const fs::path src = dir / "src";
  // The faked present is Wednesday 10 June 2099, in the week from Sunday 7 to Saturday 13 June. A
  // year this far ahead also keeps the files' real creation time before the faked clock, so the
  // rule of the next test does not interfere.
  Dated(src / "now-20990609.txt", "2099-06-09 10:00:00");  // Tuesday of the faked week
  Dated(src / "old-20990501.txt", "2099-05-01 10:00:00");

  const RunResult result = RunZ(src, "2099-06-10 12:00:00");
  EXPECT_EQ(result.ExitCode, 0) << result.Output << result.Errors;
  EXPECT_EQ(Tree(src), (Names{"2099_Week_18.zip", "now-20990609.txt"}));
  EXPECT_EQ(LastWrite(src / "2099_Week_18.zip"), "2099-04-26 00:00:00");
}

// A file cannot be created after the clock's present, so one that claims to has a wrong date.
TEST(ZipFilesByDateE2ETest, AFileCreatedAfterTheNextMidnightStays) {
  // Touch sets the last write, but the creation time stays that of the test run, long after the
  // faked 10 January 2024. Name, last write and a finished week would otherwise get this file
  // packed, so only its creation after the midnight that starts 11 January keeps it.
  TempDir dir;
  Dated(dir / "src/one-20240105.txt", "2024-01-05 10:00:00");
  const RunResult result = RunZ(dir / "src", "2024-01-10 12:00:00");
  EXPECT_EQ(result.ExitCode, 0) << result.Output << result.Errors;
  EXPECT_EQ(Tree(dir / "src"), (Names{"one-20240105.txt"}));
}

}  // namespace
}  // namespace Vorlinde::Testing
