// What the file operations promise under trees that change while a task runs, under failures of
// the system calls that write, and on trees that hold links and mounts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Host.hpp"
#include "platform/StopRequest.hpp"
#include "platform/SystemCall.hpp"
#include "platform/TemporaryFile.hpp"
#include "platform/TextFile.hpp"
#include "platform/ZipArchive.hpp"
#include "support/CapturedLog.hpp"
#include "support/ProgramRun.hpp"
#include "support/ShellCommand.hpp"
#include "support/ZipFixtures.hpp"
#include "tools/HelperDeleteEmptyDirectories.hpp"
#include "tools/HelperFindReplace.hpp"
#include "tools/HelperLogMerge.hpp"
#include "tools/HelperRenameToOldMoveDeleteOldMerge.hpp"
#include "tools/HelperZipFilesBy.hpp"

namespace Vorlinde::Platform {
namespace {

namespace fs = std::filesystem;
using namespace Testing;
namespace Injection = FaultInjection;

// The iterator does not descend into links to folders, so files behind such a link are not counted
// as part of `folder`.
std::size_t CountFiles(const fs::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) count += entry.is_regular_file() ? 1 : 0;
  return count;
}

// ---------------------------------------------------------------------------------------------
// Links, mounts and swaps

TEST(TouchedFilesTest, ARecursiveDeleteNeverFollowsAFolderSwappedForALink) {
  TempDir temp;
  for (int i = 0; i < 50; ++i) WriteFile(temp / ("outside/f" + std::to_string(i)), "keep");
  WriteFile(temp / "root/a/inner/x.txt", "x");
  WriteFile(temp / "root/b.txt", "b");
  // Between listing the chosen folder and deleting its entries, another process puts a link to
  // the outside folder where "a" was.
  SetDeleteWalkHookForTesting([&](const fs::path& folder) {
    // The hook is called for other folders too; the swap belongs to the visit of the root, when
    // its entries are already listed.
    if (folder != temp / "root") return;
    // The real folder is moved away rather than deleted, so the test can also check that the walk
    // does not chase it to its new place.
    fs::rename(temp / "root/a", temp / "moved-a");
    fs::create_directory_symlink(temp / "outside", temp / "root/a");
  });
  DeleteRecursive(temp / "root");
  // The hook is shared by the whole process and refers to `temp`, so it must be cleared before
  // `temp` goes out of scope.
  SetDeleteWalkHookForTesting({});
  // The link itself has to go, or the root could not be removed, while the 50 files behind it have
  // to stay.
  EXPECT_FALSE(fs::exists(temp / "root"));
  EXPECT_EQ(CountFiles(temp / "outside"), 50u);
  EXPECT_EQ(ReadFile(temp / "moved-a/inner/x.txt"), "x");
}

class BindMountTest : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from this helper and not from the test, so each caller must check
  // IsSkipped() after the call. One mount is remembered at a time: call Unmount before mounting
  // again.
  void Mount(const fs::path& from, const fs::path& at) {
    if (geteuid() != 0) GTEST_SKIP() << "bind mounts need root; the mount-point case is not tested";
    fs::create_directories(at);
    if (mount(from.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      GTEST_SKIP() << "bind mounts are not allowed here: " << std::strerror(errno);
    }
    // Set after the mount has succeeded, so that Unmount does nothing when there is no mount to
    // undo.
    Mounted_ = at;
  }
  void Unmount() {
    // MNT_DETACH takes the mount out of the tree at once, even if something still has a file open
    // in it.
    if (!Mounted_.empty()) umount2(Mounted_.c_str(), MNT_DETACH);
    Mounted_.clear();
  }
  // Runs after an assertion has ended the test early as well, and before Temp_ is destroyed, so
  // the mount is gone by the time the fixture's folder is cleaned up.
  void TearDown() override { Unmount(); }
  TempDir Temp_;

 private:
  fs::path Mounted_;
};

// A mount below the walked levels, and one that is itself one of them.
TEST_F(BindMountTest, KeyEStaysOnItsMountAndNamesTheMountPointItLeaves) {
  for (const char* mounted : {"a/b/c/d/e/f/mounted", "a/b/mounted"}) {
    TempDir temp;
    for (int i = 0; i < 20; ++i) WriteFile(temp / ("outside/f" + std::to_string(i)), "keep");
    const fs::path root = temp / "_ EverythingDeleteRecursive old";
    WriteFile(root / "a/b/c/d/e/f/file.txt", "x");
    // The files behind the mount belong to the outside folder. A walk that crossed the mount point
    // would delete them there, not copies of them.
    Mount(temp / "outside", root / mounted);
    if (IsSkipped()) return;
    CapturedLog log;
    Helpers::HelperDeleteEmptyDirectories::EverythingDeleteRecursive(log.Logger(), root);
    // Detached before the checks, so that they look at the two trees separately and `temp` is
    // destroyed without a mount inside it.
    Unmount();
    EXPECT_EQ(CountFiles(temp / "outside"), 20u) << mounted;
    // Meeting a mount must not end the work: the ordinary file beside or below it is still
    // deleted.
    EXPECT_FALSE(fs::exists(root / "a/b/c/d/e/f/file.txt")) << mounted;
    std::string text;
    for (const std::string& line : log.Lines()) text += line + "\n";
    // The mount point stays behind, so the log has to say which folder it was and that the run had
    // errors.
    EXPECT_NE(text.find((root / mounted).string()), std::string::npos) << text;
    EXPECT_NE(text.find("Error(s) occurred"), std::string::npos) << text;
  }
}

// Files of a mounted folder are not the chosen folder's: they are neither packed nor deleted.
TEST_F(BindMountTest, KeyYNeverPacksOrDeletesFilesOfAMountInside) {
  WriteFile(Temp_ / "outside/o.txt", "keep");
  WriteFile(Temp_ / "src/p/a.txt", "a");
  Mount(Temp_ / "outside", Temp_ / "src/p/mounted");
  if (IsSkipped()) return;
  CapturedLog log;
  Helpers::HelperZipFilesBy::ZipFilesByDirectoryWithFile(log.Logger(), Temp_ / "src");
  // The archive lies beside `p`, not in the mounted folder, so it can be read while the mount is
  // still there.
  const std::vector<std::string> names = ZipEntryNames(Temp_ / "src/p.zip");
  Unmount();
  EXPECT_EQ(ReadFile(Temp_ / "outside/o.txt"), "keep");
  // An entry name is relative to the packed folder `p`, hence `mounted/o.txt` and not
  // `p/mounted/o.txt`.
  EXPECT_EQ(std::count(names.begin(), names.end(), "mounted/o.txt"), 0);
}

TEST(TouchedFilesTest, ListingsHoldRegularFilesAndRealFoldersButNeverTemporaryFiles) {
  TempDir temp;
  WriteFile(temp / "dir/a.txt", "a");
  WriteFile(temp / "outside/o.txt", "o");
  // The name has the form of an archive still being written, which the listings must recognise by
  // the name alone.
  WriteFile(temp / "dir/b.zip.vorlinde-tmp-AbC123", "half");
  fs::create_symlink(temp / "outside/o.txt", temp / "dir/link.txt");
  fs::create_directory_symlink(temp / "outside", temp / "dir/linked");
  const auto names = [](const std::vector<fs::path>& paths) {
    std::vector<std::string> result;
    for (const fs::path& path : paths) result.push_back(path.filename().string());
    return result;
  };
  // By default neither link is listed, and o.txt does not appear through the linked folder either.
  EXPECT_EQ(names(GetFiles(temp / "dir", "*", SearchDepth::AllLevels)), std::vector<std::string>{"a.txt"});
  // EntryKinds::All adds the links as entries of their own. It still does not enter the linked
  // folder, and it still leaves out the temporary file.
  EXPECT_EQ(names(GetFiles(temp / "dir", "*", SearchDepth::AllLevels, EntryKinds::All)),
            (std::vector<std::string>{"a.txt", "link.txt", "linked"}));
  EXPECT_TRUE(GetDirectories(temp / "dir", "*", SearchDepth::AllLevels).empty());
  // The folder would not be empty even for a caller whose listing shows nothing, so emptiness is
  // not to be derived from GetFiles.
  EXPECT_FALSE(IsEmptyDirectory(temp / "dir"));
}

TEST(TouchedFilesTest, KeyONeverRewritesTheTargetOfALinkedAliasFile) {
  TempDir temp;
  WriteFile(temp / "reference.ora", "PROD = (DESCRIPTION = (HOST = new))\n");
  const std::string outside = "PROD = (DESCRIPTION = (HOST = old))\r\n";
  WriteFile(temp / "outside.ora", outside);
  fs::create_directories(temp / "tree");
  // The link carries the file name the task looks for, and its target holds an alias that differs
  // from the reference. Following the link would therefore change outside.ora.
  fs::create_symlink(temp / "outside.ora", temp / "tree/tnsnames.ora");
  CapturedLog log;
  Helpers::HelperFindReplace::UpdateTnsNames(log.Logger(),
                                             {(temp / "tree").string(), "-t", (temp / "reference.ora").string()});
  EXPECT_EQ(ReadFile(temp / "outside.ora"), outside);
  // Nor does a rewrite of a listed file that became a link meanwhile go through it.
  EXPECT_THROW(WriteAllText(temp / "tree/tnsnames.ora", "new"), Error);
  // The refused write must leave the target whole; opening it through the link with truncation
  // would already have emptied it.
  EXPECT_EQ(ReadFile(temp / "outside.ora"), outside);
}

TEST(TouchedFilesTest, AFolderWhoseRemovalIsRefusedKeepsItsPermissions) {
  TempDir temp;
  fs::create_directories(temp / "root/locked");
  GiveToNobody(temp.Path());
  // Removing an entry needs write permission on the folder that holds it. Without it on `root`,
  // the empty `locked` cannot be removed.
  fs::permissions(temp / "root", fs::perms::owner_read | fs::perms::owner_exec);
  // Root ignores permission bits, so the refusal can be provoked only under another user.
  const std::string failure = RunAsNobody([&] {
    CapturedLog log;
    Helpers::HelperDeleteEmptyDirectories::DeleteOldLogFilesAndDeleteEmptyDirectories(log.Logger(), std::nullopt,
                                                                                      std::nullopt, temp / "root");
  });
  EXPECT_FALSE(failure.empty());
  // The task must not have changed the mode in order to force the removal, nor left it changed
  // after failing.
  EXPECT_EQ(fs::status(temp / "root").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_exec);
  // Gives the owner write permission back, without which an owner other than root could not clean
  // up the tree.
  fs::permissions(temp / "root", fs::perms::owner_all);
}

// ---------------------------------------------------------------------------------------------
// Archives

TEST(ArchiveEntriesTest, KeepPermissionsRawNamesAndTheEarliestDateAnEntryHolds) {
  TempDir temp;
  // The byte E9 is an accented e in Latin-1, but on its own it is not valid UTF-8. The archive
  // must store the bytes as they are.
  const std::string raw = "caf\xE9.txt";
  WriteFile(temp / "in/private.txt", "secret");
  fs::permissions(temp / "in/private.txt", fs::perms::owner_read | fs::perms::owner_write);
  WriteFile(temp / "in" / raw, "latin-1 name");
  WriteFile(temp / "in/old.txt", "old");
  // A ZIP entry's date field starts at 1980, so this time lies before the earliest one it can
  // express.
  Touch(temp / "in/old.txt", "1975-01-05 13:14:15");
  ZipWriter writer = ZipWriter::Create(temp / "a.zip");
  writer.AddFile("private.txt", temp / "in/private.txt");
  writer.AddFile(raw, temp / "in" / raw);
  writer.AddFile("old.txt", temp / "in/old.txt");
  writer.Commit();
  fs::create_directories(temp / "out");
  // An independent program unpacks the archive, so an error shared by our own writer and reader
  // would still show. It can run only after Commit.
  ASSERT_EQ(Shell("cd " + Quoted(temp / "out") + " && unzip -q " + Quoted(temp / "a.zip")).ExitCode, 0);
  EXPECT_EQ(fs::status(temp / "out/private.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(temp / "out" / raw), "latin-1 name");
  const CommandOutput listing = Shell("zipinfo -T " + Quoted(temp / "a.zip") + " old.txt");
  // The option -T prints the time as yyyymmdd.hhmmss. The year 1975 has been raised to the first
  // moment of 1980 instead of wrapping to some later year.
  EXPECT_NE(listing.Output.find("19800101.000000"), std::string::npos) << listing.Output;
}

TEST(ArchiveEntriesTest, AFileChangedAfterItWasPackedIsNotDeleted) {
  TempDir temp;
  WriteFile(temp / "log.txt", "first part");
  ZipWriter writer = ZipWriter::Create(temp / "a.zip");
  writer.AddFile("log.txt", temp / "log.txt");
  writer.Commit();
  ASSERT_EQ(writer.PackedFiles().size(), 1u);
  // The file grows from 10 to 19 bytes, so it no longer matches the identity recorded while
  // packing.
  WriteFile(temp / "log.txt", "first part and more");  // a writer appends after the read
  // The result tells the caller that the file was kept; deleting it would lose the appended part,
  // which is not in the archive.
  EXPECT_FALSE(DeleteFileIfUnchanged(temp / "log.txt", writer.PackedFiles()[0].Identity));
  EXPECT_EQ(ReadFile(temp / "log.txt"), "first part and more");
}

TEST(ArchiveEntriesTest, KeyZPacksANameThatIsNotUtf8AndGoesOn) {
  TempDir temp;
  const fs::path folder = temp / "src/w";
  // Both files are dated 5 January 2024, a Friday in ISO week 1, so they belong in the same
  // archive, 2024_Week_01.zip.
  for (const std::string& name : {std::string("caf\xE9-20240105.txt"), std::string("b-20240105.txt")}) {
    WriteFile(folder / name, name);
    Touch(folder / name, "2024-01-05 10:00:00");
  }
  CapturedLog log;
  Helpers::HelperZipFilesBy::ZipFilesByDate(log.Logger(), temp / "src", SearchDepth::TopOnly, "");
  EXPECT_EQ(Shell("unzip -tq " + Quoted(temp / "src/w/2024_Week_01.zip")).ExitCode, 0);
  // Two entries show that the odd name was neither skipped nor allowed to stop the file after it.
  EXPECT_EQ(ZipEntryNames(temp / "src/w/2024_Week_01.zip").size(), 2u);
  EXPECT_FALSE(fs::exists(folder / "b-20240105.txt"));
}

TEST(ArchiveEntriesTest, StaleTemporaryArchivesAreRemovedAndNeverPacked) {
  TempDir temp;
  WriteFile(temp / "src/p/a.txt", "a");
  // One leftover lies beside the folder, where the new archive is made, and the next lies inside
  // it among the files to pack.
  WriteFile(temp / "src/p.zip.vorlinde-tmp-Xy12Ab", "left by kill -9");
  WriteFile(temp / "src/p/q.zip.vorlinde-tmp-Xy12Ab", "left by kill -9");
  CapturedLog log;
  Helpers::HelperZipFilesBy::ZipFilesByDirectoryWithFile(log.Logger(), temp / "src");
  // The entry list is compared as a whole, so packing either leftover would fail here.
  EXPECT_EQ(ZipEntryNames(temp / "src/p.zip"), std::vector<std::string>{"a.txt"});
  EXPECT_FALSE(fs::exists(temp / "src/p.zip.vorlinde-tmp-Xy12Ab"));
}

TEST(ArchiveEntriesTest, ListingFilesHonourTheUmask) {
  TempDir temp;
  // The mask 027 takes write from the group and everything from others: 0666 becomes 0640, the
  // mode expected below. A temporary file made with 0600 and merely renamed would fail this.
  const mode_t previous = umask(027);
  ReplaceFile(temp / "Files.txt", "x");
  // The umask belongs to the whole process, so it is put back before the check and before other
  // tests create files.
  umask(previous);
  EXPECT_EQ(fs::status(temp / "Files.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// ---------------------------------------------------------------------------------------------
// Failures of the write path, injected at every step

// A task over a fixture tree, and what must hold when it succeeded.
struct WritingTask {
  const char* Name;
  std::function<void(const fs::path&)> Setup;
  // Throws Error when a step fails, but may also return normally after a failure it can pass over.
  std::function<void(const fs::path&)> Run;
  // Called when Run reported no error, whether or not a failure was injected.
  std::function<void(const fs::path&)> CheckDone;
};

bool HoldsTemporaryFile(const fs::path& root) {
  // Temporary files may be left in any folder a task wrote to, so the whole tree is searched.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (IsTemporaryName(entry.path().filename().string())) return true;
  }
  return false;
}

// A failed task leaves every content the tree held (an original may have been moved, never
// changed) and every earlier archive as it was, and names a file of the tree in its error.
void ExpectNothingLost(const WritingTask& task, const fs::path& root, const Files& before, const std::string& step) {
  const Files after = ReadFiles(root);
  // Contents are gathered without their paths, because a file that was moved counts as kept. The
  // fixtures give each file a different content; otherwise one surviving copy could hide the loss
  // of another.
  std::multiset<std::string> contents;
  for (const auto& [path, content] : after) contents.insert(content);
  for (const auto& [path, content] : before) {
    // Archives are judged by what they hold and not byte by byte. Every setup that makes one puts
    // `earlier.txt` into it, which is what the check relies on.
    if (path.ends_with(".zip")) {
      // The earlier archive stays readable with what it held (an update put in place may have
      // been written whole before a later step failed).
      EXPECT_TRUE(ZipIsIntact(root / path)) << task.Name << ", " << step << ": " << path;
      EXPECT_EQ(ZipEntryContent(root / path, "earlier.txt"), "unique earlier") << task.Name << ", " << step;
    } else {
      EXPECT_TRUE(contents.contains(content)) << task.Name << ", " << step << ": lost " << path;
    }
  }
  // Checked after failures as well as successes would be too late for a leftover: the next run
  // starts in a new folder.
  EXPECT_FALSE(HoldsTemporaryFile(root)) << task.Name << ", " << step;
}

void FailEachStep(const WritingTask& task, Injection::Call call, const char* callName) {
  // Fails the first call, then the second, and so on until the task makes fewer than n calls. A
  // task with 7 writes runs 8 times: n = 1 to 7 each break one, and n = 8 is not reached and ends
  // the series.
  for (int n = 1; n < 200; ++n) {
    // Each step starts from a fresh tree, since a failed run may have moved files.
    TempDir temp;
    task.Setup(temp.Path());
    const Files before = ReadFiles(temp.Path());
    // The counters are shared by the process. Resetting them after Setup keeps the calls made
    // there from being counted as the task's.
    Injection::Reset();
    Injection::FailNth(call, n);
    std::string failure;
    try {
      task.Run(temp.Path());
    } catch (const Error& error) {
      failure = error.Message();
    }
    // Must be read before Reset, which clears the count.
    const bool reached = Injection::Count(call) >= n;
    Injection::Reset();
    const std::string step = std::string(callName) + " #" + std::to_string(n);
    // Nothing was injected in this round, so the task has to succeed, and a larger n would test
    // nothing new.
    if (!reached) {
      EXPECT_TRUE(failure.empty()) << task.Name << ", " << step << ": " << failure;
      return;
    }
    if (failure.empty()) {
      task.CheckDone(temp.Path());  // a step whose failure the task may pass over
    } else {
      // The message must contain a path below the temporary folder, so that a user can tell which
      // file was concerned.
      EXPECT_NE(failure.find(temp.Path().string()), std::string::npos) << task.Name << ", " << step << ": " << failure;
      ExpectNothingLost(task, temp.Path(), before, step);
    }
  }
}

void Dated(const fs::path& file, const std::string& content) {
  WriteFile(file, content);
  // The time is set last because writing the content would replace it with the current one.
  Touch(file, "2024-01-05 10:00:00");
}

void MakeZip(const fs::path& archive, const fs::path& file, const std::string& content) {
  WriteFile(archive.parent_path() / "zip-in" / file, content);
  // Zipping from within `zip-in` makes the entry name relative, so it is `earlier.txt` without the
  // folders above it. A failed assertion leaves only this helper, not the calling test.
  ASSERT_EQ(
      Shell("cd " + Quoted(archive.parent_path() / "zip-in") + " && zip -q -X " + Quoted(archive) + " " + Quoted(file))
          .ExitCode,
      0);
  // The input folder would otherwise become part of the fixture and be picked up by the task or by
  // the comparison of contents.
  fs::remove_all(archive.parent_path() / "zip-in");
}

// The order matters to callers: the tests that need archive-writing tasks take them by position,
// as entries 0 and 1.
std::vector<WritingTask> WritingTasks() {
  // The lambdas outlive this function, so they hold the log through a shared pointer captured by
  // value.
  const auto log = std::make_shared<CapturedLog>();  // shared by the runs of each task
  return {
      {"Z",
       [](const fs::path& root) {
         Dated(root / "src/w/a-20240105.txt", std::string(100000, 'a') + "unique a");
         Dated(root / "src/w/b-20240105.txt", "unique b");
         // An archive of the same week already exists, so the task has to find another name for
         // its own.
         MakeZip(root / "src/w/2024_Week_01.zip", "earlier.txt", "unique earlier");
       },
       [log](const fs::path& root) {
         Helpers::HelperZipFilesBy::ZipFilesByDate(log->Logger(), root / "src", SearchDepth::TopOnly, "");
       },
       [](const fs::path& root) {
         // The new files go into `2024_Week_01_101.zip`, and the earlier archive keeps its entry.
         EXPECT_EQ(ZipEntryContent(root / "src/w/2024_Week_01_101.zip", "b-20240105.txt"), "unique b");
         EXPECT_EQ(ZipEntryContent(root / "src/w/2024_Week_01.zip", "earlier.txt"), "unique earlier");
       }},
      {"Y",
       [](const fs::path& root) {
         WriteFile(root / "src/p/a.txt", "unique a");
         WriteFile(root / "src/p/sub/b.txt", std::string(100000, 'b') + "unique b");
         // In contrast to task Z, an existing p.zip is updated: afterwards it must hold the old
         // entry and the new ones together.
         MakeZip(root / "src/p.zip", "earlier.txt", "unique earlier");
       },
       [log](const fs::path& root) {
         Helpers::HelperZipFilesBy::ZipFilesByDirectoryWithFile(log->Logger(), root / "src");
       },
       [](const fs::path& root) {
         EXPECT_EQ(ZipEntryContent(root / "src/p.zip", "a.txt"), "unique a");
         EXPECT_EQ(ZipEntryContent(root / "src/p.zip", "earlier.txt"), "unique earlier");
       }},
      {"L",
       [](const fs::path& root) {
         WriteFile(root / "logs/2024010110_app.log", "unique ten\r\n");
         WriteFile(root / "logs/2024010111_app.log", "unique eleven\r\n");
       },
       [](const fs::path& root) { Helpers::HelperLogMerge::LogMerge(root / "logs"); },
       [](const fs::path& root) {
         // Two hourly files of one day become one daily file, the 10 o'clock part before the 11
         // o'clock part.
         EXPECT_EQ(ReadFile(root / "logs/2024-01-01_app.log"), "unique ten\r\nunique eleven\r\n");
       }},
      {"R",
       [](const fs::path& root) {
         // The trailing X names the new version of `data`. Both hold an a.txt, so the old one has
         // to make way without being lost if a later step fails.
         WriteFile(root / "dataX/a.txt", "unique new a");
         WriteFile(root / "dataX/b.txt", "unique b");
         WriteFile(root / "data/a.txt", "unique old a");
       },
       [log](const fs::path& root) {
         Helpers::HelperRenameToOldMoveDeleteOldMerge::RenameToOldMoveDeleteOld(log->Logger(), root / "dataX");
       },
       [](const fs::path& root) { EXPECT_EQ(ReadFile(root / "data/a.txt"), "unique new a"); }},
      {"O",
       [](const fs::path& root) {
         WriteFile(root / "reference.ora", "PROD = (DESCRIPTION = (HOST = new))\n");
         WriteFile(root / "tree/tnsnames.ora", "PROD = (DESCRIPTION = (HOST = old))\r\nunique line\r\n");
       },
       [log](const fs::path& root) {
         Helpers::HelperFindReplace::UpdateTnsNames(
             log->Logger(), {(root / "tree").string(), "-t", (root / "reference.ora").string()});
       },
       [](const fs::path& root) {
         // The alias line takes its text from the reference but keeps the CRLF of the file it
         // stands in, and the unrelated line stays.
         EXPECT_EQ(ReadFile(root / "tree/tnsnames.ora"), "PROD = (DESCRIPTION = (HOST = new))\r\nunique line\r\n");
       }},
  };
}

TEST(InjectedFailureTest, AFailureAtAnyStepLosesNothingAndNamesTheFile) {
  const std::pair<Injection::Call, const char*> calls[] = {{Injection::Call::Write, "write"},
                                                           {Injection::Call::Fsync, "fsync"},
                                                           {Injection::Call::Rename, "rename"},
                                                           {Injection::Call::SetTimes, "utimensat"},
                                                           {Injection::Call::Close, "close"}};
  for (const WritingTask& task : WritingTasks()) {
    // Each pair of task and call gets its own series, so a failure of one kind does not hide
    // another.
    for (const auto& [call, name] : calls) FailEachStep(task, call, name);
  }
}

// A disk that drops part of a write while reporting it done: only reading the archive back
// tells, and then no packed file may be deleted.
TEST(InjectedFailureTest, AnArchiveThatDoesNotReadBackWholeDeletesNothing) {
  const std::vector<WritingTask> tasks = WritingTasks();
  int caught = 0;
  // These two tasks delete their sources after packing, so they are the ones that depend on the
  // archive being whole.
  for (const WritingTask& task : {tasks[0], tasks[1]}) {
    for (int n = 1; n < 40; ++n) {
      TempDir temp;
      task.Setup(temp.Path());
      const Files before = ReadFiles(temp.Path());
      Injection::Reset();
      // Unlike FailNth, this makes the call report success, so the task sees no error at the write
      // itself.
      Injection::TearNthWrite(n);
      std::string failure;
      try {
        task.Run(temp.Path());
      } catch (const Error& error) {
        failure = error.Message();
      }
      const bool reached = Injection::Count(Injection::Call::Write) >= n;
      Injection::Reset();
      // Past the last write nothing was torn, so this task is finished and the next one starts.
      if (!reached) break;
      const std::string step = "torn write #" + std::to_string(n);
      if (failure.empty()) {
        // A tear that happened to leave the same bytes: the archive must then be whole.
        for (const auto& entry : fs::recursive_directory_iterator(temp.Path())) {
          if (entry.path().extension() == ".zip") {
            EXPECT_TRUE(ZipIsIntact(entry.path())) << task.Name << ", " << step;
          }
        }
        task.CheckDone(temp.Path());
      } else {
        // Counts the runs in which the damage was noticed.
        ++caught;
        ExpectNothingLost(task, temp.Path(), before, step);
      }
    }
  }
  // Without this the test would pass even if no tear had ever been noticed, for instance because
  // none had an effect.
  EXPECT_GT(caught, 0);
}

// The archive is on disk before it takes its name: when flushing it fails, there is none.
TEST(InjectedFailureTest, AnArchiveThatCannotBeFlushedNeverTakesItsName) {
  TempDir temp;
  // The setup leaves an archive of the same week in place, so the new one would be named
  // `2024_Week_01_101.zip`.
  WritingTasks()[0].Setup(temp.Path());
  Injection::Reset();
  Injection::FailNth(Injection::Call::Fsync, 1);
  CapturedLog log;
  EXPECT_THROW(Helpers::HelperZipFilesBy::ZipFilesByDate(log.Logger(), temp / "src", SearchDepth::TopOnly, ""), Error);
  Injection::Reset();
  EXPECT_FALSE(fs::exists(temp / "src/w/2024_Week_01_101.zip"));
  // The source may be deleted only once the archive has reached the disk, so it must still be
  // here.
  EXPECT_EQ(ReadFile(temp / "src/w/b-20240105.txt"), "unique b");
}

// A move to another file system lands whole or not at all, with the source's time and mode.
TEST(InjectedFailureTest, AMoveAcrossFileSystemsLeavesNoPartOfTheFileAtTheTarget) {
  TempDir temp;
  // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
  // XXXXXX.
  char other[] = "/dev/shm/vorlinde-move-XXXXXX";
  struct stat here {
  }, there{};
  if (mkdtemp(other) == nullptr) GTEST_SKIP() << "no second file system at /dev/shm";
  const fs::path target = other;
  // Equal device numbers mean that a plain rename would do, and the copying path under test would
  // not run.
  if (stat(temp.Path().c_str(), &here) != 0 || stat(other, &there) != 0 || here.st_dev == there.st_dev) {
    // Must come before GTEST_SKIP, which leaves the test at once.
    fs::remove_all(target);
    GTEST_SKIP() << "/dev/shm is on the same file system";
  }
  const std::string content(300000, 'x');
  WriteFile(temp / "a.bin", content);
  fs::permissions(temp / "a.bin", fs::perms::owner_read | fs::perms::owner_write);
  Touch(temp / "a.bin", "2021-02-03 04:05:06");
  for (const auto call : {Injection::Call::Write, Injection::Call::SetTimes, Injection::Call::Fsync,
                          Injection::Call::Close, Injection::Call::Rename}) {
    Injection::Reset();
    // The first rename is the same-system attempt that fails with EXDEV by itself.
    Injection::FailNth(call, call == Injection::Call::Rename ? 2 : 1);
    EXPECT_THROW(Move(temp / "a.bin", target / "a.bin"), Error);
    Injection::Reset();
    // An empty target also rules out a temporary file left beside the intended name.
    EXPECT_TRUE(fs::is_empty(target));
    // The source must outlive each failed attempt, which also lets the next round of the loop
    // start from the same file.
    EXPECT_EQ(ReadFile(temp / "a.bin"), content);
  }
  // With no failure injected, the same move must now complete.
  Move(temp / "a.bin", target / "a.bin");
  EXPECT_EQ(ReadFile(target / "a.bin"), content);
  EXPECT_EQ(LastWrite(target / "a.bin"), "2021-02-03 04:05:06");
  EXPECT_EQ(fs::status(target / "a.bin").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::exists(temp / "a.bin"));
  // This folder lies outside `temp`, so it is removed by hand.
  fs::remove_all(target);
}

// ---------------------------------------------------------------------------------------------
// Stops asked for by a signal

TEST(StopTest, ASignalEndsTheHostWithTheShellsStatus) {
  // A shell reports an end by signal as 128 plus its number: SIGTERM is 15, giving 143, and SIGINT
  // is 2, giving 130.
  for (const auto& [signal, status] : {std::pair{SIGTERM, 143}, std::pair{SIGINT, 130}}) {
    Host host;
    const int result = host.Run([signal](ApplicationLifetime& lifetime) {
      kill(getpid(), signal);
      while (!lifetime.IsStopping()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    EXPECT_EQ(result, status);
    // The request is shared by the process; left in place, it would stop the next Host before it
    // did its work.
    ClearStopRequest();
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Unblocks both signals in this thread again, so that later tests, and programs they start, do
  // not inherit them blocked.
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

// Stopped part-way, a task leaves the files it had not reached and no temporary file.
TEST(StopTest, AStoppedTaskLeavesNoTemporaryFiles) {
  const std::vector<WritingTask> tasks = WritingTasks();
  for (const WritingTask& task : {tasks[0], tasks[1], tasks[2], tasks[3], tasks[4]}) {
    TempDir temp;
    task.Setup(temp.Path());
    const Files before = ReadFiles(temp.Path());
    // The request is made before Run begins, so the task must stop before it has changed anything,
    // and the whole tree can be compared.
    RequestStop(SIGTERM);
    EXPECT_THROW(task.Run(temp.Path()), RunStopped) << task.Name;
    // Cleared before the tree is read and before the next task is set up, so the request ends only
    // the run it was meant for.
    ClearStopRequest();
    EXPECT_EQ(ReadFiles(temp.Path()), before) << task.Name;
  }
  // A stop during a recursive delete ends it between two folders.
  TempDir temp;
  WriteFile(temp / "_ EverythingDeleteRecursive x/a/b/c.txt", "c");
  // The stop arrives from inside the walk, when the deletion has already begun.
  SetDeleteWalkHookForTesting([](const fs::path&) { RequestStop(SIGINT); });
  CapturedLog log;
  EXPECT_THROW(Helpers::HelperDeleteEmptyDirectories::EverythingDeleteRecursive(log.Logger(),
                                                                                temp / "_ EverythingDeleteRecursive x"),
               RunStopped);
  // The hook would ask for a stop in any later recursive delete of the process, so it goes before
  // the request is cleared.
  SetDeleteWalkHookForTesting({});
  ClearStopRequest();
}

TEST(StopTest, TheForcedEndRemovesTheTemporaryFilesBeingWritten) {
  TempDir temp;
  TemporaryFile file(temp / "a.zip");
  ASSERT_TRUE(fs::exists(file.Path()));
  RemoveLiveTemporaryFiles();
  // `file` is still in scope, so the removal is the work of RemoveLiveTemporaryFiles and not of
  // its destructor. A forced end of the process would not run destructors.
  EXPECT_FALSE(fs::exists(file.Path()));
}

}  // namespace
}  // namespace Vorlinde::Platform
