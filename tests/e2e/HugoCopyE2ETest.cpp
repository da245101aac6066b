// The copy of the notes for the static site generator (key U) run by the built program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "e2e/TaskOutput.hpp"
#include "support/ProgramRun.hpp"
#include "support/ShellCommand.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const fs::path kFoamDocs = fs::path(VORLINDE_CORPUS_DIR) / "notes" / "foam-docs";

// A site whose link render hook looks each local destination up as the site's own links do
// (site.GetPage) and marks the link with what it found.
const Files kSite = {
    {"hugo.toml",
     "baseURL = \"http://example.org/\"\ndisableKinds = [\"taxonomy\", \"term\", \"RSS\", \"sitemap\", "
     "\"robotsTXT\", \"404\"]\n"},
    {"layouts/_default/single.html", "{{ .Content }}\n"},
    {"layouts/_default/list.html", "{{ .Content }}\n"},
    {"layouts/_default/_markup/render-link.html",
     "{{- $dest := .Destination -}}\n"
     "{{- if or (strings.Contains $dest \"://\") (hasPrefix $dest \"#\") (hasPrefix $dest \"mailto:\") -}}\n"
     "<a href=\"{{ $dest }}\">{{ .Text | safeHTML }}</a>\n"
     "{{- else -}}\n"
     "{{- $path := index (split $dest \"#\") 0 -}}\n"
     "{{- $page := site.GetPage $path -}}\n"
     // A folder's own note is its section page.
     "{{- if and (not $page) (or (eq $path \"index\") (hasSuffix $path \"/index\")) -}}"
     "{{- $page = site.GetPage (strings.TrimSuffix \"index\" $path) -}}{{- end -}}\n"
     "{{- with $page -}}<a href=\"{{ .RelPermalink }}\" data-link=\"resolved\">{{ $.Text | safeHTML }}</a>"
     "{{- else -}}<a data-link=\"unresolved\" data-destination=\"{{ $dest }}\">{{ $.Text | safeHTML }}</a>{{- end -}}\n"
     "{{- end -}}\n"}};

// The values of `attribute` ("data-destination=\"") in the pages the site generator wrote.
std::vector<std::string> AttributeValues(const fs::path& site, const std::string& attribute) {
  std::vector<std::string> values;
  for (const auto& [name, content] : ReadFiles(site)) {
    if (!name.ends_with(".html")) continue;
    for (std::size_t at = content.find(attribute); at != std::string::npos; at = content.find(attribute, at + 1)) {
      const std::size_t begin = at + attribute.size();
      values.push_back(content.substr(begin, content.find('"', begin) - begin));
    }
  }
  return values;
}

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
  // Links still count from the notes root, not from the start-at folder, so b.md lands in "a/" and
  // points to "c" although c.md is not copied. The destination is not cleared first.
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

// The foam documentation, repaired and then copied, built by the site generator: every link to
// a copied note reaches its page.
TEST(HugoCopyTest, TheSiteGeneratorResolvesEveryLinkToACopiedNote) {
  TempDir root;
  const fs::path notes = root / "notes";
  const fs::path site = root / "site";
  fs::copy(kFoamDocs, notes, fs::copy_options::recursive);
  // The generator needs what note repair gives every note first: front matter above the text.
  EXPECT_THAT(RunProgram({notes.string(), "M", "s"}).Output, Not(HasSubstr("fail:")));
  // Names with blanks, as a vault has them: their links hold blanks, and only the angle-bracket
  // form makes such a destination a link.
  WriteFiles(notes, {{"05 - Concepts/Digital garden.md", "---\ntitle: \"Digital garden\"\n---\n\n# Digital garden\n"},
                     {"garden links.md",
                      "---\ntitle: \"Garden links\"\n---\n\n[Digital garden](05 - Concepts/Digital garden.md)\n"
                      "[again](05%20-%20Concepts/Digital%20garden.md) and [docs](docs/index.md)\n"}});
  const RunResult copied = RunProgram({notes.string(), "U", "-d", (site / "content").string(), "s"});
  EXPECT_THAT(TaskLines(copied), IsEmpty());
  WriteFiles(site, kSite);
  // To the generator a folder's "index.md" is a page that swallows the notes beside it; a
  // site made of notes names it "_index.md", the folder's own page.
  for (const std::string& name : Tree(site / "content")) {
    if (fs::path(name).filename() == "index.md")
      fs::rename(site / "content" / name, (site / "content" / name).parent_path() / "_index.md");
  }
  const CommandOutput built = Shell("hugo --quiet --cacheDir " + Quoted(root / "cache") + " -s " + Quoted(site) +
                                    " -d " + Quoted(root / "public") + " 2>&1");
  ASSERT_EQ(built.ExitCode, 0) << built.Output;
  EXPECT_GT(AttributeValues(root / "public", "data-link=\"resolved").size(), 200u);
  // The three links of the note with blanks are links, and each reaches its page.
  EXPECT_EQ(AttributeValues(root / "public/garden-links", "data-link=\"resolved").size(), 3u);
  for (const std::string& destination : AttributeValues(root / "public", "data-destination=\"")) {
    const fs::path named = site / "content" / destination;
    EXPECT_FALSE(fs::exists(named.string() + ".md") || fs::exists(named / "_index.md")) << destination;
  }
}

TEST(HugoCopyTest, ANoteThatIsNotValidTextIsNamedAndNotCopied) {
  TempDir root;
  WriteFiles(root / "notes", {{"bad.md", "caf\xE9\n"}, {"good.md", "[bad](bad.md)\n"}});
  const RunResult result = RunProgram({(root / "notes").string(), "U", "-d", (root / "site").string(), "s"});
  EXPECT_THAT(TaskLines(result),
              ElementsAre("warn: <" + (root / "notes/bad.md").string() + "> is not valid text and stays as it is"));
  EXPECT_EQ(ReadFiles(root / "site"), (Files{{"good.md", "[bad](bad)\r\n"}}));
}

TEST(HugoCopyTest, WithoutNotesItSaysSoAndWritesNothing) {
  TempDir root;
  WriteFile(root / "notes/readme.txt", "no notes");
  const RunResult result = RunProgram({(root / "notes").string(), "U", "-d", (root / "site").string(), "s"});
  // A folder without notes is reported as information, not as a failure.
  EXPECT_THAT(TaskLines(result), ElementsAre("info: No files?"));
  EXPECT_THAT(Tree(root / "site"), IsEmpty());
}

}  // namespace
}  // namespace Vorlinde::Testing
