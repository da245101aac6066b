// Link text made from a title, where a written link's text opens, and the destinations of a line.
#include <gtest/gtest.h>

#include "notes/LinkDestinations.hpp"
#include "notes/LinkText.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {
namespace {

TEST(LinkTextTest, HoldsNoLinkAndIsItsOwnResult) {
  // Each title runs through LinkText once and then twice. Links and images shrink to the text they
  // show, escapes already present stay as they are, brackets that form no link gain a backslash,
  // and a backslash at the very end is doubled.
  const struct {
    const char* title;
    const char* text;
  } cases[] = {
      {"Plain title", "Plain title"},
      {"[[Site Publish|Publish]] sites", "Publish sites"},
      {"[[Site Publish]] sites", "Site Publish sites"},
      {"The [other](other.md) plan", "The other plan"},
      {"An ![image](a.png) here", "An image here"},
      {"\\[\\[wikilinks\\]\\]", "\\[\\[wikilinks\\]\\]"},
      {"a [b and c] d", "a \\[b and c\\] d"},
      {"[[x", "\\[\\[x"},
      {"ends with \\", "ends with \\\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinkText(c.title), c.text) << c.title;
    // A second pass must not escape the escapes: `a \[b and c\] d` has to come back unchanged, not
    // with more backslashes.
    EXPECT_EQ(LinkText(LinkText(c.title)), c.text) << c.title << ": again";
  }
}

TEST(LinkTextTest, TheOpeningBracketPassesOverEscapedAndNestedOnes) {
  EXPECT_EQ(LinkTextOpening("see [plan"), 4u);
  EXPECT_EQ(LinkTextOpening("see [\\[\\[wikilinks\\]\\]"), 4u);
  // The inner pair [c] balances itself, so the bracket at 2 is the one still open; taking the last
  // bracket would give 5.
  EXPECT_EQ(LinkTextOpening("a [b [c] d"), 2u);
  EXPECT_EQ(LinkTextOpening("no bracket"), std::string::npos);
  EXPECT_EQ(LinkTextOpening("escaped \\[only"), std::string::npos);
}

TEST(LinkDestinationsTest, InlineLinksImagesAngledAndDefinitions) {
  const auto destinations = [](std::string_view line) {
    std::vector<std::string> found;
    for (const LinkDestination& d : FindLinkDestinations(line)) {
      // Begin and End bound a half-open range of the line. The range leaves out angle brackets, so
      // the suffix shows that they were there.
      found.push_back(std::string(line.substr(d.Begin, d.End - d.Begin)) + (d.Angled ? " <>" : ""));
    }
    return found;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(destinations("[a](x.md) and ![p](img/p.png)"), (V{"x.md", "img/p.png"}));
  EXPECT_EQ(destinations("[a](projects/2023-10 plan.md) today"), (V{"projects/2023-10 plan.md"}));
  EXPECT_EQ(destinations("[a](<05 - Concepts/Digital garden>)"), (V{"05 - Concepts/Digital garden <>"}));
  EXPECT_EQ(destinations("[a](x.md \"Title\") [b](file (1).md)"), (V{"x.md", "file (1).md"}));
  EXPECT_EQ(destinations("[wikilinks]: features/wikilinks.md 'Wikilinks'"), (V{"features/wikilinks.md"}));
  // An escaped bracket closes no link text and a wiki link has no destination in parentheses, so
  // both yield nothing.
  EXPECT_EQ(destinations("escaped \\](x.md) [[wiki]] text"), V{});
  const std::filesystem::path folder = "/n/sub";
  // The `..` is resolved against the folder, %20 becomes a space and the fragment is dropped.
  EXPECT_EQ(LocalFile(folder, "../My%20Note.md#top"), std::filesystem::path("/n/My Note.md"));
  EXPECT_EQ(LocalFile(folder, "https://example.org/a.md"), std::nullopt);
  EXPECT_EQ(LocalFile(folder, "mailto:x@y"), std::nullopt);
  EXPECT_EQ(LocalFile(folder, "#top"), std::nullopt);
  EXPECT_EQ(WithFileName("../Home/Other%20Note.md#x", "other-note.md"), "../Home/other-note.md#x");
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperMarkdown
