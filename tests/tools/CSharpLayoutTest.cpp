#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/CSharpLayout.hpp"

namespace Vorlinde::Helpers {
namespace {

using Lines = std::vector<std::string>;

TEST(CSharpLayoutTest, BracesInStringsCommentsAndBranchesAreNotCode) {
  const struct {
    const char* Form;
    Lines Source;
    std::optional<std::string> Unreadable;
  } cases[] = {
      {"a verbatim string with braces and doubled quotes", {"class C {", "  string s = @\"{ \"\" }\";", "}"}, {}},
      {"a verbatim string over lines", {"class C {", "  string s = @\"a {", "}\";", "}"}, {}},
      {"a raw string over lines", {"class C {", "  string s = \"\"\"", "  { \" \"\" }", "  \"\"\";", "}"}, {}},
      {"holes with strings and escaped braces",
       {"class C {", "  string s = $\"{{ {(a ? \"}\" : \"{\")} }}\";", "}"},
       {}},
      {"a raw interpolated string", {"class C {", "  string s = $$\"\"\"{ {{x}} }\"\"\";", "}"}, {}},
      {"a verbatim interpolated string over lines", {"class C {", "  string s = $@\"{x}", " {{ \";", "}"}, {}},
      {"format and alignment in holes", {"class C {", "  string s = $\"{x:D2} {y,5} {global::A.B}\";", "}"}, {}},
      {"character literals", {"class C {", "  char a = '{', b = '\\'', c = '\"', d = '\\\\';", "}"}, {}},
      {"comments", {"class C { // }", "  /* } */ /*", "  } */", "}"}, {}},
      {"a verbatim identifier", {"class C {", "  int @class = 1;", "}"}, {}},
      {"#if branches with different declarations",
       {"class C {", "#if A", "  void F(int a) {", "#elif B", "  void F(long a) {", "#else", "  void F() {", "#endif",
        "  }", "}"},
       {}},
      {"a directive inside a verbatim string", {"class C {", "  string s = @\"", "#if A", "\";", "}"}, {}},
      {"a closing brace too many", {"class C {", "}", "}"}, "a closing brace on line 3 has no opening one"},
      {"branches that leave different braces open",
       {"class C {", "#if A", "  void F() {", "#else", "#endif", "  }", "}"},
       "the branches of the #if on line 2 leave different braces or brackets open"},
      {"an unclosed string", {"class C {", "  string s = \"abc;", "}"}, "a string on line 2 is not closed"},
      {"an unclosed #if", {"class C {", "#if A", "}"}, "the #if on line 2 has no #endif"},
      {"an #endif alone", {"#endif"}, "the #endif on line 1 has no #if"},
      {"an unclosed brace", {"class C {", "  void F() {", "}"}, "the braces do not balance"},
  };
  for (const auto& c : cases) EXPECT_EQ(CSharpLayout(c.Source).Unreadable(), c.Unreadable) << c.Form;
}

TEST(CSharpLayoutTest, OneMemberEndsAtItsOwnBraceOrSemicolon) {
  const Lines source{
      "class C",                                 // 0
      "{",                                       // 1
      "    [A(new[] { 1 })]",                    // 2
      "    void F() => G(x => { return 1; });",  // 3
      "",                                        // 4
      "    void H()",                            // 5
      "    {",                                   // 6
      "    } /* done */",                        // 7
      "    int P { get; } = 1;",                 // 8
      "#region R",                               // 9
      "    void I() { }",                        // 10
      "#endregion",                              // 11
      "    void J() { } /*",                     // 12
      "    */",                                  // 13
      "}",                                       // 14
  };
  const CSharpLayout layout(source);
  ASSERT_EQ(layout.Unreadable(), std::nullopt);
  const struct {
    std::size_t Start, End;
    std::optional<std::string> Why;
  } cases[] = {
      {2, 4, {}},
      {5, 7, {}},
      {10, 10, {}},
      {3, 4, "it does not begin where a member may begin"},
      {5, 6, "it does not end by line 7"},
      {2, 5, "it takes in line 6, which follows its end"},
      {8, 8, "more code follows its end on line 9"},
      {9, 10, "it holds only part of a #region"},
      {12, 12, "a comment or string runs on past its end"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layout.WhyNotOneMember(c.Start, c.End, 2), c.Why) << c.Start << " to " << c.End;
  }
}

}  // namespace
}  // namespace Vorlinde::Helpers
