// Measurement files sorted by instrument into week, day and instrument folders (menu key H).
#pragma once

#include <filesystem>

#include "platform/FileSystem.hpp"
#include "platform/Logger.hpp"

namespace Vorlinde::Helpers::HelperHardcodedFileSearchAndSort {

// Moves each file of `sourceDirectory` (to `depth`) whose name, or else whose content, names a
// known instrument into <its folder>/<week key>/<yyyy-MM-dd>/<instrument>, by its last-write
// time. The first instrument in table order whose folder has no file of that name wins; the
// folders of instruments tried before it stay created. A file that names none stays, and a
// move that fails is reported and passed over. Raises when a file cannot be read or a folder
// cannot be made.
void HardcodedFileSearchAndSort(Platform::Logger& logger, const std::filesystem::path& sourceDirectory,
                                Platform::SearchDepth depth);

}  // namespace Vorlinde::Helpers::HelperHardcodedFileSearchAndSort
