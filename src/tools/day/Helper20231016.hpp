// Old run folders moved into the week-and-day folders of an archive beside the chosen folder.
#pragma once

#include <filesystem>

#include "platform/Logger.hpp"

namespace Vorlinde::Day::Helper20231016 {

// For each sub-folder d of `folder` and each sub-folder s of d created 84 hours ago or earlier,
// moves s into "Archive/<d's name>/<week key of its creation>/<yyyy-MM-dd of its creation>"
// beside `folder` when that day folder already exists; creates no folder. Raises a plain error
// when `folder` has no parent, a not-supported error when "Archive" is missing there, and an
// input-output error when the day folder already holds an entry of s's name; folders moved
// before stay moved.
void MoveDirectory(Platform::Logger& logger, const std::filesystem::path& folder);

}  // namespace Vorlinde::Day::Helper20231016
