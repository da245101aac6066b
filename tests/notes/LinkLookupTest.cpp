// The link key map and the lookup cascade, step by step.
#include <gtest/gtest.h>

#include "notes/LinkLookup.hpp"
#include "notes/NoteFixtures.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {
namespace {

using Testing::MemoryNote;

NoteCollection Collection(const std::vector<MarkdownFileAndLines>& notes) {
  NoteCollection collection;
  // The key is the path without its first three characters, /n/a/Plan.md giving a/Plan.md, so each
  // note needs a root as long as "/n/".
  for (const auto& note : notes) collection.Add(note.MarkdownFile.File.substr(3), note);
  return collection;
}

class LinkLookupTest : public ::testing::Test {
 protected:
  const NoteCollection Notes_ = Collection({
      MemoryNote("/n/a/Plan.md", "Plan A"),
      MemoryNote("/n/b/Plan.md", "Plan B"),
      MemoryNote("/n/my-note.md", "Mine"),
      MemoryNote("/n/Release 1.md", "Rel"),
      MemoryNote("/n/Title Holder.md", "Wiki Title"),
      MemoryNote("/n/Upper.md", "u"),
      MemoryNote("/n/lower.md", "l"),
      MemoryNote("/n/foo.md", "f"),
      MemoryNote("/n/Other.md", "FOO"),
      MemoryNote("/n/x/Other.md", "foo"),
  });
  // Declared after Notes_ because members are initialized in the order of their declaration. The
  // map points to the notes inside Notes_, which therefore have to outlive it.
  const LinkKeyMap Map_ = GetKeyValuePairs(Notes_);
  const MarkdownFile& Linking() const { return Notes_.Find("a/Plan.md")->MarkdownFile; }
};

TEST_F(LinkLookupTest, CascadeStopsAtTheFirstStepThatGivesOneNote) {
  const struct {
    const char* target;
    const char* found;
    // The step that leaves one note or, without a result, the step where the search ended: 5 when
    // no name fits, 9 when several notes are still tied.
    int step;
  } cases[] = {
      {"Wiki Title", "/n/Title Holder.md", 2},  // the title key
      {"Release 1.2", "/n/Release 1.md", 2},    // ".2" is taken for an extension
      {"upper", "/n/Upper.md", 2},              // the note's lower-cased name
      {"LOWER", "/n/lower.md", 2},              // the target's lower-cased key
      {"my-note.md", "/n/my-note.md", 2},
      {"/n/b/Plan", "/n/b/Plan.md", 3},  // a full path picks the folder
      {"/n/b/Plan.md", "/n/b/Plan.md", 3},
      {"Foo", "/n/foo.md", 4},          // "foo" is a title too; names ignoring case
      {"My Note", "/n/my-note.md", 5},  // the slug's name
      {"Nothing here", nullptr, 5},     // no name fits: no narrowing steps
      {"Plan", nullptr, 9},             // two notes stay tied through steps 6 to 8
      {"sub/Plan", nullptr, 9},         // a relative folder never matches step 3
  };
  for (const auto& c : cases) {
    const TargetMatch match = FindTarget(Map_, Linking(), c.target);
    EXPECT_EQ(match.Step, c.step) << c.target;
    EXPECT_EQ(match.Note ? match.Note->MarkdownFile.File : "", c.found ? c.found : "") << c.target;
    // The shorter call has to give the same pointer, and so null for a tie as well as for an
    // unknown name.
    EXPECT_EQ(GetMarkdownFile(Map_, Linking(), c.target), match.Note) << c.target;
  }
}

TEST_F(LinkLookupTest, KeysEnumerateInTheOrderTheyWereFirstAdded) {
  std::vector<std::string> keys;
  for (const auto& entry : Map_.Entries()) keys.push_back(entry.Key);
  ASSERT_GE(keys.size(), 12u);
  EXPECT_EQ(keys[0], "a/Plan.md");
  // The path keys of the ten notes take places 0 to 9, so the first name key follows at 10.
  EXPECT_EQ(keys[10], "Plan");
  EXPECT_EQ(Map_.Find("Plan")->size(), 2u);
  // Keys differ by case, so the title "FOO" of Other.md is not counted here.
  EXPECT_EQ(Map_.Find("foo")->size(), 2u);  // the name of foo.md, then the title of x/Other.md
  EXPECT_EQ(Map_.Find("Title Holder")->size(), 1u);
  EXPECT_EQ(Map_.Find("title-holder")->size(), 1u);
  EXPECT_EQ(Map_.Find("release-1")->size(), 1u);
  const NoteList all = GetMarkdownFileAndLines(Map_);
  for (std::size_t i = 0; i < Notes_.Size(); ++i) EXPECT_EQ(all[i], &Notes_.Entries()[i].Note);
  // A note is listed once for each of its keys, so the list is longer than the collection until
  // Distinct reduces it to the ten notes.
  EXPECT_EQ(Distinct(all).size(), Notes_.Size());
}

TEST_F(LinkLookupTest, RelativePathFromTheLinkingNotesFolder) {
  const struct {
    const char* target;
    const char* relative;
    const char* h1;
  } cases[] = {
      {"/n/b/Plan", "../b/Plan.md", "Plan B"},
      {"/n/a/Plan", "Plan.md", "Plan A"},
      {"My Note", "../my-note.md", "Mine"},
  };
  for (const auto& c : cases) {
    const MarkdownFileH1AndRelativePath found = GetRelativePath(Map_, Linking(), c.target);
    EXPECT_EQ(found.RelativePath, c.relative) << c.target;
    EXPECT_EQ(found.H1, c.h1) << c.target;
    // Ends the test before the next line would dereference an empty Lines.
    ASSERT_TRUE(found.MarkdownFile && found.Lines) << c.target;
    EXPECT_EQ(*found.Lines, std::vector<std::string>{"x"});
  }
  // Two notes share the name Plan, and a tie is treated like a missing note: all four fields stay
  // empty.
  const MarkdownFileH1AndRelativePath missing = GetRelativePath(Map_, Linking(), "Plan");
  EXPECT_FALSE(missing.MarkdownFile || missing.Lines || missing.H1 || missing.RelativePath);
}

TEST(LinkKeyMapTest, ALowerCaseNameGetsNoSlugKey) {
  const NoteCollection withHeading = Collection({MemoryNote("/m/my note.md", "Groceries")});
  const MarkdownFile& linking = withHeading.Entries()[0].Note.MarkdownFile;
  // "Title Holder" has the slug key title-holder, but a name without capitals gets none, so
  // my-note finds nothing here.
  EXPECT_EQ(FindTarget(GetKeyValuePairs(withHeading), linking, "my-note").Note, nullptr);
  const NoteCollection titledBySlug = Collection({MemoryNote("/m/my note.md", "my-note")});
  // The same target now matches the title, which is a key of its own.
  EXPECT_EQ(FindTarget(GetKeyValuePairs(titledBySlug), linking, "my-note").Step, 2);
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperMarkdown
