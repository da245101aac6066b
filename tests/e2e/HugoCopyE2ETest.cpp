// The copy of the notes for the static site generator (key U) run by the built program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "e2e/TaskOutput.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const Files kNotes = {
    {"a/b.md", "See [c](../c.md).\n[pdf](doc.pdf)\n"},
    {"c.md", "x"},
    {"x.md",
     "[y](y.md)\n[two](a.md) [links](b.md)\n[web](https://example.org/x.md)\n[part](a/b.md#goals)\n[here](#top)\n"},
    {"a/doc.pdf", "%PDF"},
    {"05 - Concepts/Digital garden.md",
     "[up](../x.md) [b](../a/b.md)\n[c]: ../c.md 'C'\n[See](Digital%20garden.md#top)\n"},
};

TEST(HugoCopyTest, EveryNoteIsCopiedWithItsLocalLinksFromTheNotesRoot) {
  for (const std::string trailing : {"", "/"}) {
    TempDir root;
    WriteFiles(root / "notes", kNotes);
    const RunResult result =
        RunProgram({(root / "notes").string() + trailing, "U", "-d", (root / "site").string(), "s"});
    EXPECT_THAT(TaskLines(result), IsEmpty()) << trailing;
    EXPECT_EQ(ReadFiles(root / "site"),
              (Files{{"a/b.md", "See [c](c).\r\n[pdf](a/doc.pdf)\r\n"},
                     {"c.md", "x\r\n"},
                     // Every local link of a line, and a reference definition's, is in site form;
                     // a path with a blank is written in angle brackets, as CommonMark reads it.
                     {"05 - Concepts/Digital garden.md",
                      "[up](x) [b](a/b)\r\n[c]: c 'C'\r\n[See](<05 - Concepts/Digital garden#top>)\r\n"},
                     {"x.md",
                      "[y](y)\r\n[two](a) [links](b)\r\n[web](https://example.org/x.md)\r\n[part](a/b#goals)\r\n"
                      "[here](#top)\r\n"}}))
        << trailing;
    EXPECT_EQ(ReadFiles(root / "notes"), kNotes) << trailing;
  }
}

TEST(HugoCopyTest, WithAStartAtFolderOnlyItsNotesAreCopied) {
  TempDir root;
  WriteFiles(root / "notes", kNotes);
  WriteFile(root / "site/old.md", "stays");
  const RunResult result = RunProgram(
      {(root / "notes").string(), "U", "-s", (root / "notes/a").string(), "-d", (root / "site").string(), "s"});
  EXPECT_THAT(TaskLines(result), IsEmpty());
  EXPECT_EQ(ReadFiles(root / "site"), (Files{{"a/b.md", "See [c](c).\r\n[pdf](a/doc.pdf)\r\n"}, {"old.md", "stays"}}));
}

TEST(HugoCopyTest, ErrorsOfTheInputAndOfTheNotesLeaveNothingWritten) {
  const struct {
    const char* what;
    Files notes;
    std::vector<std::string> args;  // after the notes root and the key; "{root}" stands for the test's folder
    std::string failure;
  } cases[] = {
      {"no destination", kNotes, {}, "This method requires frontMatterYamlLines -d path!"},
      {"a link already in site form",
       {{"a.md", "x\n"}, {"b.md", "ok [a](a.md)\n[c](sub/c)\n"}},
       {"-d", "{root}/site"},
       "Line 1 shouldn't match with [c](sub/c)"},
      {"a file of the root's folder that is no note",
       {{"a.md", "[pdf](doc.pdf)\n"}},
       {"-d", "{root}/site"},
       "Line 0 shouldn't match with [pdf](doc.pdf)"},
      {"the destination inside the notes",
       kNotes,
       {"-d", "{root}/notes/site"},
       "The -d path <{root}/notes/site> must lie outside <{root}/notes>: what is written there would land among the "
       "notes!"},
      {"the destination inside the start-at folder",
       kNotes,
       {"-s", "{root}/notes/a", "-d", "{root}/notes/a/site"},
       "The -d path <{root}/notes/a/site> must lie outside <{root}/notes>: what is written there would land among the "
       "notes!"},
      {"a copy that would land on a note",
       {{"notes/a.md", "inner"}, {"a.md", "outer"}},
       {"-d", "{root}"},
       "<{root}/notes/a.md> is one of the notes being read; it is not overwritten!"},
  };
  for (const auto& c : cases) {
    TempDir root;
    const auto fill = [&](std::string text) {
      for (std::size_t hole; (hole = text.find("{root}")) != std::string::npos;)
        text.replace(hole, 6, root.Path().string());
      return text;
    };
    WriteFiles(root / "notes", c.notes);
    std::vector<std::string> args = {(root / "notes").string(), "U"};
    for (const std::string& arg : c.args) args.push_back(fill(arg));
    args.push_back("s");
    const Files before = ReadFiles(root.Path());
    const RunResult result = RunProgram(args);
    EXPECT_THAT(TaskLines(result), ElementsAre(HasSubstr("fail: " + fill(c.failure)), HasSubstr("   at "))) << c.what;
    EXPECT_FALSE(fs::exists(root / "notes/site")) << c.what << ": a refused folder is not made";
    EXPECT_FALSE(fs::exists(root / "notes/a/site")) << c.what << ": a refused folder is not made";
    fs::remove_all(root / "site");
    EXPECT_EQ(ReadFiles(root.Path()), before) << c.what;
  }
}

TEST(HugoCopyTest, WithoutNotesItSaysSoAndWritesNothing) {
  TempDir root;
  WriteFile(root / "notes/readme.txt", "no notes");
  const RunResult result = RunProgram({(root / "notes").string(), "U", "-d", (root / "site").string(), "s"});
  EXPECT_THAT(TaskLines(result), ElementsAre("info: No files?"));
  EXPECT_THAT(Tree(root / "site"), IsEmpty());
}

}  // namespace
}  // namespace Vorlinde::Testing
