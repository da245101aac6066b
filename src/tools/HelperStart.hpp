// The runner of an outside program that judges the run by words in what the program printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Process.hpp"

namespace Vorlinde::Helpers::HelperStart {

// Starts the program of `startInfo` (an argument vector, never a shell) and waits at most 20
// seconds for it, reading its output and its error stream meanwhile; the program is never
// stopped. Unless `startInfo` discards or inherits the streams, each text that is not empty
// must hold one of `successTexts` and none of `failureTexts` (ordinal containment); both texts
// empty count as success. Returns that verdict. On failure writes `outputFile` as the output,
// two lines holding a line break and the error, each line ended by CR LF; on success leaves
// any earlier `outputFile` as it was. Raises when the program cannot be started or the file
// cannot be written.
bool Start(const std::vector<std::string>& failureTexts, const std::vector<std::string>& successTexts,
           const Platform::ProcessStartInfo& startInfo, const std::filesystem::path& outputFile);

}  // namespace Vorlinde::Helpers::HelperStart
