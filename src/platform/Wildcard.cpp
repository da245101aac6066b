/*
 * Folds pattern and name, then walks both in step, going back to the latest "*" when the
 * characters stop agreeing.
 */
#include "platform/Wildcard.hpp"

#include "platform/FileSystem.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Platform {

bool MatchesFolded(const std::u32string& pattern, const std::u32string& name) {
  std::size_t p = 0, n = 0, starP = std::u32string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u32string::npos) {
      // The star takes one more character: "a*bc" on "abbc" first fails at "c" against "b", then
      // the star takes that first "b" and "bc" fits the rest.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // "*.*" also fits names without a dot.
  if (pattern == "*" || pattern == "*.*") return true;
  return MatchesFolded(SimpleFold(pattern), SimpleFold(name));
}

}  // namespace Vorlinde::Platform
