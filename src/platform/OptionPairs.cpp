/*
 * Collects two-character options into a map, moving on one entry past anything else; a last entry
 * without a follower is ignored.
 */
#include "platform/OptionPairs.hpp"

namespace Vorlinde::Platform {

std::map<char, std::string> ReadOptionPairs(const std::vector<std::string>& args) {
  std::map<char, std::string> options;
  for (std::size_t i = 1; i + 1 < args.size();) {
    if (args[i].size() == 2) {
      options[args[i][1]] = args[i + 1];
      i += 2;
    } else {
      ++i;
    }
  }
  return options;
}

}  // namespace Vorlinde::Platform
