#include "tools/CSharpLayout.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/CharacterClass.hpp"

namespace Vorlinde::Helpers {

namespace {

using LineStart = CSharpLayout::LineStart;
using Token = CSharpLayout::Token;

// What the reader is inside of, innermost last: a block comment, the text of a string, or a
// hole of an interpolated string, in which code is read again.
struct Frame {
  enum class Kind { Comment, Text, Hole } Kind = Kind::Comment;
  bool Verbatim = false;
  int Quotes = 1;       // 1 for a quoted string, 3 or more for a raw one
  int Dollars = 0;      // 0 when not interpolated; a raw string's holes open with this many braces
  int Braces = 0;       // in a hole: braces opened inside it
  int Parens = 0;       // in a hole: brackets opened inside it
  bool Format = false;  // in a hole: past its format ":"
};

struct Snapshot {
  int Depth = 0;
  int Nesting = 0;
  std::vector<int> Blocks;
  char Previous = 0;
};

// An open #if: the nesting where it began, and where its first branch ended. Every later branch
// starts again from where the #if began, so that all of them are read as alternatives.
struct Conditional {
  std::size_t Line = 0;
  Snapshot AtIf;
  std::optional<Snapshot> FirstEnd;
  int ParentBranch = 0;
};

std::size_t RunOf(std::string_view line, std::size_t k, char c) {
  std::size_t end = k;
  while (end < line.size() && line[end] == c) ++end;
  return end - k;
}

bool IsIdentifierByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         (static_cast<unsigned char>(c) & 0x80) != 0;
}

class Reader {
 public:
  explicit Reader(const std::vector<std::string>& lines) {
    Lines.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) ReadLine(i, lines[i]);
    Finish();
  }

  std::vector<LineStart> Lines;
  LineStart End;
  std::vector<Token> Tokens;
  std::optional<std::string> Unreadable;

 private:
  std::vector<Frame> Stack_;
  std::vector<Conditional> Conditionals_;
  std::vector<int> Blocks_;
  int Depth_ = 0;
  int Nesting_ = 0;
  int Branch_ = 0;
  int BranchCount_ = 0;
  int BlockCount_ = 0;
  int Regions_ = 0;
  char Previous_ = 0;
  std::size_t Line_ = 0;
  bool MayJoin_ = false;  // the last token is a run of other code on this line

  void Fail(std::string why) {
    if (!Unreadable) Unreadable = std::move(why);
  }

  LineStart Here() const {
    LineStart start;
    start.InCode = Stack_.empty();
    start.Depth = Depth_;
    start.Nesting = Nesting_;
    start.Block = Blocks_.empty() ? 0 : Blocks_.back();
    start.Branch = Branch_;
    start.Previous = Previous_;
    start.FirstToken = Tokens.size();
    return start;
  }

  Snapshot Save() const { return {Depth_, Nesting_, Blocks_, Previous_}; }
  void Restore(const Snapshot& snapshot) {
    Depth_ = snapshot.Depth;
    Nesting_ = snapshot.Nesting;
    Blocks_ = snapshot.Blocks;
    Previous_ = snapshot.Previous;
  }

  void Emit(char kind) {
    Previous_ = kind;
    if (kind == 'x' && MayJoin_) return;
    Tokens.push_back({Line_, kind, Depth_, Nesting_});
    MayJoin_ = kind == 'x';
  }

  void ReadLine(std::size_t index, std::string_view line) {
    Line_ = index;
    MayJoin_ = false;
    LineStart start = Here();
    const std::string_view trimmed = Platform::TrimWhiteSpace(line);
    start.Blank = trimmed.empty();
    if (Stack_.empty() && !trimmed.empty() && trimmed.front() == '#') {
      start.Directive = ReadDirective(trimmed.substr(1));
      Lines.push_back(start);
      return;
    }
    Lines.push_back(start);
    std::size_t k = 0;
    while (k < line.size()) Step(line, k);
    if (!Stack_.empty() && Stack_.back().Kind == Frame::Kind::Text && !Stack_.back().Verbatim &&
        Stack_.back().Quotes == 1) {
      Fail(fmt::format("a string on line {} is not closed", index + 1));
      Stack_.pop_back();
    }
  }

  char ReadDirective(std::string_view rest) {
    rest = Platform::TrimWhiteSpace(rest);
    std::size_t length = 0;
    while (length < rest.size() && IsIdentifierByte(rest[length])) ++length;
    const std::string_view word = rest.substr(0, length);
    if (word == "if") {
      Conditionals_.push_back({Line_, Save(), std::nullopt, Branch_});
      Branch_ = ++BranchCount_;
      return 'i';
    }
    if (word == "elif" || word == "else" || word == "endif") {
      if (Conditionals_.empty()) {
        Fail(fmt::format("the #{} on line {} has no #if", word, Line_ + 1));
        return 0;
      }
      Conditional& open = Conditionals_.back();
      EndBranch(open);
      if (word != "endif") {
        Restore(open.AtIf);
        Branch_ = ++BranchCount_;
        return 'e';
      }
      Restore(*open.FirstEnd);
      Branch_ = open.ParentBranch;
      Conditionals_.pop_back();
      return 'n';
    }
    if (word == "region") {
      ++Regions_;
      return 'r';
    }
    if (word == "endregion") {
      if (Regions_ == 0) {
        Fail(fmt::format("the #endregion on line {} has no #region", Line_ + 1));
      } else {
        --Regions_;
      }
      return 'R';
    }
    return 0;
  }

  void EndBranch(Conditional& open) {
    const Snapshot now = Save();
    if (!open.FirstEnd) {
      open.FirstEnd = now;
    } else if (now.Depth != open.FirstEnd->Depth || now.Nesting != open.FirstEnd->Nesting) {
      Fail(fmt::format("the branches of the #if on line {} leave different braces or brackets open", open.Line + 1));
    }
  }

  void Step(std::string_view line, std::size_t& k) {
    if (Stack_.empty() || Stack_.back().Kind == Frame::Kind::Hole) {
      Code(line, k);
    } else if (Stack_.back().Kind == Frame::Kind::Comment) {
      const std::size_t close = line.find("*/", k);
      if (close == std::string_view::npos) {
        k = line.size();
      } else {
        k = close + 2;
        Stack_.pop_back();
      }
    } else {
      Text(line, k);
    }
  }

  // Code outside strings, at the top or in a hole of an interpolated string. Only code at the
  // top makes tokens: what a hole holds is part of its string.
  void Code(std::string_view line, std::size_t& k) {
    const bool top = Stack_.empty();
    const char c = line[k];
    const char next = k + 1 < line.size() ? line[k + 1] : '\0';
    if (!top && Stack_.back().Format) {
      if (c == '}') {
        CloseHole(line, k);
      } else {
        ++k;
      }
      return;
    }
    if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
      ++k;
      return;
    }
    if (c == '/' && next == '/') {
      k = line.size();
      return;
    }
    if (c == '/' && next == '*') {
      Stack_.push_back({Frame::Kind::Comment});
      k += 2;
      return;
    }
    if (c == '"' || c == '@' || c == '$') {
      if (OpenString(line, k)) return;
    }
    if (c == '\'') {
      SkipCharacterLiteral(line, k);
      if (top) Emit('x');
      return;
    }
    Frame* hole = top ? nullptr : &Stack_.back();
    switch (c) {
      case '{':
        if (hole) {
          ++hole->Braces;
        } else {
          Emit('{');
          ++Depth_;
          Blocks_.push_back(++BlockCount_);
        }
        ++k;
        return;
      case '}':
        if (hole) {
          if (hole->Braces > 0) {
            --hole->Braces;
            ++k;
          } else {
            CloseHole(line, k);
          }
          return;
        }
        if (Depth_ == 0) {
          Fail(fmt::format("a closing brace on line {} has no opening one", Line_ + 1));
        } else {
          Emit('}');
          --Depth_;
          Blocks_.pop_back();
        }
        ++k;
        return;
      case '(':
      case '[':
        if (hole) {
          ++hole->Parens;
        } else {
          Emit('x');
          ++Nesting_;
        }
        ++k;
        return;
      case ')':
      case ']':
        if (hole) {
          --hole->Parens;
        } else if (Nesting_ == 0) {
          Fail(fmt::format("a closing bracket on line {} has no opening one", Line_ + 1));
        } else {
          --Nesting_;
          Emit('x');
        }
        ++k;
        return;
      case ';':
        if (top) Emit(';');
        ++k;
        return;
      case '=':
        if (next == '>' || next == '=') {
          if (top) Emit(next == '>' ? '>' : 'x');
          k += 2;
          return;
        }
        if (top) Emit(k > 0 && std::strchr("!<>=+-*/%&|^?", line[k - 1]) != nullptr ? 'x' : '=');
        ++k;
        return;
      case ':':
        if (hole && hole->Braces == 0 && hole->Parens == 0) {
          if (next == ':') {
            k += 2;
            return;
          }
          hole->Format = true;
        }
        ++k;
        return;
      default:
        if (top) Emit('x');
        ++k;
        return;
    }
  }

  // A "}" that ends a hole ends it only when as many braces as its string's dollars close it.
  void CloseHole(std::string_view line, std::size_t& k) {
    const int dollars = Stack_.size() >= 2 ? std::max(1, Stack_[Stack_.size() - 2].Dollars) : 1;
    const std::size_t run = RunOf(line, k, '}');
    if (run >= static_cast<std::size_t>(dollars)) {
      Stack_.pop_back();
      k += static_cast<std::size_t>(dollars);
    } else {
      k += run;
    }
  }

  // At a quotation mark or a string prefix ("@", "$", "$@", "@$", "$$"...): opens the string
  // and returns true, or returns false when no string begins here (a verbatim identifier).
  bool OpenString(std::string_view line, std::size_t& k) {
    std::size_t quote = k;
    int dollars = 0;
    bool verbatim = false;
    while (quote < line.size() && (line[quote] == '$' || line[quote] == '@')) {
      if (line[quote] == '$') {
        ++dollars;
      } else {
        verbatim = true;
      }
      ++quote;
    }
    if (quote >= line.size() || line[quote] != '"') return false;
    if (Stack_.empty()) Emit('x');
    const std::size_t quotes = RunOf(line, quote, '"');
    if (!verbatim && quotes >= 3) {
      Stack_.push_back({Frame::Kind::Text, false, static_cast<int>(quotes), dollars});
      k = quote + quotes;
    } else if (!verbatim && quotes == 2) {
      k = quote + 2;
    } else {
      Stack_.push_back({Frame::Kind::Text, verbatim, 1, dollars});
      k = quote + 1;
    }
    return true;
  }

  static void SkipCharacterLiteral(std::string_view line, std::size_t& k) {
    std::size_t at = k + 1;
    if (at < line.size() && line[at] == '\\') {
      at += 2;
    } else {
      ++at;
      while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) ++at;
    }
    const std::size_t close = at <= line.size() ? line.find('\'', at) : std::string_view::npos;
    k = close == std::string_view::npos ? line.size() : close + 1;
  }

  void Text(std::string_view line, std::size_t& k) {
    Frame& text = Stack_.back();
    const char c = line[k];
    const char next = k + 1 < line.size() ? line[k + 1] : '\0';
    if (text.Quotes >= 3) {
      if (c == '"') {
        const std::size_t run = RunOf(line, k, '"');
        k += run;
        if (run >= static_cast<std::size_t>(text.Quotes)) Stack_.pop_back();
        return;
      }
      if (c == '{' && text.Dollars > 0) {
        const std::size_t run = RunOf(line, k, '{');
        k += run;
        if (run >= static_cast<std::size_t>(text.Dollars)) Stack_.push_back({Frame::Kind::Hole});
        return;
      }
      ++k;
      return;
    }
    if (text.Verbatim && c == '"') {
      if (next == '"') {
        k += 2;
      } else {
        Stack_.pop_back();
        ++k;
      }
      return;
    }
    if (!text.Verbatim && c == '\\') {
      k += 2;
      return;
    }
    if (!text.Verbatim && c == '"') {
      Stack_.pop_back();
      ++k;
      return;
    }
    if (text.Dollars > 0 && (c == '{' || c == '}')) {
      if (next == c) {
        k += 2;
        return;
      }
      if (c == '{') Stack_.push_back({Frame::Kind::Hole});
    }
    ++k;
  }

  void Finish() {
    End = Here();
    if (!Stack_.empty()) Fail("a comment or string is not closed at the end of the file");
    if (Depth_ != 0) Fail("the braces do not balance");
    if (Nesting_ != 0) Fail("the brackets do not balance");
    if (!Conditionals_.empty()) Fail(fmt::format("the #if on line {} has no #endif", Conditionals_.back().Line + 1));
    if (Regions_ != 0) Fail("a #region has no #endregion");
  }
};

bool MayBeginMember(char previous) { return previous == 0 || previous == '{' || previous == '}' || previous == ';'; }

}  // namespace

CSharpLayout::CSharpLayout(const std::vector<std::string>& lines) {
  Reader reader(lines);
  Lines_ = std::move(reader.Lines);
  End_ = reader.End;
  Tokens_ = std::move(reader.Tokens);
  Unreadable_ = std::move(reader.Unreadable);
}

std::optional<std::string> CSharpLayout::WhyNotOneMember(std::size_t start, std::size_t end, std::size_t anchor) const {
  const LineStart& first = Lines_.at(start);
  if (!first.InCode) return "it begins inside a comment or string";
  if (first.Nesting != 0 || !MayBeginMember(first.Previous)) return "it does not begin where a member may begin";
  if (first.Block != Lines_.at(anchor).Block) return "it lies in another type or block than the first method moved";
  if (first.Branch != Lines_.at(anchor).Branch) return "it lies in another #if branch than the first method moved";

  int conditionals = 0, regions = 0;
  for (std::size_t line = start; line <= end; ++line) {
    switch (Lines_.at(line).Directive) {
      case 'i':
        ++conditionals;
        break;
      case 'e':
        if (conditionals == 0) return "it holds only part of an #if";
        break;
      case 'n':
        if (conditionals-- == 0) return "it holds only part of an #if";
        break;
      case 'r':
        ++regions;
        break;
      case 'R':
        if (regions-- == 0) return "it holds only part of a #region";
        break;
      default:
        break;
    }
  }
  if (conditionals != 0) return "it holds only part of an #if";
  if (regions != 0) return "it holds only part of a #region";

  // The member ends at the first ";" of its own level, unless its declaration opens a body
  // first, which ends at the brace that closes it. "=" and "=>" begin an expression, whose
  // braces (initialisers, lambdas) are its own.
  enum class Part { Declaration, Body, Expression } part = Part::Declaration;
  const int depth = first.Depth;
  std::optional<std::size_t> last;
  for (std::size_t k = first.FirstToken; k < Tokens_.size() && Tokens_[k].Line <= end; ++k) {
    const Token& token = Tokens_[k];
    if (token.Depth < depth || (token.Depth == depth && token.Kind == '}')) {
      return "it reaches past the end of its block";
    }
    if (part == Part::Body) {
      if (token.Kind == '}' && token.Depth == depth + 1) {
        last = k;
        break;
      }
      continue;
    }
    if (token.Depth != depth || token.Nesting != 0) continue;
    if (token.Kind == ';') {
      last = k;
      break;
    }
    if (part == Part::Declaration && token.Kind == '{')
      part = Part::Body;
    else if (part == Part::Declaration && (token.Kind == '=' || token.Kind == '>'))
      part = Part::Expression;
  }
  if (!last) return fmt::format("it does not end by line {}", end + 1);
  const std::size_t lastLine = Tokens_[*last].Line;
  if (*last + 1 < Tokens_.size() && Tokens_[*last + 1].Line == lastLine) {
    return fmt::format("more code follows its end on line {}", lastLine + 1);
  }
  for (std::size_t line = lastLine + 1; line <= end; ++line) {
    if (!Lines_[line].Blank) return fmt::format("it takes in line {}, which follows its end", line + 1);
  }
  const LineStart& after = end + 1 < Lines_.size() ? Lines_[end + 1] : End_;
  if (!after.InCode) return "a comment or string runs on past its end";
  return std::nullopt;
}

}  // namespace Vorlinde::Helpers
