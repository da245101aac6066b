// Outlines of the notes of a start-at folder: headings, links and the notes they lead to.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "notes/NoteFixtures.hpp"
#include "notes/Outline.hpp"
#include "support/CapturedLog.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {
namespace {

using Testing::CapturedLog;
using ::testing::ElementsAre;
using Testing::TempDir;
using Testing::WriteFile;

std::vector<Outline> Outlines(const TempDir& dir, const std::string& startAt, CapturedLog& log) {
  // The whole tree is read, while `-s` picks the notes that get an outline of their own, so links
  // may lead outside the start-at folder.
  const Input input = GetInput({dir.Path().string(), "-s", (dir / startAt).string()});
  return GetRecursiveLines(Testing::NoteSettings(), input, log.Logger(), Testing::ReadTree(dir.Path(), true));
}

TEST(OutlineTest, HeadingsAndLinksWithTheLinkedNotesOneTabDeeper) {
  TempDir dir;
  WriteFile(dir / "start/top.md",
            "---\ntype: \"note\"\n---\n\n# top\nIntro\n## Part\n- [Child](child.md)\n"
            "```bash\n[Inside](child.md)\n# not a heading\n```\nafter the fence\n"
            "[Nowhere](missing.md)\n[a](child.md) [b](child.md)\n[web](http://example.org/x)\n");
  WriteFile(dir / "start/child.md", "x\n# Child\n## Section\n[Grand](../grand.md#part)\n");
  WriteFile(dir / "grand.md", "x\n# Grand\n### Deep\n");
  WriteFile(dir / "start/sub/hidden.md", "x\n## Not outlined\n");
  WriteFile(dir / "start/sub/start/same.md", "x\n## Same name\n");
  CapturedLog log;
  const std::vector<Outline> outlines = Outlines(dir, "start", log);
  // hidden.md gets no outline because its folder is `sub`; same.md gets one because its folder is
  // again named `start`.
  ASSERT_EQ(outlines.size(), 3u);
  EXPECT_EQ(outlines[0].MarkdownFile.FileName, "child.md");
  EXPECT_EQ(outlines[1].MarkdownFile.FileName, "top.md");
  // The heading that repeats the title is left out, and so are the fenced lines, the web link and
  // the line with two links. The child's lines stand one tab below its link and those of grand.md
  // two.
  EXPECT_THAT(outlines[1].Lines,
              ElementsAre("## Part", "- [Child](child.md)", "\t## Section", "\t[Grand](../grand.md#part)",
                          "\t\t### Deep", "???[Nowhere](missing.md)"));
  EXPECT_EQ(outlines[2].MarkdownFile.FileName, "same.md");
  EXPECT_THAT(log.Lines(), ElementsAre("info: Didn't find [Nowhere](missing.md) in <top>"));

  WriteFile(dir / "out/top.md", "old outline");
  // The old outline must be replaced as a whole, and each written line ends in CRLF.
  Write(GetInput({dir.Path().string(), "-d", (dir / "out").string()}), outlines);
  EXPECT_EQ(Testing::ReadFile(dir / "out/top.md"),
            "## Part\r\n- [Child](child.md)\r\n\t## Section\r\n\t[Grand](../grand.md#part)\r\n\t\t### Deep\r\n"
            "???[Nowhere](missing.md)\r\n");
  // At the top the title is the file name, so the heading "# Child" is no repeat of it.
  EXPECT_EQ(Testing::ReadFile(dir / "out/child.md"),
            "# Child\r\n## Section\r\n[Grand](../grand.md#part)\r\n\t### Deep\r\n");
}

TEST(OutlineTest, ALongChainStopsBelowFifteenLevelsWithOneErrorLine) {
  TempDir dir;
  // Of the chain, n0 alone lies in the start-at folder, so there is one outline, and its first
  // link needs `../` to reach n1.
  for (int i = 0; i < 20; ++i) {
    const std::string name = "n" + std::to_string(i);
    const std::string next = "n" + std::to_string(i + 1);
    WriteFile(dir / (i == 0 ? "start/" : "") / (name + ".md"),
              "x\n# " + name + "\n[" + next + "](" + (i == 0 ? "../" : "") + next + ".md)\n");
  }
  CapturedLog log;
  const std::vector<Outline> outlines = Outlines(dir, "start", log);
  ASSERT_EQ(outlines.size(), 1u);
  std::vector<std::string> expected;
  // Depths 0 to 15 give 16 link lines, the last one naming n16 behind 15 tabs. The error line is
  // the 17th, although the notes go on to n19.
  for (int depth = 0; depth <= 15; ++depth) {
    const std::string next = "n" + std::to_string(depth + 1);
    expected.push_back(std::string(depth, '\t') + "[" + next + "](" + (depth == 0 ? "../" : "") + next + ".md)");
  }
  expected.push_back("```Error```");
  EXPECT_EQ(outlines[0].Lines, expected);
}

TEST(OutlineTest, NotesThatLinkBackMoreThanOnceAreCutOffOnceTheOutlineIsLong) {
  // Each note links the other twice, so every level doubles the lines below it.
  TempDir dir;
  WriteFile(dir / "start/a.md", "x\n# a\n[b](b.md)\n[b again](b.md)\n");
  WriteFile(dir / "start/b.md", "x\n# b\n[a](a.md)\n[a again](a.md)\n");
  CapturedLog log;
  const std::vector<Outline> outlines = Outlines(dir, "start", log);
  ASSERT_EQ(outlines.size(), 2u);
  for (const Outline& outline : outlines) {
    // Depth d would hold 2^(d+1) link lines, which is 131070 over depths 0 to 15, so the depth
    // limit alone would not keep the outline short. The cut leaves 2^15 lines, the error line
    // included.
    ASSERT_EQ(outline.Lines.size(), 32768u);
    EXPECT_EQ(outline.Lines.back(), "```Error```");
  }
  EXPECT_EQ(outlines[0].Lines[0], "[b](b.md)");
  // The lines below the first link come before the second link, so the link back to a follows at
  // once.
  EXPECT_EQ(outlines[0].Lines[1], "\t[a](a.md)");
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperMarkdown
