// The options of the note tasks and the collection of a note tree.
#include <gtest/gtest.h>

#include "notes/NoteCollection.hpp"
#include "notes/NoteFixtures.hpp"
#include "platform/Error.hpp"
#include "platform/TextFile.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {
namespace {

namespace fs = std::filesystem;
using Platform::Error;
using Platform::ErrorKind;
using Testing::ReadFile;
using Testing::TempDir;
using Testing::WriteFile;

// Each option takes the argument after it as its value, and that value becomes a cleaned full
// path: the slash after the root and the "/./" inside "/./work/" are gone from the results. An
// upper-case "-S" sets nothing, a final "-d" without a value is dropped, and when "-s" is given
// twice the last one wins. In the last case "long" is passed over on its own, which leaves "-s"
// without a value.
TEST(GetInputTest, ReadsOptionPairsAsFullPaths) {
  TempDir dir;
  fs::create_directories(dir / "notes/work");
  const std::string root = (dir / "notes").string();
  const struct {
    std::vector<std::string> args;
    std::optional<fs::path> startAt;
    std::optional<fs::path> destination;
  } cases[] = {
      {{root + "/", "-s", root + "/work"}, dir / "notes/work", std::nullopt},
      {{root, "/s", root + "/./work/"}, dir / "notes/work", std::nullopt},
      {{root, "-S", "ignored", "-d"}, std::nullopt, std::nullopt},
      {{root, "-d", root + "/out/deep", "-s", root, "-s", root + "/work"}, dir / "notes/work", dir / "notes/out/deep"},
      {{root, "long", "-s"}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const Input input = GetInput(c.args);
    EXPECT_EQ(input.Source, dir / "notes") << c.args[1];
    EXPECT_EQ(input.StartAt, c.startAt) << c.args[1];
    EXPECT_EQ(input.Destination, c.destination) << c.args[1];
  }
  // Nothing in this test makes out/deep, so it exists only because GetInput creates the
  // destination folder while reading the options.
  EXPECT_TRUE(fs::is_directory(dir / "notes/out/deep"));
}

// A start-at folder must already exist, unlike a destination, which is created on demand.
TEST(GetInputTest, RefusesAMissingStartAtFolder) {
  TempDir dir;
  try {
    GetInput({dir.Path().string(), "-s", (dir / "gone").string()});
    FAIL();
  } catch (const Error& error) {
    EXPECT_EQ(error.Kind(), ErrorKind::Plain);
    EXPECT_EQ(error.Message(), "Start at directory <" + (dir / "gone").string() + "> doesn't exist!");
  }
  // The path exists here but is a plain file, and that is refused as well: the check is for a
  // directory, not just for something at that path.
  WriteFile(dir / "file", "x");
  EXPECT_THROW(GetInput({dir.Path().string(), "-s", (dir / "file").string()}), Error);
}

// Keys use forward slashes and keep the case of the names on disk. The tree holds one entry for
// each way a file can be left out: a wrong extension, an excluded folder name, and a symbolic link
// to a note that is itself read.
TEST(NoteCollectionTest, ReadsTheTreeBreadthFirstWithKeysRelativeToTheRoot) {
  TempDir dir;
  WriteFile(dir / "b.md", "---\ntype: \"task\"\n---\n# Bee\n");
  WriteFile(dir / "A.MD", "x\n");
  WriteFile(dir / "Sub/c.md", "y\n");
  WriteFile(dir / "Sub/readme.txt", "not a note");
  WriteFile(dir / ".git/d.md", "excluded");
  // ".git" occurs inside "cabinet.git", and a match anywhere in the path is enough to exclude the
  // note.
  WriteFile(dir / "cabinet.git/e.md", "excluded too: the name is a substring of the path");
  fs::create_symlink(dir / "b.md", dir / "link.md");
  const NoteCollection collection = Testing::ReadTree(dir.Path());
  std::vector<std::string> keys;
  for (const auto& entry : collection) keys.push_back(entry.Key);
  // The two notes of the root come before the one in Sub, and within a folder the order ignores
  // case: "A.MD" precedes "b.md".
  EXPECT_EQ(keys, (std::vector<std::string>{"A.MD", "b.md", "Sub/c.md"}));
  const MarkdownFile& bee = collection.Find("b.md")->MarkdownFile;
  EXPECT_EQ(bee.File, (dir / "b.md").string());
  EXPECT_EQ(bee.Directory, dir.Path().string());
  EXPECT_EQ(bee.H1, "Bee");
  EXPECT_EQ(bee.Type, "task");
  const MarkdownFile& a = collection.Find("A.MD")->MarkdownFile;
  EXPECT_EQ(a.Extension, ".MD");
  // Without a heading the title falls back to the slug of the file name, so "A" becomes "a". The
  // extension keeps its upper case, and the type comes from the default in the settings.
  EXPECT_EQ(a.H1, "a");
  EXPECT_EQ(a.Type, "note");
  EXPECT_EQ(collection.Find("Sub/c.md")->Lines, std::vector<std::string>{"y"});
  // Find compares keys exactly, so a key that differs only in case finds nothing and gives a null
  // pointer.
  EXPECT_EQ(collection.Find("sub/c.md"), nullptr);
  EXPECT_TRUE(GetRelativeToCollection(Testing::NoteSettings({""}), GetInput({dir.Path().string()}), false).Size() == 0);
}

// Reading is not free of side effects: a note without content is filled in on disk while the
// collection is built, and the entry describes the new content, not the empty file.
TEST(NoteCollectionTest, GivesAnEmptyNoteItsSkeleton) {
  TempDir dir;
  WriteFile(dir / "My Empty Note.md", "");
  WriteFile(dir / "one line break.md", "\n");
  const NoteCollection collection = Testing::ReadTree(dir.Path());
  const MarkdownFileAndLines& empty = *collection.Find("My Empty Note.md");
  EXPECT_EQ(ReadFile(dir / "My Empty Note.md"), "---\r\ntype: \"note\"\r\n---\r\n\r\n# my-empty-note\r\n");
  EXPECT_EQ(empty.Lines.size(), 5u);
  EXPECT_EQ(empty.MarkdownFile.H1, "my-empty-note");
  EXPECT_EQ(empty.MarkdownFile.Type, "note");
  // Line numbers count from 0: the skeleton has "---" at 0, the type at 1, the closing "---" at 2,
  // a blank line at 3 and the heading at 4.
  EXPECT_EQ(empty.MarkdownFile.LineNumber.FrontMatterYamlEnd, 2);
  EXPECT_EQ(empty.MarkdownFile.LineNumber.Type, 1);
  EXPECT_EQ(empty.MarkdownFile.LineNumber.H1, 4);
  // A lone line break counts as content. The file stays as it was, and its entry holds one blank
  // line.
  EXPECT_EQ(ReadFile(dir / "one line break.md"), "\n");
  EXPECT_EQ(collection.Find("one line break.md")->Lines, std::vector<std::string>{""});
}

// Every note gets an entry, but its lines are kept only if its path begins with the start-at path
// or the read is forced. Code that needs the text of notes outside the start-at folder must
// therefore pass force as true.
TEST(NoteCollectionTest, KeepsLinesOnlyOfNotesThatMayBeRewritten) {
  TempDir dir;
  WriteFile(dir / "Work/w.md", "w\n");
  WriteFile(dir / "Workshop/s.md", "s\n");
  WriteFile(dir / "Home/h.md", "h\n");
  // The byte 0xE9 followed by a carriage return is not valid UTF-8. Writing such a note back would
  // replace the original byte, which is why its lines stay empty in both rounds.
  WriteFile(dir / "Work/cp1252.md", "caf\xE9\r\n");
  const Input input = GetInput({dir.Path().string(), "-s", (dir / "Work").string()});
  const auto settings = Testing::NoteSettings();
  for (const bool force : {false, true}) {
    const NoteCollection collection = GetRelativeToCollection(settings, input, force);
    EXPECT_EQ(collection.Find("Work/w.md")->Lines.size(), 1u);
    EXPECT_EQ(collection.Find("Workshop/s.md")->Lines.size(), 1u) << "a plain prefix, not a folder test";
    EXPECT_EQ(collection.Find("Home/h.md")->Lines.size(), force ? 1u : 0u);
    EXPECT_TRUE(collection.Find("Work/cp1252.md")->Lines.empty()) << "never rewritten, even when forced";
  }
}

// This overload takes the list of paths from the caller. Two equal paths give the same key, and
// the collection throws instead of keeping the first or the last entry.
TEST(NoteCollectionTest, RefusesAPathListedTwice) {
  TempDir dir;
  WriteFile(dir / "a.md", "a\n");
  try {
    GetRelativeToCollection(Testing::NoteSettings(), GetInput({dir.Path().string()}), {dir / "a.md", dir / "a.md"},
                            false);
    FAIL();
  } catch (const Error& error) {
    EXPECT_EQ(error.Kind(), ErrorKind::DuplicateKey);
  }
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperMarkdown
