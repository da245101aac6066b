// Key S on real package archives and on files that only look like one.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/ProgramRun.hpp"
#include "support/ShellCommand.hpp"
#include "support/ZipFixtures.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

const fs::path kArchives = fs::path(VORLINDE_CORPUS_DIR) / "archives";

// The 2001 date lets the checks tell files the program dated from those it left alone.
void Old(const fs::path& file) {
  WriteFile(file, file.filename().string());
  Touch(file, "2001-01-01 00:00:00");
}

TEST(SetDateFromZipEntryE2ETest, ManifestTimesAndUnreadableArchives) {
  TempDir dir;
  const fs::path src = dir / "src";
  // copy_file creates no parent folders, so these must exist first.
  fs::create_directories(src / "nuget/deeper");
  fs::create_directories(src / "vs");
  fs::copy_file(kArchives / "Newtonsoft.Json.6.0.4.nupkg", src / "nuget/deeper/Newtonsoft.Json.6.0.4.nupkg");
  // Companions beside the package. The manifest need not share the package's name (other.nuspec),
  // and "icon" counts only without an extension, so icon.png is the control that must stay at
  // 2001.
  for (const char* name : {"Newtonsoft.Json.nuspec", "other.nuspec", "icon", "icon.png", "readme"})
    Old(src / "nuget/deeper" / name);
  fs::copy_file(kArchives / "ultiboapitool-1.0.3.vsix", src / "vs/ultiboapitool-1.0.3.vsix");
  Old(src / "vs/extension.vsixmanifest");
  // The same name that follows a .nupkg must not follow a .vsix, whose only companion here is
  // extension.vsixmanifest.
  Old(src / "vs/icon");
  WriteFile(src / "bad/broken.nupkg", "not a zip\n");
  WriteFile(src / "bad/taken.nupkg", "not a zip either\n");
  // Occupies the name that the unreadable taken.nupkg would be renamed to, which forces the next
  // free one, taken.nupkg.err0.
  WriteFile(src / "bad/taken.nupkg.err", "an earlier one");
  Old(src / "nokey/readme");
  // A readable archive without a manifest: it offers no time to use, yet is not invalid either, so
  // it keeps both its name and its date. The touch comes last because zip writes the file with the
  // present time.
  ASSERT_EQ(Shell("cd " + Quoted(src / "nokey") + " && zip -q plain.nupkg readme && touch -d 2001-01-01 plain.nupkg")
                .ExitCode,
            0);

  const RunResult result = RunProgram({src.string(), "S", "s"});
  EXPECT_EQ(result.ExitCode, 0) << result.Output << result.Errors;

  const fs::path nuget = src / "nuget/deeper";
  for (const char* name : {"Newtonsoft.Json.6.0.4.nupkg", "Newtonsoft.Json.nuspec", "other.nuspec", "icon", "readme"}) {
    EXPECT_EQ(LastWrite(nuget / name), "2016-01-18 11:19:42") << name;
  }
  EXPECT_EQ(LastWrite(nuget / "icon.png"), "2001-01-01 00:00:00");
  EXPECT_EQ(LastWrite(src / "vs/ultiboapitool-1.0.3.vsix"), "2025-05-05 23:27:34");
  EXPECT_EQ(LastWrite(src / "vs/extension.vsixmanifest"), "2025-05-05 23:27:34");
  EXPECT_EQ(LastWrite(src / "vs/icon"), "2001-01-01 00:00:00");
  EXPECT_EQ(LastWrite(src / "nokey/plain.nupkg"), "2001-01-01 00:00:00");
  EXPECT_EQ(LastWrite(src / "nokey/readme"), "2001-01-01 00:00:00");

  // Unreadable archives are renamed, not deleted, and the earlier .err file is not overwritten.
  EXPECT_EQ(Tree(src / "bad"), (Names{"broken.nupkg.err", "taken.nupkg.err", "taken.nupkg.err0"}));
  EXPECT_EQ(ReadFile(src / "bad/taken.nupkg.err"), "an earlier one");
  EXPECT_EQ(ReadFile(src / "bad/taken.nupkg.err0"), "not a zip either\n");
  const Names lines = result.Lines();
  // The message carries the name from before the renaming and must match a whole line.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "info: <" + (src / "bad/broken.nupkg").string() + "> is invalid!"),
            lines.end());
  // An invalid archive is reported as information and does not fail the task.
  EXPECT_EQ(result.Output.find("fail:"), std::string::npos) << result.Output;
}

}  // namespace
}  // namespace Vorlinde::Testing
