// The folders that stand for the fixed places of the workstation the tasks were written for.
// Each is absolute; none is looked up on PATH or taken relative to the current folder.
#pragma once

#include <filesystem>

namespace Vorlinde::Platform {

// The folder of the running program's own executable file.
std::filesystem::path ProgramDirectory();

// The user's local application-data folder: $XDG_DATA_HOME, else $HOME/.local/share. Raises a
// not-supported error when neither gives an absolute folder.
std::filesystem::path LocalApplicationDataDirectory();

// The folder that stands for the fixed installation folder of 32-bit programs: "/opt".
std::filesystem::path ProgramFilesX86Directory();

}  // namespace Vorlinde::Platform
