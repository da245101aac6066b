// The four link passes of note repair on small note trees: what each line becomes, which
// files are renamed, and what is logged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "notes/LinkRepairPasses.hpp"
#include "notes/NoteFixtures.hpp"
#include "platform/Error.hpp"
#include "support/CapturedLog.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {
namespace {

namespace fs = std::filesystem;
using Testing::CapturedLog;
using ::testing::ElementsAre;
using Testing::Files;
using ::testing::IsEmpty;
using Testing::ReadFile;
using Testing::ReadTree;
using Testing::TempDir;

// For a.md the three forms are [[a]], [a](a.md) and [[a|a]], and each becomes ~~a.md~~. The text
// has to match the file name exactly, so [[a|other]] and [A](a.md) stay.
TEST(CircularReferenceTest, StrikesTheThreeFormsOfASelfLinkAndLogsTheMarkdownOne) {
  TempDir dir;
  Testing::WriteFiles(dir.Path(),
                      {{"a.md", "see [[a]] and [a](a.md)\n[[a|a]]\n[[a|other]] [A](a.md)\n"}, {"b.md", "[[a]]\n"}});
  CapturedLog log;
  EXPECT_EQ(CircularReference(log.Logger(), ReadTree(dir.Path())), 1);
  // A rewritten note ends all its lines with CRLF, those without a change included; b.md links
  // another note, is not written and keeps its plain line feed.
  EXPECT_EQ(ReadFile(dir / "a.md"), "see ~~a.md~~ and ~~a.md~~\r\n~~a.md~~\r\n[[a|other]] [A](a.md)\r\n");
  EXPECT_EQ(ReadFile(dir / "b.md"), "[[a]]\n");
  EXPECT_THAT(log.Lines(), ElementsAre("info: circular reference for <a.md>"));
  EXPECT_EQ(CircularReference(log.Logger(), ReadTree(dir.Path())), 0);
}

TEST(ConvertToRelativePathTest, WikiLinksBecomeRelativeMarkdownLinks) {
  TempDir dir;
  Testing::WriteFiles(dir.Path(), {{"notes/a.md",
                                    "Due: [[2023-10 plan|the plan]] today\n"
                                    "[[x]] and [[y]]\n"
                                    "[[Nowhere]]\n"
                                    "[[K-T/card]] [[K-A/old]]\n"},
                                   {"notes/projects/2023-10 plan.md", "\n# October plan\n"},
                                   {"notes/.kanbn/Tasks/card.md", "---\n---\n\n# The card\n"},
                                   {"x.md", "\n# X\n"},
                                   {"y.md", "\n# Y\n"}});
  CapturedLog log;
  // FindReplace writes out the short folder names, K-T as .kanbn/Tasks and K-A as .kanbn/Archive.
  // It runs first because K-T/card names no path in the tree, and the tree is read again so that
  // the next pass sees the new lines.
  EXPECT_EQ(FindReplace(ReadTree(dir.Path())), 1);
  EXPECT_EQ(ConvertToRelativePath(log.Logger(), ReadTree(dir.Path())), 1);
  // The link text is the target's first heading, not the alias "the plan", and the path is counted
  // from the folder of a.md: notes/projects/2023-10 plan.md becomes projects/2023-10 plan.md.
  EXPECT_EQ(ReadFile(dir / "notes/a.md"),
            "Due: [October plan](projects/2023-10 plan.md) today\r\n"
            "[[x]] and [[y]]\r\n"
            "[[Nowhere]]\r\n"
            "[[.kanbn/Tasks/card]] [[.kanbn/Archive/old]]\r\n");
  // The line with two links is left whole, so the card's link is resolved only when alone.
  EXPECT_THAT(log.Lines(), ElementsAre("info: Didn't find [[Nowhere]] in <a>"));
  Testing::WriteFiles(dir.Path(), {{"notes/b.md", "[[K-T/card]]\n"}});
  EXPECT_EQ(FindReplace(ReadTree(dir.Path())), 1);
  EXPECT_EQ(ConvertToRelativePath(log.Logger(), ReadTree(dir.Path())), 1);
  EXPECT_EQ(ReadFile(dir / "notes/b.md"), "[The card](.kanbn/Tasks/card.md)\r\n");
}

// Two forms of work are covered. The link form takes a line with a single link to a note, sets its
// text to the note's heading and its path to the slug name, and renames the target. The rename
// form gives the remaining notes their slug names and runs when the link form changed no line.
// That is why Plan.md keeps its capital in the wrong-case row but is renamed in the row with the
// unresolved links.
TEST(ConvertFileToSlugNameTest, LinksTakeTheTargetsTitleAndPathAndRenameWhatTheyName) {
  const struct {
    const char* what;
    Files before;
    // Names and contents are both compared. CRLF marks a note that was rewritten; a note that was
    // only renamed keeps its line feeds.
    Files after;
    std::vector<std::string> log;
  } cases[] = {
      {"canonical name, new text",
       {{"a.md", "See [the plan](project-plan.md) today\n"}, {"project-plan.md", "\n# Project plan\n"}},
       {{"a.md", "See [Project plan](project-plan.md) today\r\n"}, {"project-plan.md", "\n# Project plan\n"}},
       {}},
      {"a name with blanks is renamed to its slug, and the link names the new file",
       {{"a.md", "See [the plan](Project Plan.md) today\n"}, {"Project Plan.md", "\n# Project plan\n"}},
       {{"a.md", "See [Project plan](project-plan.md) today\r\n"}, {"project-plan.md", "\n# Project plan\n"}},
       {}},
      {"capitals are lower-cased; the fragment stays",
       {{"a.md", "[r](sub/Readme.md#setup)\n"}, {"sub/Readme.md", "\n# Read me\n"}},
       {{"a.md", "[Read me](sub/readme.md#setup)\r\n"}, {"sub/readme.md", "\n# Read me\n"}},
       {}},
      {"a link whose folder differs in case renames the note in its own folder, not in the other one",
       {{"a.md", "[r](Sub/Readme.md)\n"}, {"sub/Readme.md", "\n# Read me\n"}, {"Sub/other.md", "\n# Other\n"}},
       {{"a.md", "[Read me](sub/readme.md)\r\n"}, {"sub/readme.md", "\n# Read me\n"}, {"Sub/other.md", "\n# Other\n"}},
       {}},
      {"a link whose folder differs in case, to a note already named as its slug",
       {{"a.md", "[r](Sub/README.md)\n"}, {"sub/readme.md", "\n# Read me\n"}},
       {{"a.md", "[Read me](sub/readme.md)\r\n"}, {"sub/readme.md", "\n# Read me\n"}},
       {}},
      {"a link in the wrong case finds the note without a rename",
       {{"a.md", "[p](plan.md)\n"}, {"Plan.md", "\n# Plan\n"}},
       {{"a.md", "[Plan](Plan.md)\r\n"}, {"Plan.md", "\n# Plan\n"}},
       {}},
      {"a canonical link changes nothing, and no name needs a slug",
       {{"a.md", "[Read me](readme.md)\n"}, {"readme.md", "\n# Read me\n"}},
       {{"a.md", "[Read me](readme.md)\n"}, {"readme.md", "\n# Read me\n"}},
       {}},
      {"a slug name already taken leaves line and files",
       {{"a.md", "[x](My Note.md)\n[p](p.md)\n"},
        {"My Note.md", "\n# Mine\n"},
        {"my-note.md", "\n# Other\n"},
        {"p.md", "\n# P\n"}},
       {{"a.md", "[x](My Note.md)\r\n[P](p.md)\r\n"},
        {"My Note.md", "\n# Mine\n"},
        {"my-note.md", "\n# Other\n"},
        {"p.md", "\n# P\n"}},
       {}},
      {"an image beside a note of its stem is neither linked to the note nor renamed (the rename form then renames the "
       "note)",
       {{"a.md", "![pic](Diagram.PNG)\n"}, {"Diagram.md", "\n# Diagram\n"}, {"Diagram.PNG", "png"}},
       {{"a.md", "![pic](Diagram.PNG)\n"}, {"diagram.md", "\n# Diagram\n"}, {"Diagram.PNG", "png"}},
       {}},
      {"a renamed note is missing under its old name",
       {{"a.md", "[x](Gone Note.md)\n"}, {"gone-note.md", "\n# Gone\n"}},
       {{"a.md", "[x](Gone Note.md)\n"}, {"gone-note.md", "\n# Gone\n"}},
       {"info: Didn't find <{root}/Gone Note.md>"}},
      {"unresolved, outside, in-page and doubled links stay, but follow the rename form's move",
       {{"a.md", "[n](nothing.md)\n[w](http://x/A B.md)\n[h](#Top)\n[p](Plan.md) [q](Plan.md)\n"},
        {"Plan.md", "\n# Plan\n"}},
       {{"a.md", "[n](nothing.md)\r\n[w](http://x/A B.md)\r\n[h](#Top)\r\n[p](plan.md) [q](plan.md)\r\n"},
        {"plan.md", "\n# Plan\n"}},
       {"info: Didn't find [n](nothing.md) in <a>"}},
      {"the board's index keeps the form of its links and only follows the move",
       {{"b.kanbn/index.md", "[c](Card One.md)\n"}, {"b.kanbn/Card One.md", "\n# Card\n"}},
       {{"b.kanbn/index.md", "[c](card-one.md)\r\n"}, {"b.kanbn/card-one.md", "\n# Card\n"}},
       {}},
      {"a note linking itself is renamed once and written under its new name",
       {{"Readme.md", "\n# Read me\n[me](Readme.md)\n"}},
       {{"readme.md", "\r\n# Read me\r\n[Read me](readme.md)\r\n"}},
       {}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Testing::WriteFiles(dir.Path(), c.before);
    CapturedLog log;
    ConvertFileToSlugName(Testing::NoteSettings(), log.Logger(), ReadTree(dir.Path()));
    EXPECT_EQ(Testing::ReadFiles(dir.Path()), c.after) << c.what;
    std::vector<std::string> expectedLog;
    for (std::string line : c.log) {
      const std::size_t hole = line.find("{root}");
      if (hole != std::string::npos) line.replace(hole, 6, dir.Path().string());
      expectedLog.push_back(line);
    }
    EXPECT_EQ(log.Lines(), expectedLog) << c.what;
  }
}

TEST(ConvertFileToSlugNameTest, TheRenameFormRunsWhenNoLinkChangedAndStaysInsideTheStartAtFolder) {
  TempDir dir;
  Testing::WriteFiles(dir.Path(),
                      {{"work/My Note.md", "\n# Mine\n"}, {"work/Ok.MD", "x\n"}, {"home/Other Note.md", "\n# O\n"}});
  CapturedLog log;
  const NoteCollection notes = GetRelativeToCollection(
      Testing::NoteSettings(), GetInput({dir.Path().string(), "-s", (dir / "work").string()}), false);
  // Both notes in work are renamed, the extension of Ok.MD included, and 2 counts these renames.
  // home/Other Note.md has no slug name either but lies outside the start folder.
  EXPECT_EQ(ConvertFileToSlugName(Testing::NoteSettings(), log.Logger(), notes), 2);
  EXPECT_EQ(Testing::ReadFiles(dir.Path()),
            (Files{{"home/Other Note.md", "\n# O\n"}, {"work/my-note.md", "\n# Mine\n"}, {"work/ok.md", "x\n"}}));
  EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST(ConvertFileToSlugNameTest, ALinkFromInsideTheStartAtFolderRenamesTheNoteOutsideIt) {
  TempDir dir;
  Testing::WriteFiles(dir.Path(), {{"work/a.md", "[o](../home/Other Note.md)\n"}, {"home/Other Note.md", "\n# O\n"}});
  CapturedLog log;
  const NoteCollection notes = GetRelativeToCollection(
      Testing::NoteSettings(), GetInput({dir.Path().string(), "-s", (dir / "work").string()}), false);
  // The start folder limits which notes have their links repaired, not which target may be
  // renamed. The count of 1 is for the rewritten a.md; the renamed target does not add to it.
  EXPECT_EQ(ConvertFileToSlugName(Testing::NoteSettings(), log.Logger(), notes), 1);
  EXPECT_EQ(Testing::ReadFiles(dir.Path()),
            (Files{{"home/other-note.md", "\n# O\n"}, {"work/a.md", "[O](../home/other-note.md)\r\n"}}));
}

TEST(ConvertFileToSlugNameTest, ARenameOntoAnotherNoteOfTheSlugNameFailsAndKeepsBoth) {
  TempDir dir;
  // These are two files only where the file system tells case apart.
  Testing::WriteFiles(dir.Path(), {{"Readme.md", "\n# Upper\n"}, {"readme.md", "\n# Lower\n"}});
  CapturedLog log;
  // The slug name of Readme.md already belongs to another note, so the rename form throws rather
  // than overwrite it. In the link form a taken slug name raises no error and leaves the line as
  // it was.
  EXPECT_THROW(ConvertFileToSlugName(Testing::NoteSettings(), log.Logger(), ReadTree(dir.Path())), Platform::Error);
  EXPECT_EQ(Testing::ReadFiles(dir.Path()), (Files{{"Readme.md", "\n# Upper\n"}, {"readme.md", "\n# Lower\n"}}));
}

TEST(ConvertToRelativePathTest, LinkTextHoldsNoLinkAndAFileThatIsNoNoteStaysLinked) {
  TempDir dir;
  // Brackets in a heading would put a link inside the link text, so [[Site Publish|Publish]] is
  // reduced to its alias. [[Tooltips.gif]] names a file with an extension of its own and must not
  // be matched to Tooltips.md by its stem.
  Testing::WriteFiles(dir.Path(), {{"a.md", "[[target]]\n![[Tooltips.gif]]\n[[Tooltips]]\n"},
                                   {"target.md", "\n# [[Site Publish|Publish]] sites\n"},
                                   {"Tooltips.md", "\n# Tips\n"},
                                   {"assets/Tooltips.gif", "gif"}});
  CapturedLog log;
  EXPECT_EQ(ConvertToRelativePath(log.Logger(), ReadTree(dir.Path())), 1);
  EXPECT_EQ(ReadFile(dir / "a.md"), "[Publish sites](target.md)\r\n![[Tooltips.gif]]\r\n[Tips](Tooltips.md)\r\n");
  // The heading of target.md is a line with a wiki link like any other; nothing here is called
  // Site Publish, so the whole line is logged.
  EXPECT_THAT(log.Lines(), ElementsAre("info: Didn't find # [[Site Publish|Publish]] sites in <target>"));
}

TEST(ConvertFileToSlugNameTest, LinkTextFromAHeadingWithBracketsSettles) {
  TempDir dir;
  Testing::WriteFiles(dir.Path(), {{"a.md", "See [x](target.md) now\n[y](esc.md)\n"},
                                   {"target.md", "\n# [[Site Publish|Publish]] sites\n"},
                                   {"esc.md", "\n# \\[\\[wikilinks\\]\\] and [more](a.md)\n"}});
  CapturedLog log;
  EXPECT_EQ(ConvertFileToSlugName(Testing::NoteSettings(), log.Logger(), ReadTree(dir.Path())), 1);
  // Escaped brackets stay escaped, so they remain plain text in the link, while [more](a.md) in
  // the heading shrinks to its text.
  const std::string repaired = "See [Publish sites](target.md) now\r\n[\\[\\[wikilinks\\]\\] and more](esc.md)\r\n";
  EXPECT_EQ(ReadFile(dir / "a.md"), repaired);
  // The pass has to recognise its own link text, inner brackets included, or it would rewrite the
  // line on each run. Two more runs show that it has settled.
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(ConvertFileToSlugName(Testing::NoteSettings(), log.Logger(), ReadTree(dir.Path())), 0);
  }
  EXPECT_EQ(ReadFile(dir / "a.md"), repaired);
}

TEST(ConvertFileToSlugNameTest, EveryLinkFollowsARenameInTheSameRun) {
  // The link form moves the note its link names; the rename form moves the rest. A link in a
  // first heading keeps its text.
  TempDir dir;
  // Project Plan.md is named by a line with one link, in a.md, so the link form renames it. Other
  // Note.md is named in lines with two links, in a reference definition and in wiki links, none of
  // which starts a rename.
  Testing::WriteFiles(dir.Path(), {{"a.md", "See [the plan](Project Plan.md) today\n"},
                                   {"Project Plan.md", "\n# Project plan\n[me](Project%20Plan.md#top) [a](a.md)\n"},
                                   {"sub/b.md",
                                    "[one](../Project Plan.md) and [two](../Other Note.md#x)\n"
                                    "[p]: ../Other%20Note.md 'Other'\n"
                                    "[[Other Note]] or [[Other Note|the other]] and [[a]]\n"
                                    "![[Other Note]] ![pic](../Other Note.png)\n"},
                                   {"Other Note.md", "\n# Other\n"},
                                   {"Other Note.png", "png"}});
  CapturedLog log;
  // The three notes rewritten are a.md, sub/b.md and the renamed note itself, whose own link loses
  // its %20 with the old name and keeps #top.
  EXPECT_EQ(ConvertFileToSlugName(Testing::NoteSettings(), log.Logger(), ReadTree(dir.Path())), 3);
  EXPECT_EQ(Testing::ReadFiles(dir.Path()),
            (Files{{"a.md", "See [Project plan](project-plan.md) today\r\n"},
                   {"project-plan.md", "\r\n# Project plan\r\n[me](project-plan.md#top) [a](a.md)\r\n"},
                   {"sub/b.md",
                    "[one](../project-plan.md) and [two](../Other Note.md#x)\r\n"
                    "[p]: ../Other%20Note.md 'Other'\r\n"
                    "[[Other Note]] or [[Other Note|the other]] and [[a]]\r\n"
                    "![[Other Note]] ![pic](../Other Note.png)\r\n"},
                   {"Other Note.md", "\n# Other\n"},
                   {"Other Note.png", "png"}}));
  // No line is left for the link form to change, so the rename form now runs and moves Other
  // Note.md. The 1 counts that rename, not the rewritten sub/b.md.
  EXPECT_EQ(ConvertFileToSlugName(Testing::NoteSettings(), log.Logger(), ReadTree(dir.Path())), 1);
  // A wiki link without an alias gets the old name as one, so that the visible text stays the
  // same; an existing alias is kept. The image Other Note.png is no note, so neither it nor its
  // link is touched.
  EXPECT_EQ(Testing::ReadFiles(dir.Path()),
            (Files{{"a.md", "See [Project plan](project-plan.md) today\r\n"},
                   {"project-plan.md", "\r\n# Project plan\r\n[me](project-plan.md#top) [a](a.md)\r\n"},
                   {"sub/b.md",
                    "[one](../project-plan.md) and [two](../other-note.md#x)\r\n"
                    "[p]: ../other-note.md 'Other'\r\n"
                    "[[other-note|Other Note]] or [[other-note|the other]] and [[a]]\r\n"
                    "![[other-note|Other Note]] ![pic](../Other Note.png)\r\n"},
                   {"other-note.md", "\n# Other\n"},
                   {"Other Note.png", "png"}}));
  EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST(ConvertFileToSlugNameTest, ANoteIsNotRenamedWhenALinkToItCannotBeRewritten) {
  TempDir dir;
  // Three notes have no slug name yet. My Note.md is linked from house, outside the start folder,
  // and Your Note.md from a note that is not valid UTF-8. Neither linking note can be rewritten,
  // so a rename would break its link. The link to free.md in bad.md does not name Free Note.md and
  // holds nothing back.
  Testing::WriteFiles(dir.Path(), {{"office/My Note.md", "\n# Mine\n"},
                                   {"office/Your Note.md", "\n# Yours\n"},
                                   {"office/Free Note.md", "\n# Free\n"},
                                   {"house/h.md", "[m](../office/My Note.md)\n"},
                                   {"office/bad.md", "caf\xE9 [y](Your Note.md) [f](free.md)\n"}});
  const Files before = Testing::ReadFiles(dir.Path());
  CapturedLog log;
  const NoteCollection notes = GetRelativeToCollection(
      Testing::NoteSettings(), GetInput({dir.Path().string(), "-s", (dir / "office").string()}), false);
  EXPECT_EQ(ConvertFileToSlugName(Testing::NoteSettings(), log.Logger(), notes), 1);
  Files after = before;
  after.erase("office/Free Note.md");
  after["office/free-note.md"] = "\n# Free\n";
  EXPECT_EQ(Testing::ReadFiles(dir.Path()), after);
  const std::string root = dir.Path().string();
  EXPECT_THAT(log.Lines(), ElementsAre("warn: <" + root + "/office/My Note.md> keeps its name: <" + root +
                                           "/house/h.md> links it and is not rewritten here",
                                       "warn: <" + root + "/office/Your Note.md> keeps its name: <" + root +
                                           "/office/bad.md> links it and is not rewritten here"));
}

TEST(ConvertFileToSlugNameTest, ASlugKeepsTheLengthOfTheName) {
  TempDir dir;
  Testing::WriteFiles(dir.Path(), {{"\xC4\xB0stanbul.md", "\n# City\n"}});
  CapturedLog log;
  EXPECT_EQ(ConvertFileToSlugName(Testing::NoteSettings(), log.Logger(), ReadTree(dir.Path())), 1);
  EXPECT_EQ(Testing::ReadFiles(dir.Path()), (Files{{"istanbul.md", "\n# City\n"}}));

  // Under a Turkish culture the capital I has its own lower case.
  const char* before = std::getenv("LC_ALL");
  // The value is copied before setenv, which may invalidate the pointer from getenv. The pointer
  // itself is kept for its null test, to tell an unset variable from an empty one.
  const std::string saved = before == nullptr ? "" : before;
  setenv("LC_ALL", "tr_TR.UTF-8", 1);
  Testing::WriteFiles(dir.Path(), {{"IRMAK.md", "\n# River\n"}});
  // The culture has to be looked up again in this call for the change to count. EXPECT does not
  // leave the test on a failure, so the variable is still restored below.
  EXPECT_EQ(ConvertFileToSlugName(Testing::NoteSettings(), log.Logger(), ReadTree(dir.Path())), 1);
  if (before == nullptr)
    unsetenv("LC_ALL");
  else
    setenv("LC_ALL", saved.c_str(), 1);
  EXPECT_EQ(Testing::ReadFiles(dir.Path()), (Files{{"istanbul.md", "\n# City\n"}, {"\xC4\xB1rmak.md", "\n# River\n"}}));
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperMarkdown
