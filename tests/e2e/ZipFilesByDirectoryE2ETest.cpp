// Key Y on fixture folders: each shallowest folder with files becomes an archive beside it.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/ProgramRun.hpp"
#include "support/ShellCommand.hpp"
#include "support/ZipFixtures.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Runs the program on one folder with key Y and hands back its exit code and both outputs, so each
// test only has to lay out the folders and look at the result.
RunResult RunY(const fs::path& folder) { return RunProgram({folder.string(), "Y", "s"}); }

TEST(ZipFilesByDirectoryE2ETest, PacksTheShallowestFoldersWithFiles) {
  TempDir dir;
  const fs::path src = dir / "src";
  // A file directly in p1 makes p1 itself the folder to pack, so sub goes into p1.zip and gets no
  // archive of its own. The empty folder is there because it must show up as an entry too.
  WriteFile(src / "p1/note.txt", "note");
  WriteFile(src / "p1/sub/deep.txt", std::string(100'000, 'd'));
  fs::create_directories(src / "p1/sub/empty");
  // An even second, because the basic time field of a ZIP entry counts in steps of two seconds and
  // could not hold an odd one.
  Touch(src / "p1/note.txt", "2022-02-03 04:05:06");
  // At this level an archive alone does not count as a file to pack: p2 stays a folder and the
  // search goes on to p2/inner.
  WriteFile(src / "p2/only.zip", "kept as it is");
  WriteFile(src / "p2/inner/text.txt", "inner");
  WriteFile(src / "p3/new.txt", "new");
  WriteFile(dir / "old.txt", "old");
  // An archive with the name of p3 is there before the run, so new.txt has to be added behind
  // old.txt instead of replacing it. The cd keeps the stored name free of folders.
  ASSERT_EQ(Shell("cd " + Quoted(dir.Path()) + " && zip -q src/p3.zip old.txt").ExitCode, 0);

  const RunResult result = RunY(src);
  EXPECT_EQ(result.ExitCode, 0) << result.Output << result.Errors;
  EXPECT_EQ(result.Output.find("fail:"), std::string::npos) << result.Output;
  EXPECT_EQ(Tree(src), (Names{"p1.zip", "p2/", "p2/inner.zip", "p2/only.zip", "p3.zip"}));
  EXPECT_EQ(ZipEntryNames(src / "p1.zip"), (Names{"sub/", "sub/empty/", "note.txt", "sub/deep.txt"}));
  EXPECT_EQ(ZipEntryNames(src / "p2/inner.zip"), (Names{"text.txt"}));
  EXPECT_EQ(ZipEntryNames(src / "p3.zip"), (Names{"old.txt", "new.txt"}));
  for (const char* archive : {"p1.zip", "p2/inner.zip", "p3.zip"}) EXPECT_TRUE(ZipIsIntact(src / archive)) << archive;
  EXPECT_EQ(ZipEntryContent(src / "p1.zip", "sub/deep.txt"), std::string(100'000, 'd'));
  EXPECT_EQ(ZipEntryContent(src / "p3.zip", "old.txt"), "old");
  EXPECT_NE(Shell("unzip -Z -T " + Quoted(src / "p1.zip")).Output.find("20220203.040506 note.txt"), std::string::npos);
  EXPECT_EQ(ReadFile(src / "p2/only.zip"), "kept as it is");
  const Names lines = result.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "info: " + (src / "p1").string()), lines.end());
}

TEST(ZipFilesByDirectoryE2ETest, TheFifthLevelIsTheDeepest) {
  TempDir dir;
  const fs::path level4 = dir / "src/l1/l2/l3/l4";
  WriteFile(level4 / "l5/only.zip", "zip");  // packed although it holds only an archive
  WriteFile(dir / "deep/l1/l2/l3/l4/l5/l6/file.txt", "too deep");

  const RunResult packed = RunY(dir / "src");
  EXPECT_EQ(packed.ExitCode, 0);
  EXPECT_EQ(Tree(level4), (Names{"l5.zip"}));

  // The folder given is not counted as a level: l5 above was the fifth and was packed, while this
  // file lies in l6, the sixth, and must be reported and left where it is.
  const RunResult tooDeep = RunY(dir / "deep");
  EXPECT_NE(tooDeep.Output.find("fail: Files are too deep!"), std::string::npos) << tooDeep.Output;
  EXPECT_TRUE(fs::exists(dir / "deep/l1/l2/l3/l4/l5/l6/file.txt"));
}

}  // namespace
}  // namespace Vorlinde::Testing
