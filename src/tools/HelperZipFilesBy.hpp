// Zip archives of a folder's files: weekly archives of dated files (menu key Z), one archive per
// folder that holds files (menu key Y), and file dates taken from the manifest entry of package
// archives (menu key S). A packed file is deleted only once the archive holding it is closed,
// on disk and read back; symbolic links and other files that are not regular files are never
// packed, followed or deleted.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/FileSystem.hpp"
#include "platform/Logger.hpp"

namespace Vorlinde::Helpers::HelperZipFilesBy {

// Packs the dated files of each sub-folder of `source` (or of `source` itself when it has none)
// into one new archive per week of their last-write time, leaving the current week alone, in a
// sibling folder "ZipPath" when there is one; then dates the week archives and removes the
// sub-folders that became empty. `depth` applies to the files of each folder; a non-empty
// `dayFormat` splits the weeks into days. Returns true when at least one archive got its week's
// date. Raises on the first failure that is not one of the tolerated ones (dates, clean-up);
// files not yet packed stay where they were, and every deleted file is in a closed archive.
bool ZipFilesByDate(Platform::Logger& logger, const std::filesystem::path& source, Platform::SearchDepth depth,
                    std::string_view dayFormat);

// Packs each shallowest folder below `source` (down to the fifth level) that holds a file other
// than a ".zip" archive with `ZipDirectory`. Raises a not-supported error "Files are too deep!"
// for a fifth-level folder without files, and the first error of a folder that could not be
// packed; the folders packed before stay packed.
void ZipFilesByDirectoryWithFile(Platform::Logger& logger, const std::filesystem::path& source);

// Packs `directory` with all its folders and files into the archive beside it named like it with
// ".zip" appended (extending that archive when it exists), then deletes the packed files and the
// folders left empty. What is not in the archive stays, and is reported. Raises when the archive
// cannot be written, even on a second try with a new archive (never made over an existing one);
// the folder is then unchanged.
void ZipDirectory(Platform::Logger& logger, const std::filesystem::path& directory);

// Creates `source` when it is missing, then gives the "*.nupkg" and "*.vsix" archives at `depth`
// below it, and the manifest and named files beside each, the time of the archive's manifest
// entry. An archive that cannot be read or dated is logged as invalid and moved aside under a free
// ".err" name. Returns true when any last-write time was set.
bool SetDateFromZipEntry(Platform::Logger& logger, const std::filesystem::path& source, Platform::SearchDepth depth);

// The same for the archives `zipFiles`: the key entry is the first whose last name segment ends
// with `keyFileExtension`; the files beside the archive that match "*" + `keyFileExtension`, and
// those named `keyFileExtensionB` and `keyFileExtensionC` when these are not empty, get its time.
bool SetDateFromZipEntry(Platform::Logger& logger, const std::vector<std::filesystem::path>& zipFiles,
                         std::string_view keyFileExtension, std::string_view keyFileExtensionB,
                         std::string_view keyFileExtensionC);

}  // namespace Vorlinde::Helpers::HelperZipFilesBy
