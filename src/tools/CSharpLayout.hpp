// Where the members of a C# source begin and end, read as the compiler reads them: comments,
// regular, verbatim, raw and interpolated strings, character literals and the branches of
// conditional compilation are told apart from the braces, semicolons and brackets of the code.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Vorlinde::Helpers {

class CSharpLayout {
 public:
  // Reads `lines` (one pass; keeps no reference to them).
  explicit CSharpLayout(const std::vector<std::string>& lines);

  // Why the file cannot be read as well-formed C# (an unclosed comment or string, braces or
  // brackets that do not balance, an #if whose branches leave different nesting, ...), or
  // nothing when it can.
  const std::optional<std::string>& Unreadable() const { return Unreadable_; }

  // Nothing when lines `start` to `end` (zero-based, inclusive) hold exactly one whole member:
  // they begin where a member may begin, in the same block and the same branch of conditional
  // compilation as line `anchor`, take in its attributes, comments and declaration and its
  // body or expression up to its closing "}" or ";", and after that only blank lines; any #if
  // or #region among them is closed among them. Otherwise the reason why not. Meaningless
  // (and never asked) when the file is unreadable.
  std::optional<std::string> WhyNotOneMember(std::size_t start, std::size_t end, std::size_t anchor) const;

  // What the code looks like where a line begins.
  struct LineStart {
    bool InCode = true;          // not inside a comment or a string
    int Depth = 0;               // braces open
    int Nesting = 0;             // parentheses and square brackets open
    int Block = 0;               // the innermost open brace (0 outside all)
    int Branch = 0;              // the branch of conditional compilation (0 outside all)
    char Previous = 0;           // the last character of code before the line (0 for none)
    char Directive = 0;          // 'i' #if, 'e' #elif or #else, 'n' #endif, 'r' #region, 'R' #endregion
    bool Blank = false;          // nothing but white space
    std::size_t FirstToken = 0;  // the first token at or after the line
  };

  // One piece of code outside comments and strings: '{', '}', ';', '=' (an assignment), '>'
  // (the arrow "=>"), or 'x' for a run of anything else, with the nesting before it.
  struct Token {
    std::size_t Line = 0;
    char Kind = 'x';
    int Depth = 0;
    int Nesting = 0;
  };

 private:
  std::vector<LineStart> Lines_;
  LineStart End_;  // the state after the last line
  std::vector<Token> Tokens_;
  std::optional<std::string> Unreadable_;
};

}  // namespace Vorlinde::Helpers
