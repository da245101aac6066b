// Tidying a folder tree: old log files, empty folders (menu keys F and Delete, and the clean-up
// other tasks run after moving files out), and the marked recursive delete (menu key E).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/LocalTime.hpp"
#include "platform/Logger.hpp"

namespace Vorlinde::Helpers::HelperDeleteEmptyDirectories {

// For each immediate sub-folder of `root` and then `root` itself, logs its name and sweeps it
// in up to 49 passes, until a pass removes no folder. With both a cut-off and a non-empty list
// of file-name wildcards, a sweep first deletes each matching file last written at or before the
// cut-off (leaving one whose delete fails with an input-output error). Every folder that is or
// becomes empty is removed, `root` included. Raises on the first other failure; what was
// removed stays removed.
void DeleteOldLogFilesAndDeleteEmptyDirectories(Platform::Logger& logger, std::optional<Platform::Timestamp> cutOff,
                                                const std::optional<std::vector<std::string>>& patterns,
                                                const std::filesystem::path& root);

// The key-F form: log files ("*.log" and "*.log.*", without regard to case) last written 84
// hours or more ago, then empty folders.
void DeleteOldLogFilesAndDeleteEmptyDirectories(Platform::Logger& logger, const std::filesystem::path& root);

// Deletes `root`, whose name must start with "_ EverythingDeleteRecursive ", deepest levels
// first. Once one delete fails no folder above the fifth level is deleted any more, and the run
// ends with "Error(s) occurred" instead of "Finished". Logs a refusal and deletes nothing for a
// root of another name; raises for a root that is a symbolic link, and when a folder cannot be
// listed.
void EverythingDeleteRecursive(Platform::Logger& logger, const std::filesystem::path& root);

}  // namespace Vorlinde::Helpers::HelperDeleteEmptyDirectories
