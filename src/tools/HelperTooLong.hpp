// Folders named by a tick count (menu key T).
#pragma once

#include <filesystem>

#include "platform/Logger.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde::Helpers::HelperTooLong {

// Gives each top-level sub-folder of `folder` named by a tick count the last-write time of its
// name (up to the first sub-folder that is not so named), moves the files of inner folders that
// sit in the class folder of another year into the person folder's folder of the tick folder's
// year, and then removes the folders that have become empty, `folder` included. Raises for a name that is a number but
// no tick count this system can give a folder a time of, and when setting a time or a move fails; the clean-up then
// does not run.
void UpdateDateVerifyAndGetTicksDirectories(Platform::Logger& logger, const Models::AppSettings& appSettings,
                                            const std::filesystem::path& folder);

}  // namespace Vorlinde::Helpers::HelperTooLong
