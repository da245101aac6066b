#include <gtest/gtest.h>

#include "support/ProgramRun.hpp"
#include "tools/HelperStart.hpp"

namespace Vorlinde::Helpers {
namespace {

namespace fs = std::filesystem;
using Testing::ReadFile;
using Testing::TempDir;
using Testing::WriteFile;

bool RunTool(const std::string& script, const fs::path& outputFile) {
  Platform::ProcessStartInfo startInfo;
  startInfo.FileName = "/bin/sh";
  startInfo.Arguments = {"-c", script};
  return HelperStart::Start({"Error", "Conflict", "error:"}, {"success"}, startInfo, outputFile);
}

TEST(HelperStartTest, TheVerdictComesFromTheWordsInBothStreams) {
  const struct {
    const char* script;
    bool verdict;
  } cases[] = {
      {"echo 'merge success'", true},
      {"echo 'success'; echo 'Errors: none'", false},
      {"echo 'success, no Conflicts'", false},
      {"echo 'done'", false},
      {"true", true},
      {"echo success; echo 'warning: old format' >&2", false},
      {"echo success; echo 'success after a warning' >&2", true},
      {"echo 'success' >&2", false},
      {"echo 'success' >&2; echo 'error: x' >&2", false},
  };
  for (const auto& c : cases) {
    TempDir temp;
    EXPECT_EQ(RunTool(c.script, temp / "Lib.err"), c.verdict) << c.script;
    EXPECT_EQ(fs::exists(temp / "Lib.err"), !c.verdict) << c.script;
  }
}

TEST(HelperStartTest, AFailedRunLeavesBothStreamsApartInTheOutputFile) {
  TempDir temp;
  EXPECT_FALSE(RunTool("echo 'no luck'; printf 'warning' >&2", temp / "Lib.err"));
  EXPECT_EQ(ReadFile(temp / "Lib.err"), "no luck\n\r\n\r\n\r\n\r\n\r\nwarning\r\n");
}

TEST(HelperStartTest, ASuccessfulRunLeavesAnEarlierOutputFileAsItWas) {
  TempDir temp;
  WriteFile(temp / "Lib.err", "earlier");
  EXPECT_TRUE(RunTool("echo success", temp / "Lib.err"));
  EXPECT_EQ(ReadFile(temp / "Lib.err"), "earlier");
}

TEST(HelperStartTest, MuchOutputOnBothStreamsDoesNotStallTheRun) {
  TempDir temp;
  EXPECT_FALSE(
      RunTool("head -c 3000000 /dev/zero | tr '\\0' e >&2; head -c 3000000 /dev/zero | tr '\\0' o; echo success",
              temp / "Lib.err"));
  EXPECT_EQ(fs::file_size(temp / "Lib.err"), 3000008u + 10 + 3000000 + 2);
}

}  // namespace
}  // namespace Vorlinde::Helpers
