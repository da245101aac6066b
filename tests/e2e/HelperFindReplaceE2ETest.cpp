#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/TaskOutput.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

const fs::path kCorpus = fs::path(VORLINDE_CORPUS_DIR) / "tnsnames";

// The alias PROD is contained in PRODUCTION, so that whole line becomes the reference line. The
// alias A is contained in ADDRESS, yet that line stays because it is an indented continuation.
// OTHER contains neither alias and stays as well.
TEST(TnsNamesTest, AliasLinesAreReplacedByContainmentAndOnlyByAliasLines) {
  TempDir root;
  // The last three lines must yield no alias. An empty alias would be contained in every line of
  // the tree, the indented line is a continuation, and "ONLY =" has nothing after its equals sign.
  WriteFile(root / "reference.ora",
            "PROD = (DESCRIPTION = (HOST = new-prod))\n"
            "A = (DESCRIPTION = (HOST = a))\n"
            " = (an = empty alias)\n"
            "    (ADDRESS = (PROTOCOL = TCP)(HOST = elsewhere))\n"
            "ONLY =\n");
  const std::string original =
      "PRODUCTION = (DESCRIPTION = (HOST = old-prod))\r\n"
      "PROD =\r\n"
      "  (DESCRIPTION =\r\n"
      "    (ADDRESS = (PROTOCOL = TCP)(HOST = old))\r\n"
      "  )\r\n"
      "OTHER = (DESCRIPTION = (HOST = other))\r\n";
  // The upper-case name two levels down must be found, while the .bak copy with the same text must
  // not be.
  WriteFile(root / "tree" / "deep" / "TNSNAMES.ORA", original);
  WriteFile(root / "tree" / "tnsnames.ora.bak", original);
  const RunResult result = RunProgram({(root / "tree").string(), "O", "-t", (root / "reference.ora").string(), "s"});
  EXPECT_THAT(TaskLines(result), ElementsAre("info: " + (root / "tree" / "deep" / "TNSNAMES.ORA").string()));
  // The second line stays although its alias equals PROD exactly, because its value starts on the
  // next line and swapping it would orphan the lines below. The reference ends its lines with LF,
  // but the file keeps CRLF.
  EXPECT_EQ(ReadFile(root / "tree" / "deep" / "TNSNAMES.ORA"),
            "PROD = (DESCRIPTION = (HOST = new-prod))\r\n"
            "PROD =\r\n"
            "  (DESCRIPTION =\r\n"
            "    (ADDRESS = (PROTOCOL = TCP)(HOST = old))\r\n"
            "  )\r\n"
            "OTHER = (DESCRIPTION = (HOST = other))\r\n");
  EXPECT_EQ(ReadFile(root / "tree" / "tnsnames.ora.bak"), original);
}

TEST(TnsNamesTest, RealFilesChangeOnlyInTheLinesOfTheSharedAlias) {
  TempDir root;
  fs::create_directories(root / "tree" / "client");
  fs::copy_file(kCorpus / "a-langer_oraconf__tnsnames.ora", root / "tree" / "client" / "tnsnames.ora");
  const std::string before = ReadFile(root / "tree" / "client" / "tnsnames.ora");
  const std::string oldLine =
      "J2=(DESCRIPTION=(ADDRESS_LIST=(ADDRESS=(PROTOCOL=TCP)(HOST=172.20.51.137)(PORT=1521)))(CONNECT_DATA=(SERVER="
      "DEDICATED)(SERVICE_NAME=J2)))";
  const std::string newLine =
      "J2=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=10.0.0.2)(PORT=1521))(CONNECT_DATA=(SID=J2)))";
  ASSERT_NE(before.find(oldLine + "\r\n"), std::string::npos);
  WriteFile(root / "reference.ora", newLine + "\n");
  // A real file full of continuation lines as the reference: none of it may reach the tree.
  fs::copy_file(kCorpus / "SieGeL2k16_TNSParser__examples__tnsnames.ora", root / "real-reference.ora");

  const RunResult unrelated =
      RunProgram({(root / "tree").string(), "O", "/t", (root / "real-reference.ora").string(), "s"});
  EXPECT_THAT(TaskLines(unrelated), ElementsAre());
  EXPECT_EQ(ReadFile(root / "tree" / "client" / "tnsnames.ora"), before);

  const RunResult result = RunProgram({(root / "tree").string(), "O", "-t", "reference.ora", "s"}, [&] {
    RunOptions options;
    options.WorkingDirectory = root.Path();
    return options;
  }());
  EXPECT_THAT(TaskLines(result), ElementsAre("info: " + (root / "tree" / "client" / "tnsnames.ora").string()));
  std::string expected = before;
  expected.replace(expected.find(oldLine), oldLine.size(), newLine);
  EXPECT_EQ(ReadFile(root / "tree" / "client" / "tnsnames.ora"), expected);
}

TEST(TnsNamesTest, EachMissingInputEndsTheTaskWithItsLine) {
  TempDir root;
  WriteFile(root / "tree" / "tnsnames.ora", "X = (A = 1)\n");
  WriteFile(root / "noalias.ora", "    (ADDRESS = (PROTOCOL = TCP))\n");
  WriteFile(root / "reference.ora", "X = (B = 2)\n");
  fs::create_directories(root / "empty");
  const std::string tree = (root / "tree").string();
  // No usable option gives an empty name in the message, and a folder given as the reference
  // counts as missing. A reference without an alias gives only the count line, and a valid
  // reference over an empty folder gives the length line.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> lines;
  } cases[] = {
      {{tree, "O", "s"}, {"info: <> doesn't exist!", "info: Count == 0"}},
      {{tree, "O", "-x", "whatever", "s"}, {"info: <> doesn't exist!", "info: Count == 0"}},
      {{tree, "O", "-t", (root / "missing.ora").string(), "s"},
       {"info: <" + (root / "missing.ora").string() + "> doesn't exist!", "info: Count == 0"}},
      {{tree, "O", "-t", (root / "tree").string(), "s"}, {"info: <" + tree + "> doesn't exist!", "info: Count == 0"}},
      {{tree, "O", "-t", (root / "noalias.ora").string(), "s"}, {"info: Count == 0"}},
      {{(root / "empty").string(), "O", "-t", (root / "reference.ora").string(), "s"}, {"info: Length == 0"}},
  };
  for (const auto& c : cases) {
    // The index picks a label for a failure and stays in range: 3 % 5 is 3, the reference path,
    // and 3 % 3 is 0, the tree.
    EXPECT_EQ(TaskLines(RunProgram(c.args)), c.lines) << c.args[3 % c.args.size()];
  }
  EXPECT_EQ(ReadFile(root / "tree" / "tnsnames.ora"), "X = (A = 1)\n");
}

}  // namespace
}  // namespace Vorlinde::Testing
