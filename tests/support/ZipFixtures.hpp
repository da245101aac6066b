// Looking into the archives and file dates a run left behind.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Vorlinde::Testing {

// The entry names of `archive` in their stored order, as `unzip` lists them.
std::vector<std::string> ZipEntryNames(const std::filesystem::path& archive);
// True when `unzip -t` finds every entry of `archive` intact.
bool ZipIsIntact(const std::filesystem::path& archive);
// The content of one entry, as `unzip -p` extracts it.
std::string ZipEntryContent(const std::filesystem::path& archive, const std::string& entry);
// The last-write time as "yyyy-mm-dd hh:mm:ss" in universal time (the zone the program runs in).
std::string LastWrite(const std::filesystem::path& path);

}  // namespace Vorlinde::Testing
