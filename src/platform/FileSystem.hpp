// Folder listings, file times, deletes and moves as every task sees them. Listings are
// sorted (readdir order differs between runs and machines); symbolic links are never followed
// into or through; a move never replaces an existing file.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/LocalTime.hpp"

namespace Vorlinde::Platform {

enum class SearchDepth { TopOnly, AllLevels };

// True when `name` matches `pattern` without regard to case: "*" stands for any run of
// characters, "?" for exactly one; "*.*" matches every name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Orders names as the listings do: by the name upper-cased code point by code point (simple
// mapping), compared as UTF-16 units, ties by the original bytes.
bool NameLess(std::string_view left, std::string_view right);

// The folders below `folder` whose names match `pattern`: its own sub-folders, or with
// AllLevels every folder below it, breadth first, each folder's entries in name order.
// A symbolic link is never a folder here. Raises when a folder cannot be listed.
std::vector<std::filesystem::path> GetDirectories(const std::filesystem::path& folder,
                                                  std::string_view pattern = "*",
                                                  SearchDepth depth = SearchDepth::TopOnly);
// The same for everything that is not a folder (regular files, symbolic links, others).
std::vector<std::filesystem::path> GetFiles(const std::filesystem::path& folder,
                                            std::string_view pattern = "*",
                                            SearchDepth depth = SearchDepth::TopOnly);
// Folders and files together, each listed folder's entries in one name order.
std::vector<std::filesystem::path> GetEntries(const std::filesystem::path& folder,
                                              std::string_view pattern = "*",
                                              SearchDepth depth = SearchDepth::TopOnly);

// True for a folder that is not reached through a symbolic link at its last component.
bool IsRealDirectory(const std::filesystem::path& path);
// True for a regular file (not a symbolic link to one).
bool IsRegularFile(const std::filesystem::path& path);
// True when anything, a dangling symbolic link included, has this name.
bool EntryExists(const std::filesystem::path& path);

struct FileTimes {
  Timestamp Creation;
  Timestamp LastWrite;
};
// The entry's own times (a symbolic link's, not its target's). Creation is the birth time
// where the file system keeps it, else the earlier of the last-write and change times.
FileTimes GetTimes(const std::filesystem::path& path);
Timestamp GetLastWriteTime(const std::filesystem::path& path);
// Sets the last-write time, access time untouched. There is no way to set a creation time
// here, so operations that set both set this one only.
void SetLastWriteTime(const std::filesystem::path& path, Timestamp time);

// Creates `folder` and any missing folders above it; nothing happens when it exists. Raises when
// it cannot, or when something that is not a folder has one of those names.
void CreateDirectories(const std::filesystem::path& folder);

// Removes one file or symbolic link. Raises when it cannot.
void DeleteFile(const std::filesystem::path& path);
// Removes an empty folder. Raises when it is not empty or cannot be removed.
void DeleteEmptyDirectory(const std::filesystem::path& path);
// Removes a folder with everything below it; symbolic links inside are removed, not followed.
void DeleteRecursive(const std::filesystem::path& path);
// Gives the owner write access back (the "normal attributes" of a read-only entry).
void SetAttributesNormal(const std::filesystem::path& path);

// Moves a file or folder to `to`, which must not exist: raises an input-output error naming
// `to` when it does. Across file systems a file is copied (its last-write time kept) and then
// removed.
void Move(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace Vorlinde::Platform
