// Regular expressions (backtracking, Unicode-aware) over UTF-8 text.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vorlinde::Platform {

struct RegexGroup {
  bool Success = false;
  std::size_t Index = 0;   // byte offset into the searched text
  std::size_t Length = 0;  // in bytes
  std::string Value;
};

struct RegexMatch {
  std::vector<RegexGroup> Groups;  // group 0 is the whole match
  std::vector<std::string> Names;  // the name of each group, empty when it has none

  const RegexGroup& operator[](std::size_t index) const { return Groups.at(index); }
  // The named group; raises a plain error when the pattern has no group of that name.
  const RegexGroup& Group(std::string_view name) const;
};

enum class RegexOptions : unsigned { None = 0, IgnoreCase = 1, Multiline = 2, Singleline = 4 };
inline RegexOptions operator|(RegexOptions a, RegexOptions b) {
  return static_cast<RegexOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

class Regex {
 public:
  // Compiles `pattern`; raises a plain error naming the pattern and the position when it is
  // malformed.
  explicit Regex(std::string_view pattern, RegexOptions options = RegexOptions::None);
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;

  bool IsMatch(std::string_view text) const;
  // The first match at or after byte offset `start`.
  std::optional<RegexMatch> Match(std::string_view text, std::size_t start = 0) const;
  // Every match, left to right; an empty match advances by one character.
  std::vector<RegexMatch> Matches(std::string_view text) const;
  // `text` with every match replaced by what `replacement` makes of it.
  std::string Replace(std::string_view text, const std::function<std::string(const RegexMatch&)>& replacement) const;

 private:
  struct Compiled;
  std::unique_ptr<Compiled> Compiled_;
};

}  // namespace Vorlinde::Platform
