#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "platform/FileSystem.hpp"
#include "support/CapturedLog.hpp"
#include "support/Immutable.hpp"
#include "support/ProgramRun.hpp"
#include "tools/HelperDeleteEmptyDirectories.hpp"

namespace Vorlinde::Helpers::HelperDeleteEmptyDirectories {
namespace {

namespace fs = std::filesystem;
using Testing::CapturedLog;
using Testing::TempDir;
using Testing::Tree;
using Testing::WriteFile;

void Age(const fs::path& file, std::chrono::hours age) { Platform::SetLastWriteTime(file, Platform::Now() - age); }

// Leaves the two optional arguments before the root unset; the test of old log files passes its
// folder as the second argument instead.
void RemoveEmpty(CapturedLog& log, const fs::path& root) {
  DeleteOldLogFilesAndDeleteEmptyDirectories(log.Logger(), std::nullopt, std::nullopt, root);
}

TEST(EmptyFoldersTest, RemovesWhatIsOrBecomesEmptyAndLogsEachEntry) {
  TempDir temp;
  const fs::path root = temp / "F";
  fs::create_directories(root / "a");
  fs::create_directories(root / "b" / "c");
  WriteFile(root / "d" / "keep.txt", "x");
  CapturedLog log;
  RemoveEmpty(log, root);
  // The log names the direct subfolders of the root and then the root, whether or not they were
  // removed: d and F are listed but stay because of keep.txt, while c goes along with b without a
  // line of its own.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"info: a", "info: b", "info: d", "info: F"}));
  EXPECT_EQ(Tree(root), (std::vector<std::string>{"d/", "d/keep.txt"}));
}

TEST(EmptyFoldersTest, NestedEmptyFoldersGoWithTheRoot) {
  TempDir temp;
  const fs::path root = temp / "R";
  fs::path deep = root / "chain";
  // Makes a chain of 61 folders in which only the innermost is empty at first; the others become
  // empty one by one from the inside out.
  for (int level = 0; level < 60; ++level) deep /= "x";
  fs::create_directories(deep);
  fs::create_directories(root / "p" / "q" / "r");
  fs::create_directories(root / "p" / "s");
  CapturedLog log;
  RemoveEmpty(log, root);
  EXPECT_FALSE(fs::exists(root));
}

// Thousands of empty folders side by side (a cache, a spool): the clean-up must need memory by
// their number, not by its square. Run in a child whose address space is capped, so that a
// clean-up that outgrows it ends with an allocation failure instead of taking the machine's
// memory. The sanitizer runtime reserves far more address space than any cap allows.
TEST(EmptyFoldersTest, ManyEmptySiblingsAreRemovedWithinBoundedMemory) {
  TempDir temp;
  const fs::path root = temp / "spool";
  WriteFile(root / "keep" / "file.txt", "x");
  // The 2000 folders share one parent, which becomes empty itself and must go too, while "keep"
  // stays because of its file.
  for (int i = 0; i < 2000; ++i) fs::create_directories(root / "keep" / "sub" / std::to_string(i));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
#ifndef __SANITIZE_ADDRESS__
    // 512 << 20 bytes is 512 MiB, set as both the soft and the hard limit. It binds only the
    // child, so the test process keeps its own limits.
    const rlimit cap{512L << 20, 512L << 20};
    setrlimit(RLIMIT_AS, &cap);
#endif
    try {
      CapturedLog log;
      RemoveEmpty(log, root);
    } catch (...) {
      // _exit also skips destructors. Otherwise the child's copy of temp would delete the folder
      // the parent is about to check, and the child would carry on with the remaining tests.
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // An exit code of 0 alone is not enough: a child killed by a signal has no exit code, so
  // WIFEXITED is asked first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(Tree(root), (std::vector<std::string>{"keep/", "keep/file.txt"}));
}

TEST(EmptyFoldersTest, SymbolicLinksAreNeitherFollowedNorRemoved) {
  TempDir temp;
  const fs::path root = temp / "R";
  fs::create_directories(temp / "outside" / "empty");
  fs::create_directories(root / "holder");
  // The link is the only entry in "holder", so it has to count as content that keeps the folder.
  // The empty folder behind it would vanish if the clean-up followed links.
  fs::create_directory_symlink(temp / "outside", root / "holder" / "link");
  CapturedLog log;
  RemoveEmpty(log, root);
  EXPECT_TRUE(fs::is_symlink(root / "holder" / "link"));
  EXPECT_TRUE(fs::is_directory(temp / "outside" / "empty"));
}

TEST(OldLogFilesTest, OnlyOldLogFilesGoAndTheFoldersTheyEmptied) {
  TempDir temp;
  const fs::path root = temp / "logs";
  const struct {
    const char* name;
    int hours;
    bool deleted;
  } files[] = {
      {"a.log", 85, true},
      {"b.log", 80, false},
      {"c.txt", 8760, false},
      {"UPPER.LOG", 100, true},
      {"app.log.2024-01-05", 90, true},
      {"brand.logo.png", 200, false},
      {"app.logging.json", 200, false},
      {"sub/x.log.1", 90, true},
  };
  for (const auto& f : files) {
    WriteFile(root / f.name, "content");
    Age(root / f.name, std::chrono::hours(f.hours));
  }
  CapturedLog log;
  DeleteOldLogFilesAndDeleteEmptyDirectories(log.Logger(), root);
  for (const auto& f : files) EXPECT_EQ(fs::exists(root / f.name), !f.deleted) << f.name;
  EXPECT_FALSE(fs::exists(root / "sub"));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"info: sub", "info: logs"}));
}

TEST(EverythingDeleteRecursiveTest, DeletesTheMarkedTreeDeepestFirst) {
  TempDir temp;
  const fs::path root = temp / "_ EverythingDeleteRecursive old";
  WriteFile(root / "1" / "2" / "3" / "4" / "5" / "6" / "7" / "deep.txt", "x");
  WriteFile(root / "1" / "top.txt", "x");
  CapturedLog log;
  EverythingDeleteRecursive(log.Logger(), root);
  EXPECT_FALSE(fs::exists(root));
  // Folders 7 and 6 lie below the fifth level and vanish without a line of their own; logging
  // starts at 5 and climbs to the root.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"info: 5", "info: 4", "info: 3", "info: 2", "info: 1",
                                                   "info: _ EverythingDeleteRecursive old", "info: Finished"}));
}

TEST(EverythingDeleteRecursiveTest, RefusesAFolderWithoutTheMark) {
  TempDir temp;
  // The name lacks the leading "_ " that the other tests use, so nothing may be touched and a
  // single line is logged.
  const fs::path root = temp / "EverythingDeleteRecursive";
  WriteFile(root / "a" / "file.txt", "x");
  CapturedLog log;
  EverythingDeleteRecursive(log.Logger(), root);
  EXPECT_TRUE(fs::exists(root / "a" / "file.txt"));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"info: Directory name must start with " + root.string()}));
}

TEST(EverythingDeleteRecursiveTest, NeverDeletesThroughALink) {
  TempDir temp;
  const fs::path root = temp / "_ EverythingDeleteRecursive x";
  WriteFile(temp / "outside" / "a" / "b" / "c" / "d" / "e" / "precious.txt", "keep");
  fs::create_directories(root / "1" / "2" / "3" / "4");
  // The link sits at the fifth level, the deepest one that gets logged, and its target has folders
  // of its own to descend into. Only the link may go; the file behind it must survive.
  fs::create_directory_symlink(temp / "outside", root / "1" / "2" / "3" / "4" / "5");
  CapturedLog log;
  EverythingDeleteRecursive(log.Logger(), root);
  EXPECT_FALSE(fs::exists(root));
  EXPECT_EQ(Testing::ReadFile(temp / "outside" / "a" / "b" / "c" / "d" / "e" / "precious.txt"), "keep");
}

TEST(EverythingDeleteRecursiveTest, AFailedDeleteKeepsEveryFolderAboveTheFifthLevel) {
  TempDir temp;
  const fs::path root = temp / "_ EverythingDeleteRecursive fail";
  fs::create_directories(root / "a" / "b" / "c" / "d" / "e");
  fs::create_directories(root / "a" / "b2" / "c" / "d" / "e");
  fs::create_directories(root / "z" / "b" / "c" / "d" / "e");
  // The level-4 folder below it goes before the failure; nothing above level 5 goes after it.
  Testing::WriteFile(root / "a" / "b" / "c" / "stuck.txt", "stuck");
  const Testing::Immutable stuck(root / "a" / "b" / "c" / "stuck.txt");
  if (!stuck.IsSet()) GTEST_SKIP() << "chattr +i is not available here";
  CapturedLog log;
  EverythingDeleteRecursive(log.Logger(), root);
  EXPECT_EQ(log.Lines().back(), "info: Error(s) occurred");
  EXPECT_EQ(Tree(root), (std::vector<std::string>{"a/", "a/b/", "a/b/c/", "a/b/c/stuck.txt", "a/b2/", "a/b2/c/",
                                                  "a/b2/c/d/", "z/", "z/b/", "z/b/c/", "z/b/c/d/"}));
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperDeleteEmptyDirectories
