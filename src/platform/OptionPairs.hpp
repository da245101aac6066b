// Options of the tasks that take the whole argument list: from the second entry on, an entry
// of exactly two characters names the option of its second character, and the entry after it
// is the value. A pair is consumed whole; for the same letter the last pair wins.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Vorlinde::Platform {

std::map<char, std::string> ReadOptionPairs(const std::vector<std::string>& args);

}  // namespace Vorlinde::Platform
