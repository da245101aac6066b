#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "e2e/TaskOutput.hpp"
#include "platform/TextFile.hpp"
#include "support/ProgramRun.hpp"
#include "support/ShellCommand.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

const fs::path kCorpus = fs::path(VORLINDE_CORPUS_DIR) / "csharp";
const fs::path kGenerator = fs::path(VORLINDE_SOURCE_DIR) / "bench" / "gen_csharp.py";

std::vector<std::string> SortedLines(const std::string& bytes) {
  std::vector<std::string> lines = Platform::SplitLines(Platform::DecodeText(bytes).Text);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The compiler's errors without their places, sorted: a file whose members only moved within
// their types gives the same ones.
std::vector<std::string> CompilerErrors(const fs::path& file) {
  const CommandOutput output = Shell("mcs -target:library -out:/dev/null " + Quoted(file) + " 2>&1");
  std::vector<std::string> errors;
  std::istringstream in(output.Output);
  const std::regex place(R"(^.*\(\d+,\d+\): )");
  for (std::string line; std::getline(in, line);) {
    if (line.find("error CS") != std::string::npos) errors.push_back(std::regex_replace(line, place, ""));
  }
  std::sort(errors.begin(), errors.end());
  return errors;
}

// The real sources: every file either keeps every byte or holds the same lines, joined with CR
// LF, and the compiler finds in it what it found before (the sources use language versions the
// compiler here only partly reads). A second run changes nothing.
TEST(MethodSorterE2ETest, RealSourcesKeepEveryByteOrEveryLine) {
  TempDir root;
  const fs::path tree = root / "tree";
  fs::create_directories(tree);
  std::map<std::string, std::string> before;
  for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
    if (entry.path().extension() != ".cs") continue;
    fs::copy_file(entry.path(), tree / entry.path().filename());
    before[entry.path().filename().string()] = ReadFile(entry.path());
  }
  ASSERT_GE(before.size(), 5u);

  const RunResult result = RunProgram({tree.string(), "V", "s"});
  EXPECT_EQ(result.ExitCode, 0);
  const std::vector<std::string> lines = TaskLines(result);
  EXPECT_THAT(lines, Not(Contains(HasSubstr("fail: "))));
  int rewritten = 0, kept = 0;
  for (const auto& [name, original] : before) {
    const std::string after = ReadFile(tree / name);
    if (after == original) {
      ++kept;
      continue;
    }
    ++rewritten;
    EXPECT_EQ(SortedLines(after), SortedLines(original)) << name;
    EXPECT_EQ(after, Platform::JoinLines(Platform::SplitLines(after))) << name;
    WriteFile(root / ("original-" + name), original);
    EXPECT_EQ(CompilerErrors(tree / name), CompilerErrors(root / ("original-" + name))) << name;
  }
  EXPECT_GT(rewritten, 0);
  EXPECT_GT(kept, 0);
  for (const std::string& line : lines) {
    if (line.find("stays as it is") != std::string::npos) {
      EXPECT_THAT(line, HasSubstr("warn: <" + tree.string() + "/"));
    }
  }

  const Files settled = ReadFiles(tree);
  EXPECT_EQ(RunProgram({tree.string(), "V", "s"}).ExitCode, 0);
  EXPECT_EQ(ReadFiles(tree), settled);
}

// One real source compiled whole, with stand-ins for the rest of its library, before and after
// most of its methods moved. The compiler here reads no "#nullable", so those lines go first.
TEST(MethodSorterE2ETest, ARealSourceCompilesBeforeAndAfter) {
  TempDir root;
  fs::create_directories(root / "tree");
  const fs::path file = root / "tree" / "BsonReader.cs";
  fs::copy_file(kCorpus / "Newtonsoft.Json" / "BsonReader.cs", file);
  const std::string original = ReadFile(file);
  EXPECT_EQ(RunProgram({(root / "tree").string(), "V", "s"}).ExitCode, 0);
  ASSERT_NE(ReadFile(file), original);
  const fs::path stubs = fs::path(VORLINDE_SOURCE_DIR) / "tests" / "e2e" / "BsonReaderStubs.cs";
  for (const auto& [name, text] : {std::pair{"before.cs", original}, std::pair{"after.cs", ReadFile(file)}}) {
    std::string kept;
    for (const std::string& line : Platform::SplitLines(Platform::DecodeText(text).Text)) {
      if (!line.starts_with("#nullable")) kept += line + "\n";
    }
    WriteFile(root / name, kept);
    const CommandOutput output = Shell("mcs -target:library -out:" + Quoted(root / (std::string(name) + ".dll")) + " " +
                                       Quoted(root / name) + " " + Quoted(stubs) + " 2>&1");
    EXPECT_EQ(output.ExitCode, 0) << name << ": " << output.Output;
  }
}

// A large generated source in which most methods move still compiles, and so does one with
// lines of 30,000 characters.
TEST(MethodSorterE2ETest, AGeneratedSourceStillCompilesOnceSorted) {
  for (const std::string options :
       {"--lines 20000 --methods 1000 --seed 3", "--lines 3000 --methods 100 --long-line 30000 --seed 4"}) {
    TempDir root;
    const fs::path file = root / "tree" / "Sample.cs";
    fs::create_directories(file.parent_path());
    ASSERT_EQ(Shell("python3 " + Quoted(kGenerator) + " " + Quoted(file) + " " + options).ExitCode, 0);
    const std::string original = ReadFile(file);
    ASSERT_EQ(CompilerErrors(file), std::vector<std::string>{}) << options;

    const RunResult result = RunProgram({(root / "tree").string(), "V", "s"});
    EXPECT_THAT(TaskLines(result), Not(Contains(HasSubstr("stays as it is")))) << options;
    const std::string sorted = ReadFile(file);
    EXPECT_NE(sorted, original) << options;
    EXPECT_EQ(SortedLines(sorted), SortedLines(original)) << options;
    EXPECT_EQ(CompilerErrors(file), std::vector<std::string>{}) << options;
  }
}

// Through the menu: the run's ticks, then each pass's reports.
TEST(MethodSorterE2ETest, TheMenuKeyRunsTheSort) {
  TempDir root;
  WriteFiles(root / "tree",
             {{"Tool.cs",
               "class Tool\n{\n    public void Run()\n    {\n        Second(1);\n        First();\n    }\n\n"
               "    private void First()\n    {\n    }\n\n    private void Second(int a)\n    {\n    }\n}\n"},
              {"notes.txt", "private void Second(int a)\n"}});
  const RunResult result = RunProgram({(root / "tree").string(), "s"}, WithInput("V"));
  const std::vector<std::string> lines = TaskLines(result);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "info: <Tool.cs> Run with 0 parameter(s) <public void>"), 10);
  EXPECT_EQ(
      ReadFile(root / "tree" / "Tool.cs"),
      "class Tool\r\n{\r\n    public void Run()\r\n    {\r\n        Second(1);\r\n        First();\r\n    }\r\n\r\n"
      "    private void Second(int a)\r\n    {\r\n    }\r\n    private void First()\r\n    {\r\n    }\r\n\r\n}");
  EXPECT_EQ(ReadFile(root / "tree" / "notes.txt"), "private void Second(int a)\n");
}

}  // namespace
}  // namespace Vorlinde::Testing
