// Alias entries of "tnsNames.ora" files replaced from a reference file (menu key O).
#pragma once

#include <string>
#include <vector>

#include "platform/Logger.hpp"

namespace Vorlinde::Helpers::HelperFindReplace {

// Reads the alias lines of the reference file named by the option "-t" of `args` and puts each
// of them in place of the alias lines of every "tnsNames.ora" (any case) at any level below
// `args[0]` whose alias part contains that alias; the last matching alias wins. Only alias
// lines take part on either side: a line whose part before its first "=" is one alias name or a
// comma-separated list of them, followed by at least one more "=". A file is rewritten only
// when a line changed; a file that is not valid text is reported and left as it is. Logs and
// ends when the reference file is missing or has no alias line, or when there is no alias file.
// Raises when a file cannot be read or written.
void UpdateTnsNames(Platform::Logger& logger, const std::vector<std::string>& args);

}  // namespace Vorlinde::Helpers::HelperFindReplace
