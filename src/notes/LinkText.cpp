#include "notes/LinkText.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

// True when the character at `at` is escaped by an odd run of backslashes before it.
bool IsEscaped(std::string_view text, std::size_t at) {
  std::size_t backslashes = 0;
  while (at > backslashes && text[at - backslashes - 1] == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

// The "]" that closes the "[" at `open`, with balanced pairs and escapes inside; npos when none.
std::size_t ClosingBracket(std::string_view text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '[') {
      ++depth;
    } else if (text[i] == ']' && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

// The ")" that closes the destination opened at `open` ("("), parentheses balanced; npos when none.
std::size_t ClosingParenthesis(std::string_view text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

std::string WithoutLinks(std::string_view text);

// The visible text of a wiki link's inside: the alias after "|", else the target.
std::string WikiText(std::string_view inside) {
  const std::size_t bar = inside.find('|');
  return std::string(bar == std::string_view::npos ? inside : inside.substr(bar + 1));
}

std::string WithoutLinks(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    const bool embed = text[i] == '!' && text.substr(i + 1).starts_with("[");
    const std::size_t open = embed ? i + 1 : i;
    if (text.substr(open).starts_with("[[")) {
      const std::size_t close = text.find("]]", open + 2);
      if (close != std::string_view::npos) {
        out += WikiText(text.substr(open + 2, close - open - 2));
        i = close + 2;
        continue;
      }
    }
    if (text[open] == '[') {
      const std::size_t close = ClosingBracket(text, open);
      if (close != std::string_view::npos && close + 1 < text.size() && text[close + 1] == '(') {
        const std::size_t end = ClosingParenthesis(text, close + 1);
        if (end != std::string_view::npos) {
          out += WithoutLinks(text.substr(open + 1, close - open - 1));
          i = end + 1;
          continue;
        }
      }
    }
    out += text[i];
    ++i;
  }
  return out;
}

}  // namespace

std::string LinkText(std::string_view title) {
  const std::string plain = WithoutLinks(title);
  std::string out;
  out.reserve(plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] == '\\' && i + 1 < plain.size()) {
      out += plain[i];
      out += plain[++i];
      continue;
    }
    // A backslash at the very end would escape the "]" that closes the link text.
    if (plain[i] == '[' || plain[i] == ']' || plain[i] == '\\') out += '\\';
    out += plain[i];
  }
  return out;
}

std::size_t LinkTextOpening(std::string_view head) {
  int depth = 0;
  for (std::size_t i = head.size(); i-- > 0;) {
    if ((head[i] != '[' && head[i] != ']') || IsEscaped(head, i)) continue;
    if (head[i] == ']') {
      ++depth;
    } else if (depth == 0) {
      return i;
    } else {
      --depth;
    }
  }
  return std::string_view::npos;
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
