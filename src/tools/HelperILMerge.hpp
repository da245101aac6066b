// The assembly-merge run over a folder that holds a library named after itself.
#pragma once

#include <filesystem>

namespace Vorlinde::Helpers::HelperILMerge {

// Brings a copy of the merge tool from the per-user tool folder into `folder` (when the copy is
// missing or its last-write time differs from the tool's) and runs it there over the folder's
// libraries, the one named after the folder excepted, into "<name>.all.dll". Returns the
// runner's verdict; a failed run leaves the program's output in "<name>.err" in `folder`.
// Raises when the tool is missing, cannot be copied or cannot be started.
bool ILMerge(const std::filesystem::path& folder);

}  // namespace Vorlinde::Helpers::HelperILMerge
