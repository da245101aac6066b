// Listings of a folder to a text file or the clipboard (menu keys A to D), and lower-case file
// names (menu key I).
#pragma once

#include <filesystem>

#include "platform/Console.hpp"
#include "platform/Logger.hpp"

namespace Vorlinde::Helpers::HelperSaveOrCopyContents {

// Asks on the console whether to list directories, files or both (D, F or B), then lists
// `folder` (top level for A and C, all levels for B and D) and writes the listing as
// "Directories.txt", "Files.txt" or "Both.txt" into the parent of `folder` (A, B), replacing an
// earlier one, or puts it on the clipboard (C, D). Raises a not-supported error for a folder
// without a parent or another key, before asking; raises when the console input ends, the
// file cannot be written or the clipboard cannot be reached. Gives up without a listing after
// 32767 prompts that got no usable answer.
void SaveOrCopyContents(Platform::Logger& logger, const std::filesystem::path& folder, Platform::ConsoleKey key);

// Gives each file at the top level of `folder` its name lower-cased under the current culture,
// and logs how many were renamed. A file whose lower-case name is already taken keeps its name
// and is reported. Raises when a rename fails; renames already made stay.
void IgnoreCaseAndRenameFilesToLowercase(Platform::Logger& logger, const std::filesystem::path& folder);

}  // namespace Vorlinde::Helpers::HelperSaveOrCopyContents
