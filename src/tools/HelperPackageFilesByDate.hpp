// File dates of mirrored registry packages from their package document (menu key J).
#pragma once

#include <filesystem>

#include "platform/FileSystem.hpp"
#include "platform/Logger.hpp"

namespace Vorlinde::Helpers::HelperPackageFilesByDate {

// Creates `source` when it is missing. Then, for each "package.json" at `depth` below it that
// has a "time" map, gives each "*.tgz" package file beside it the publication time of its
// version, and the document the latest time found for the last package file listed. Logs
// nothing. Raises a plain error naming the document when it is not a valid package document,
// and the first failure to read a file or set a time; the files handled before keep their times.
void SetDateFromJsonEntry(Platform::Logger& logger, const std::filesystem::path& source, Platform::SearchDepth depth);

}  // namespace Vorlinde::Helpers::HelperPackageFilesByDate
