// Key J on a mirror of registry folders built from real "time" maps and tarballs.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/ProgramRun.hpp"
#include "support/ZipFixtures.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;

// Captured registry data. The tests read or copy from here and change only their own temporary
// folder.
const fs::path kNpm = fs::path(VORLINDE_CORPUS_DIR) / "npm";

// A registry document around a real "time" map, with the kind of members a mirror carries.
void Document(const fs::path& folder, const std::string& name, const std::string& timeMap) {
  // The "time" under "versions" is an array, so a reader that took a member of that name at any
  // depth would meet the wrong one. Both arguments are pasted in unescaped: the name may hold no
  // quote or backslash, and the map must be a complete JSON value.
  WriteFile(folder / "package.json", "{\"_id\": \"" + name + "\", \"_rev\": \"12-ab\", \"name\": \"" + name +
                                         "\", \"dist-tags\": {\"latest\": \"x\"}, \"time\": " + timeMap +
                                         ", \"versions\": {\"1.0.0\": {\"time\": [1, 2.5, null]}}}");
  // 2001 marks "not changed by the program"; the checks for files that must keep their time
  // compare with it.
  Touch(folder / "package.json", "2001-01-01 00:00:00");
}

// Empty on purpose: the time has to come from the file's name and the document beside it, not from
// the content.
void Package(const fs::path& file) {
  WriteFile(file, "");
  Touch(file, "2001-01-01 00:00:00");
}

TEST(SetDateFromJsonEntryE2ETest, PackagesGetTheirVersionsTime) {
  TempDir dir;
  const fs::path src = dir / "src";
  Document(src / "lodash", "lodash", ReadFile(kNpm / "time-lodash.json"));
  Package(src / "lodash/lodash-4.17.21.tgz");
  Document(src / "left-pad", "left-pad", ReadFile(kNpm / "time-left-pad.json"));
  // A package name with a hyphen of its own: cutting at the first hyphen would give "pad-1.3.0",
  // which is no version in the map.
  fs::copy_file(kNpm / "left-pad-1.3.0.tgz", src / "left-pad/left-pad-1.3.0.tgz");
  Touch(src / "left-pad/left-pad-1.3.0.tgz", "2001-01-01 00:00:00");
  Document(src / "node", "node",
           R"({"18.0.0-beta.1": "2022-04-19T10:00:00.000Z", "17.9.0": "2022-04-07T10:00:00.000Z"})");
  Package(src / "node/node-17.9.0.tgz");
  // Here the version holds the hyphen: cutting at the last one would give "beta.1" and find
  // nothing, while removing the prefix "node-" leaves the key "18.0.0-beta.1".
  Package(src / "node/node-18.0.0-beta.1.tgz");
  Document(src / "odd", "odd", R"({"1.0.0": "2020-05-05T05:05:05Z"})");
  Package(src / "odd/odd-1.0.0.tgz");
  Package(src / "odd/odd-unknown.tgz");  // the last one listed, matching nothing
  // The document's name "shorter" has 7 characters and the file's stem "short" only 5, so removing
  // a name prefix without comparing would run past the end. The empty key would catch a version
  // wrongly reduced to nothing.
  Document(src / "short", "shorter", R"({"1.0.0": "2020-05-05T05:05:05Z", "": "2020-05-05T05:05:05Z"})");
  Package(src / "short/short.tgz");
  // Valid JSON but not an object: the folder is passed over without a failure, unlike the
  // malformed document in the next test.
  WriteFile(src / "skipped/package.json", "null");
  Package(src / "skipped/skipped-1.0.0.tgz");

  const RunResult result = RunProgram({src.string(), "J", "s"});
  EXPECT_EQ(result.ExitCode, 0) << result.Output << result.Errors;
  // A failed task still exits with 0, so this search is what shows that nothing failed.
  EXPECT_EQ(result.Output.find("fail:"), std::string::npos) << result.Output;
  EXPECT_EQ(LastWrite(src / "lodash/lodash-4.17.21.tgz"), "2021-02-20 15:42:16");
  EXPECT_EQ(LastWrite(src / "lodash/package.json"), "2021-02-20 15:42:16");
  EXPECT_EQ(LastWrite(src / "left-pad/left-pad-1.3.0.tgz"), "2018-04-09 01:10:45");
  EXPECT_EQ(LastWrite(src / "node/node-17.9.0.tgz"), "2022-04-07 10:00:00");
  EXPECT_EQ(LastWrite(src / "node/node-18.0.0-beta.1.tgz"), "2022-04-19 10:00:00");
  EXPECT_EQ(LastWrite(src / "node/package.json"), "2022-04-19 10:00:00");
  EXPECT_EQ(LastWrite(src / "odd/odd-1.0.0.tgz"), "2020-05-05 05:05:05");
  EXPECT_EQ(LastWrite(src / "odd/odd-unknown.tgz"), "2001-01-01 00:00:00");
  // One match (odd-1.0.0.tgz) is not enough to date the document when the last package listed has
  // none.
  EXPECT_EQ(LastWrite(src / "odd/package.json"), "2001-01-01 00:00:00");
  EXPECT_EQ(LastWrite(src / "short/short.tgz"), "2001-01-01 00:00:00");
  EXPECT_EQ(LastWrite(src / "skipped/skipped-1.0.0.tgz"), "2001-01-01 00:00:00");
}

TEST(SetDateFromJsonEntryE2ETest, AMalformedDocumentEndsTheTaskNamingIt) {
  TempDir dir;
  const fs::path src = dir / "src";
  Document(src / "a", "a", R"({"1.0.0": "2020-05-05T05:05:05Z"})");
  Package(src / "a/a-1.0.0.tgz");
  // The comma after the only version makes the document invalid JSON.
  WriteFile(src / "b/package.json", R"({"name": "b", "time": {"1.0.0": "2020-05-05T05:05:05Z",}})");
  Document(src / "c", "c", R"({"1.0.0": "2020-05-05T05:05:05Z"})");
  Package(src / "c/c-1.0.0.tgz");

  const RunResult result = RunProgram({src.string(), "J", "s"});
  EXPECT_EQ(result.ExitCode, 0) << result.Output << result.Errors;
  EXPECT_NE(result.Output.find("fail: '" + (src / "b/package.json").string() + "' is not a valid package document"),
            std::string::npos)
      << result.Output;
  // The folders are handled in name order: "a" was finished before "b" failed and keeps its new
  // time, while "c" was never reached.
  EXPECT_EQ(LastWrite(src / "a/a-1.0.0.tgz"), "2020-05-05 05:05:05");
  EXPECT_EQ(LastWrite(src / "c/c-1.0.0.tgz"), "2001-01-01 00:00:00");
  EXPECT_EQ(result.Lines().back(), "info: Done. Bye");
}

// A 64-bit nanosecond count ends before 1678 and after 2262; times beyond it are set as they
// are, and one the file system cannot store (ext4 keeps 1901 to 2446) is an error naming the
// file and the time, the file keeping its own.
TEST(SetDateFromJsonEntryE2ETest, TimesFarFromNowAreSetOrRefusedNeverShifted) {
  TempDir dir;
  const fs::path src = dir / "src";
  // Squeezed into 64-bit nanoseconds, a time wraps by about 584 years: 2300 would come back as
  // 1715, and 1500 as 2084.
  Document(src / "late", "late", R"({"1.0.0": "2300-06-01T12:00:00Z"})");
  Package(src / "late/late-1.0.0.tgz");
  Document(src / "old", "old", R"({"1.0.0": "1500-01-01T00:00:00Z"})");
  Package(src / "old/old-1.0.0.tgz");

  const RunResult result = RunProgram({src.string(), "J", "s"});
  EXPECT_EQ(result.ExitCode, 0) << result.Output << result.Errors;
  EXPECT_EQ(LastWrite(src / "late/late-1.0.0.tgz"), "2300-06-01 12:00:00");
  EXPECT_EQ(LastWrite(src / "late/package.json"), "2300-06-01 12:00:00");
  const std::string old = LastWrite(src / "old/old-1.0.0.tgz");
  // Depends on the file system under the temporary folder: where 1500 can be stored nothing more
  // is checked, elsewhere the old time and the message must both be there.
  if (old != "1500-01-01 00:00:00") {
    EXPECT_EQ(old, "2001-01-01 00:00:00");
    EXPECT_NE(result.Output.find("fail: The file system of '" + (src / "old/old-1.0.0.tgz").string() +
                                 "' cannot store the last-write time 1500-01-01 00:00:00"),
              std::string::npos)
        << result.Output;
  }
}

}  // namespace
}  // namespace Vorlinde::Testing
