// The param case of card headings and the cards of a board's index.
#include <gtest/gtest.h>

#include "notes/HelperKanbanMetadata.hpp"
#include "platform/Error.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Helpers::HelperKanbanMetadata {
namespace {

namespace fs = std::filesystem;
using Testing::TempDir;
using Testing::WriteFile;

// A capital after a small letter starts a word unless it ends the text: getXMLValue is cut before
// X, and the rest, V included, stays joined, while fooB is not cut at all. A capital at the start
// or after a blank needs no cut of its own.
TEST(GetParamCaseTest, OnlyTheFirstCapitalOfARunStartsAWord) {
  const struct {
    const char* text;
    const char* paramCase;
  } cases[] = {
      {"HTMLParser", "htmlparser"},
      {"getXMLValue", "get-xmlvalue"},
      {"fooB", "foob"},
      {"# Fix the login", "fix-the-login"},
      {"# Fix A Bug", "fix-a-bug"},
      {"Déjà Vu", "déjà-vu"},
      {"--", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetParamCase(c.text), c.paramCase) << c.text;
}

// A run of blanks, underscores, line breaks or punctuation counts as one break, so a comma with a
// blank gives one hyphen. Breaks at either end give none, and letters outside ASCII are kept as
// letters.
TEST(GetParamCaseTest, WordsOfEveryScriptAreJoinedByOneHyphen) {
  const struct {
    const char* text;
    const char* paramCase;
  } cases[] = {
      {"PascalCase", "pascal-case"},
      {"snake_case", "snake-case"},
      {"Multiple  spaces", "multiple-spaces"},
      {"New\nLine", "new-line"},
      {"#This string has punctuation at both ends&", "this-string-has-punctuation-at-both-ends"},
      {"軟件 測試", "軟件-測試"},
      {"я надеюсь, что это сработает", "я-надеюсь-что-это-сработает"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetParamCase(c.text), c.paramCase) << c.text;
}

TEST(GetCollectionFromIndexTest, TakesTheExistingCardsUnderTheirNumberedColumns) {
  TempDir board;
  // A card must exist on disk to be taken. "c d.md" does exist, but the index names it with %20,
  // which is not decoded.
  for (const char* card : {"a.md", "b.md", "c d.md", "tasks/e.md"}) WriteFile(board / card, "x\n");
  const std::vector<std::string> index = {
      "- [a](a.md)",                       // 0: above the first column
      "## Todo ",                          // 1: column 1, its trailing blank kept
      "- [a](a.md)",                       // 2
      "- [gone](gone.md)",                 // 3: no such file
      "### Sub",                           // 4: no column
      "- [b](b.md) ",                      // 5: ends with a blank
      "- [c](c%20d.md)",                   // 6: "%20" names no file
      "## ",                               // 7: too short for a column
      "## Done",                           // 8: column 2
      "- [b](b.md) [a](a.md)",             // 9: two links
      "638330454120000000~~~- [b](b.md)",  // 10: stamped
      "* [b](b.md)",                       // 11: no "- [" item
      "- [e](tasks/e.md)",                 // 12
      "- [a again](a.md)",                 // 13: the same card a second time
      "- [folder](tasks)",                 // 14: a folder is no card
  };
  const std::vector<CardEntry> entries = GetCollectionFromIndex(board.Path(), index);
  // ASSERT stops here on a wrong count, because the loop below indexes expected by position and
  // would run past its three rows.
  ASSERT_EQ(entries.size(), 3u);
  const struct {
    const char* column;
    fs::path file;
    // The number counts the headings accepted as columns, from 1: "### Sub" and "## " do not raise
    // it, so Done is 2.
    int number;
    // This is the zero-based index into the lines given. A card listed twice is returned twice and
    // told apart by it: a.md at 2 and at 13.
    std::size_t line;
  } expected[] = {
      {"Todo ", board / "a.md", 1, 2},
      {"Done", board / "tasks/e.md", 2, 12},
      {"Done", board / "a.md", 2, 13},
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].Column, expected[i].column) << i;
    EXPECT_EQ(entries[i].File, expected[i].file) << i;
    EXPECT_EQ(entries[i].ColumnNumber, expected[i].number) << i;
    EXPECT_EQ(entries[i].LineIndex, expected[i].line) << i;
  }
}

TEST(GetCollectionFromIndexTest, RefusesACardOutsideTheBoard) {
  TempDir root;
  // The card exists, so the refusal is due to its place and not to a missing file, which would
  // merely be passed over.
  WriteFile(root / "elsewhere.md", "x\n");
  fs::create_directories(root / ".kanbn");
  for (const std::string& target : std::vector<std::string>{"../elsewhere.md", (root / "elsewhere.md").string()}) {
    try {
      GetCollectionFromIndex(root / ".kanbn", {"## Todo", "- [e](" + target + ")"});
      ADD_FAILURE() << target;
    } catch (const Platform::Error& error) {
      EXPECT_EQ(error.Kind(), Platform::ErrorKind::NotSupported);
      EXPECT_EQ(error.Message(), "The card <" + target + "> of <" + (root / ".kanbn/index.md").string() +
                                     "> lies outside the board folder!");
    }
  }
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperKanbanMetadata
