// What the zip tasks do when a step fails: no file is ever lost, and nothing is half-done
// without the user being told.
#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/ostream_sink.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "platform/Error.hpp"
#include "platform/StopRequest.hpp"
#include "support/Immutable.hpp"
#include "support/ProgramRun.hpp"
#include "support/ShellCommand.hpp"
#include "support/ZipFixtures.hpp"
#include "tools/HelperZipFilesBy.hpp"

namespace Vorlinde::Helpers {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Platform::SearchDepth;
using namespace Testing;

// Shared fixture: a test writes files under Dir_, runs a task with Log(), then compares the
// directory tree, archive entries and logged text. Members are destroyed in reverse order, so the
// Immutable_ guards go before Dir_, and a file locked for the test is released before its folder
// is dealt with.
class ZipTaskTest : public ::testing::Test {
 protected:
  Platform::Logger& Log() { return Logger_; }
  std::string Logged() const { return Lines_.str(); }

  // The date is set after the write, because writing would move the modification time to now. The
  // default, 2024-01-05, is a Friday in ISO week 1, which is why undated callers expect
  // 2024_Week_01.
  void Dated(const fs::path& file, const std::string& date = "2024-01-05 10:00:00") {
    WriteFile(file, file.filename().string() + "\n");
    Touch(file, date);
  }
  // Makes `file` impossible to delete or change, even for root, until the test ends.
  void Immutable(const fs::path& file) {
    // The guard is kept in the fixture rather than in a local, so the file stays locked after this
    // helper returns.
    if (!Immutable_.emplace_back(std::make_unique<Testing::Immutable>(file))->IsSet()) {
      GTEST_SKIP() << "chattr does not work here";
    }
  }

  TempDir Dir_;

 private:
  // Must stay declared before Logger_: the sink keeps a reference to this stream and does not copy
  // it.
  std::ostringstream Lines_;
  Platform::Logger Logger_{std::make_shared<spdlog::sinks::ostream_sink_mt>(Lines_)};
  std::vector<std::unique_ptr<Testing::Immutable>> Immutable_;
};

TEST_F(ZipTaskTest, WeeklyAFileThatCannotBeReadLeavesTheWholeGroupInPlace) {
  const fs::path src = Dir_ / "src";
  for (const char* name : {"a-20240105.txt", "b-20240105.txt", "c-20240105.txt"}) Dated(src / name);
  // Mode bits do not hold back root, so removing them only blocks the read when the task runs as
  // an ordinary user. That is why the tree is handed to nobody and the task runs under that
  // account.
  fs::permissions(src / "b-20240105.txt", fs::perms::none);
  GiveToNobody(Dir_.Path());

  const std::string failure =
      RunAsNobody([&] { HelperZipFilesBy::ZipFilesByDate(Log(), src, SearchDepth::TopOnly, ""); });
  // An empty result would also fail here, so this line proves both that the run failed and that
  // the message names the file.
  EXPECT_NE(failure.find("b-20240105.txt"), std::string::npos) << failure;
  EXPECT_EQ(Tree(src), (Names{"a-20240105.txt", "b-20240105.txt", "c-20240105.txt"}));
}

// Archives are written side by side, but a failure leaves what packing one group after the other
// leaves: the groups before it packed, the failing one and all after it in place, no temporary file.
TEST_F(ZipTaskTest, WeeklyAFailureInAMiddleGroupLeavesLaterGroupsAndFoldersInPlace) {
  // One file for each of ISO weeks 1 to 6 of 2024. The unreadable w3 file therefore has two groups
  // before it and three after it.
  const char* weeks[][2] = {{"w1-20240105.txt", "2024-01-05 10:00:00"}, {"w2-20240110.txt", "2024-01-10 10:00:00"},
                            {"w3-20240117.txt", "2024-01-17 10:00:00"}, {"w4-20240124.txt", "2024-01-24 10:00:00"},
                            {"w5-20240131.txt", "2024-01-31 10:00:00"}, {"w6-20240207.txt", "2024-02-07 10:00:00"}};
  // The same failure is played twice: a ZipPath folder that already exists under the source
  // collects the archives, otherwise each archive lands beside its files.
  for (const bool gathered : {false, true}) {
    SCOPED_TRACE(gathered ? "archives gathered in ZipPath" : "archives beside their files");
    const fs::path src = Dir_ / (gathered ? "gathered" : "beside");
    if (gathered) fs::create_directories(src / "ZipPath");
    for (const char* folder : {"a", "b"}) {
      for (const auto& [name, date] : weeks) Dated(src / folder / name, date);
    }
    fs::permissions(src / "a/w3-20240117.txt", fs::perms::none);
    GiveToNobody(Dir_.Path());

    const std::string failure =
        RunAsNobody([&] { HelperZipFilesBy::ZipFilesByDate(Log(), src, SearchDepth::TopOnly, ""); });
    EXPECT_NE(failure.find("w3-20240117.txt"), std::string::npos) << failure;
    const std::string archives = gathered ? "ZipPath/" : "a/";
    // Weeks 1 and 2 of folder a are packed and their text files are gone. Weeks 3 to 6 and the
    // whole of folder b are untouched. Any leftover temporary file would show up as an extra name.
    Names expected = {"a/",
                      archives + "2024_Week_01.zip",
                      archives + "2024_Week_02.zip",
                      "a/w3-20240117.txt",
                      "a/w4-20240124.txt",
                      "a/w5-20240131.txt",
                      "a/w6-20240207.txt",
                      "b/"};
    for (const auto& [name, date] : weeks) expected.push_back(std::string("b/") + name);
    if (gathered) expected.push_back("ZipPath/");
    // Names are compared in byte order, where "ZipPath/" comes before "a/", so the entry appended
    // last has to move to the front.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Tree(src), expected);
    EXPECT_EQ(ZipEntryNames(src / archives / "2024_Week_02.zip"), (Names{"w2-20240110.txt"}));
    // The log is never cleared between the two passes, and the second run below does finish folder
    // a. The check still holds because each pass has its own source path. The newline limits the
    // match to lines that end with the folder, leaving out paths of files inside it.
    EXPECT_EQ(Logged().find(src.string() + "/a\n"), std::string::npos) << "the failing folder is not done";

    // Once the file can be read, a second run packs the rest.
    fs::permissions(src / "a/w3-20240117.txt", fs::perms::owner_read | fs::perms::owner_write);
    HelperZipFilesBy::ZipFilesByDate(Log(), src, SearchDepth::TopOnly, "");
    const Names settled = Tree(src);
    EXPECT_EQ(
        std::count_if(settled.begin(), settled.end(), [](const std::string& path) { return path.ends_with(".txt"); }),
        0);
    // Two folders times six weeks. With ZipPath, both folders have files of the same weeks, so
    // twelve also proves that their archives are neither merged nor overwritten.
    EXPECT_EQ(
        std::count_if(settled.begin(), settled.end(), [](const std::string& path) { return path.ends_with(".zip"); }),
        12);
  }
}

// Asks for the run's stop once a line holding `trigger` is logged.
class StopOnLine : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit StopOnLine(std::string trigger) : Trigger_(std::move(trigger)) {}

 protected:
  // Runs on the thread that logs, while base_sink holds its mutex. It only files a request; the
  // task itself has to notice it and throw RunStopped. The payload is the bare message and need
  // not end in a null, hence the explicit size.
  void sink_it_(const spdlog::details::log_msg& message) override {
    if (std::string_view(message.payload.data(), message.payload.size()).find(Trigger_) != std::string_view::npos) {
      Platform::RequestStop(SIGINT);
    }
  }
  void flush_() override {}

 private:
  std::string Trigger_;
};

// The next folder's archives are being written when the first folder is done: a stop then keeps
// the first folder's archives and leaves the next folder as it was, with no temporary file.
TEST_F(ZipTaskTest, WeeklyAStopBetweenFoldersLeavesTheNextFolderAsItWas) {
  const fs::path src = Dir_ / "src";
  for (const char* folder : {"a", "b"}) {
    for (const char* date : {"20240105", "20240110", "20240117", "20240124"}) {
      const std::string name = std::string(date) + "-log.txt";
      WriteFile(src / folder / name, std::string(300000, folder[0]));
      // The later position is filled first so that the earlier one does not shift: "20240105"
      // becomes "202401-05" and then "2024-01-05".
      Touch(src / folder / name, std::string(date).insert(6, "-").insert(4, "-") + " 10:00:00");
    }
  }
  // The trigger is the path of folder a, which no path in folder b contains, so only a line about
  // the first folder can ask for the stop.
  Platform::Logger logger(std::make_shared<StopOnLine>((src / "a").string()));
  EXPECT_THROW(HelperZipFilesBy::ZipFilesByDate(logger, src, SearchDepth::TopOnly, ""), Platform::RunStopped);
  // The request lives outside the fixture and would carry over into later tests in this process.
  // EXPECT_THROW, unlike ASSERT_THROW, goes on after a failure, so this line is reached either
  // way.
  Platform::ClearStopRequest();
  const Names tree = Tree(src);
  EXPECT_EQ(
      std::count_if(tree.begin(), tree.end(), [](const std::string& path) { return path.starts_with("a/2024_Week_"); }),
      4);
  EXPECT_EQ(std::count_if(tree.begin(), tree.end(), [](const std::string& path) { return path.starts_with("b/2024"); }),
            4);
  // Four archives and "a/", then four untouched files and "b/", make ten names. The text files of
  // folder a must be gone for this to add up.
  EXPECT_EQ(tree.size(), 4u + 1u + 4u + 1u) << "no temporary file is left";
}

TEST_F(ZipTaskTest, WeeklyAFileThatCannotBeDeletedIsStillInTheClosedArchive) {
  const fs::path src = Dir_ / "src";
  for (const char* name : {"a-20240105.txt", "b-20240105.txt", "c-20240105.txt"}) Dated(src / name);
  Immutable(src / "b-20240105.txt");

  EXPECT_THROW(HelperZipFilesBy::ZipFilesByDate(Log(), src, SearchDepth::TopOnly, ""), Platform::Error);
  // Originals are deleted only once the archive is complete, and deletion ends at the first
  // failure: a is gone, b is locked, and c stays although it could be deleted. Nothing is lost,
  // since all three are in the archive.
  EXPECT_EQ(Tree(src), (Names{"2024_Week_01.zip", "b-20240105.txt", "c-20240105.txt"}));
  EXPECT_EQ(ZipEntryNames(src / "2024_Week_01.zip"), (Names{"a-20240105.txt", "b-20240105.txt", "c-20240105.txt"}));
  EXPECT_TRUE(ZipIsIntact(src / "2024_Week_01.zip"));
}

// AllLevels puts files from nested folders into one weekly group, where both would need the entry
// name a-20240105.txt. The clash has to be found before anything is written or deleted. With
// TopOnly each folder is grouped by itself, so equal names in different folders do no harm.
TEST_F(ZipTaskTest, WeeklyAllLevelsWithOneNameTwiceInAWeekPacksNothingOfThatWeek) {
  const fs::path src = Dir_ / "src";
  Dated(src / "x/a-20240105.txt");
  Dated(src / "x/deeper/a-20240105.txt");
  EXPECT_THROW(HelperZipFilesBy::ZipFilesByDate(Log(), src, SearchDepth::AllLevels, ""), Platform::Error);
  EXPECT_EQ(Tree(src), (Names{"x/", "x/a-20240105.txt", "x/deeper/", "x/deeper/a-20240105.txt"}));
}

TEST_F(ZipTaskTest, WeeklyDayFormatSplitsWeeksAndReturnsWhetherAnArchiveWasDated) {
  const fs::path src = Dir_ / "src";
  Dated(src / "a-20240104.txt", "2024-01-04 10:00:00");
  Dated(src / "b-20240105.txt", "2024-01-05 10:00:00");
  // Only the first three parts of an archive's name are looked up: the week's day archives are dated too.
  EXPECT_TRUE(HelperZipFilesBy::ZipFilesByDate(Log(), src, SearchDepth::TopOnly, "dd"));
  EXPECT_EQ(Tree(src), (Names{"2024_Week_01_04.zip", "2024_Week_01_05.zip"}));
  // The archive is dated to Monday of its week, 1 January 2024, and not to the day in its name or
  // to the date of the file inside.
  EXPECT_EQ(LastWrite(src / "2024_Week_01_05.zip"), "2024-01-01 00:00:00");
  fs::rename(src / "2024_Week_01_05.zip", src / "2017_Week_01_05.zip");
  fs::remove(src / "2024_Week_01_04.zip");
  // The only archive left begins with 2017_Week_01, which gets no date. False therefore means that
  // no archive was dated, not that the run failed.
  EXPECT_FALSE(HelperZipFilesBy::ZipFilesByDate(Log(), src, SearchDepth::TopOnly, ""));
}

TEST_F(ZipTaskTest, FolderArchiveAFileThatCannotBeReadLeavesTheFolderWhole) {
  const fs::path src = Dir_ / "src";
  for (const char* name : {"a.txt", "b.txt", "sub/c.txt"}) WriteFile(src / "p" / name, name);
  fs::permissions(src / "p/b.txt", fs::perms::none);
  GiveToNobody(Dir_.Path());

  const std::string failure = RunAsNobody([&] { HelperZipFilesBy::ZipFilesByDirectoryWithFile(Log(), src); });
  EXPECT_NE(failure.find("b.txt"), std::string::npos) << failure;
  // No p.zip is left beside the folder, and a.txt and sub/c.txt stay although both could be read:
  // the folder is packed whole or not at all.
  EXPECT_EQ(Tree(src), (Names{"p/", "p/a.txt", "p/b.txt", "p/sub/", "p/sub/c.txt"}));
}

TEST_F(ZipTaskTest, FolderArchiveAnExistingArchiveIsNeverMadeAfresh) {
  const fs::path src = Dir_ / "src";
  WriteFile(src / "p/a.txt", "a");
  WriteFile(src / "p.zip", "not an archive");
  WriteFile(src / "q/old.txt", "new content");
  WriteFile(Dir_ / "old.txt", "old content");
  // The cd makes the entry plain "old.txt", the same name the file in q will want. ASSERT ends the
  // test here if zip fails, because the checks on q.zip would mean nothing.
  ASSERT_EQ(Shell("cd " + Quoted(Dir_.Path()) + " && zip -q src/q.zip old.txt").ExitCode, 0);

  EXPECT_THROW(HelperZipFilesBy::ZipDirectory(Log(), src / "p"), Platform::Error);
  EXPECT_EQ(ReadFile(src / "p.zip"), "not an archive");
  // An entry of the same name from an earlier run stays; the new file goes in beside it.
  HelperZipFilesBy::ZipDirectory(Log(), src / "q");
  EXPECT_EQ(ZipEntryContent(src / "q.zip", "old.txt"), "old content");
  EXPECT_EQ(ZipEntryContent(src / "q.zip", "old (2).txt"), "new content");
  // Folder q is gone because all of its content is now in q.zip. Folder p keeps its file, since
  // its archive could not be opened.
  EXPECT_EQ(Tree(src), (Names{"p.zip", "p/", "p/a.txt", "q.zip"}));
}

TEST_F(ZipTaskTest, FolderArchiveKeepsWhatIsNotInTheArchive) {
  const fs::path src = Dir_ / "src";
  WriteFile(src / "p/a.txt", "a");
  WriteFile(src / "p/sub/b.txt", "b");
  fs::create_symlink("/etc/hostname", src / "p/sub/link");
  HelperZipFilesBy::ZipDirectory(Log(), src / "p");
  // The link has no entry, so deleting it would lose it. It stays, and so do the folders above it,
  // while the packed a.txt is removed. The expected order is not alphabetical: the folder entry
  // comes before the files.
  EXPECT_EQ(ZipEntryNames(src / "p.zip"), (Names{"sub/", "a.txt", "sub/b.txt"}));
  EXPECT_TRUE(fs::is_symlink(src / "p/sub/link"));
  EXPECT_FALSE(fs::exists(src / "p/a.txt"));
  EXPECT_NE(Logged().find("keeps what is not in"), std::string::npos) << Logged();
}

TEST_F(ZipTaskTest, EntryDatesMissingFolderSameTimeAndTheLastArchiveDecides) {
  // A missing folder is created, parents included, and false is returned because there was nothing
  // to date.
  EXPECT_FALSE(HelperZipFilesBy::SetDateFromZipEntry(Log(), Dir_ / "new/folder", SearchDepth::AllLevels));
  EXPECT_TRUE(fs::is_directory(Dir_ / "new/folder"));

  const fs::path pkg = Dir_ / "pkg";
  Dated(pkg / "early.nuspec", "2020-01-01 10:00:00");
  // Each archive holds one entry with its own date, 2020 in a.nupkg and 2021 in b.nupkg. The loose
  // originals are removed so that only the archives carry these dates. The && chain turns a
  // failure of any step into a non-zero exit code.
  ASSERT_EQ(Shell("cd " + Quoted(pkg) +
                  " && zip -q a.nupkg early.nuspec && touch -d '2021-06-01 10:00:00' late.nuspec"
                  " && zip -q b.nupkg late.nuspec && rm early.nuspec late.nuspec")
                .ExitCode,
            0);
  Dated(pkg / "x.nuspec", "2000-01-01 00:00:00");
  Dated(pkg / "readme", "2000-01-01 00:00:00");

  EXPECT_TRUE(HelperZipFilesBy::SetDateFromZipEntry(Log(), pkg, SearchDepth::AllLevels));
  EXPECT_EQ(LastWrite(pkg / "a.nupkg"), "2020-01-01 10:00:00");
  EXPECT_EQ(LastWrite(pkg / "b.nupkg"), "2021-06-01 10:00:00");
  // Each archive takes the date of its own entry, while the other files are dated by every archive
  // in turn. They go to 2020 with a.nupkg and then to 2021 with b.nupkg.
  EXPECT_EQ(LastWrite(pkg / "x.nuspec"), "2021-06-01 10:00:00");
  EXPECT_EQ(LastWrite(pkg / "readme"), "2021-06-01 10:00:00");
  EXPECT_TRUE(HelperZipFilesBy::SetDateFromZipEntry(Log(), pkg, SearchDepth::AllLevels));  // a.nupkg resets them
  EXPECT_EQ(LastWrite(pkg / "x.nuspec"), "2021-06-01 10:00:00");
  fs::remove(pkg / "b.nupkg");
  // True means that some date changed. With a.nupkg alone the other files move from 2021 back to
  // 2020, and the next run finds nothing left to change. With two archives of different dates,
  // every run reports a change.
  EXPECT_TRUE(HelperZipFilesBy::SetDateFromZipEntry(Log(), pkg, SearchDepth::AllLevels));
  EXPECT_FALSE(HelperZipFilesBy::SetDateFromZipEntry(Log(), pkg, SearchDepth::AllLevels));
}

}  // namespace
}  // namespace Vorlinde::Helpers
