// The per-user folders that stand for fixed Windows locations.
#pragma once

#include <filesystem>

namespace Vorlinde::Platform {

// The user's local application-data folder: XDG_DATA_HOME when it holds an absolute path, else
// ".local/share" in HOME. Raises a plain error when neither names one. Nothing is created.
std::filesystem::path LocalApplicationDataFolder();

}  // namespace Vorlinde::Platform
