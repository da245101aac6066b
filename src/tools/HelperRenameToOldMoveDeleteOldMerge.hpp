// Moving the files of a folder into the sibling whose name is one character shorter (menu key R).
#pragma once

#include <filesystem>

#include "platform/Logger.hpp"

namespace Vorlinde::Helpers::HelperRenameToOldMoveDeleteOldMerge {

// Moves each file at the top level of `folder` into the sibling folder named like `folder`
// without its last character ("Reports_" feeds "Reports"). A file already there is first
// renamed with ".old" appended and deleted only once its replacement is in place and every
// move is done; a delete that fails is tried again every 500 ms, 32767 times at most, and then
// left. Logs and does nothing when that sibling does not exist. Raises when a move fails, a
// ".old" name included that is already taken; what was moved stays moved and no file that was
// replaced has been deleted yet.
void RenameToOldMoveDeleteOld(Platform::Logger& logger, const std::filesystem::path& folder);

}  // namespace Vorlinde::Helpers::HelperRenameToOldMoveDeleteOldMerge
