// Folder listings, file times, deletes and moves as every task sees them, and so what a task may
// touch: listings are sorted (readdir order differs between runs and machines) and hold regular
// files and real folders unless a task asks for every entry; symbolic links are never followed
// into or through; a listing does not enter a folder on another mount than the folder it starts
// from; this program's temporary files are never listed; a move never replaces an existing file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/LocalTime.hpp"

struct stat;

namespace Vorlinde::Platform {

enum class SearchDepth { TopOnly, AllLevels };
// What a listing of files holds besides folders: regular files only, or every entry that is not
// a folder (symbolic links, pipes, devices), for a task that only lists names.
enum class EntryKinds { RegularFiles, All };

// True when `name` matches `pattern` without regard to case: "*" stands for any run of
// characters, "?" for exactly one; "*.*" matches every name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Orders names as the listings do: by the name upper-cased code point by code point (simple
// mapping), compared as UTF-16 units, ties by the original bytes.
bool NameLess(std::string_view left, std::string_view right);

// The folders below `folder` whose names match `pattern`: its own sub-folders, or with
// AllLevels every folder below it, breadth first, each folder's entries in name order.
// A symbolic link is never a folder here. Raises when a folder cannot be listed.
std::vector<std::filesystem::path> GetDirectories(const std::filesystem::path& folder, std::string_view pattern = "*",
                                                  SearchDepth depth = SearchDepth::TopOnly);
// The same for the regular files (with All, for everything that is not a folder).
std::vector<std::filesystem::path> GetFiles(const std::filesystem::path& folder, std::string_view pattern = "*",
                                            SearchDepth depth = SearchDepth::TopOnly,
                                            EntryKinds kinds = EntryKinds::RegularFiles);
// Folders and files together, each listed folder's entries in one name order.
std::vector<std::filesystem::path> GetEntries(const std::filesystem::path& folder, std::string_view pattern = "*",
                                              SearchDepth depth = SearchDepth::TopOnly,
                                              EntryKinds kinds = EntryKinds::RegularFiles);
// What a listing holds: the folders, the files (as `EntryKinds` says) or both.
enum class Listed { Directories, Files, Both };
// Hands `visit` each path that GetDirectories, GetFiles or GetEntries (by `listed`) would list,
// in the same order, as the listing goes, with whether it is a folder; the path is valid during
// the call only. Besides the folders still to be entered, one folder's entries are held at a
// time. Raises as those do, and passes on what `visit` raises.
void ForEachListed(const std::filesystem::path& folder, std::string_view pattern, SearchDepth depth, Listed listed,
                   EntryKinds kinds, const std::function<void(std::string_view path, bool isDirectory)>& visit);
// True when the folder holds no entry at all (temporary files and links included). Raises when
// it cannot be listed.
bool IsEmptyDirectory(const std::filesystem::path& folder);

// True for a folder that is not reached through a symbolic link at its last component.
bool IsRealDirectory(const std::filesystem::path& path);
// True for a folder, also when reached through a link: for the folder the user chose.
bool IsDirectoryBehindLinks(const std::filesystem::path& path);
// True for a regular file (not a symbolic link to one).
bool IsRegularFile(const std::filesystem::path& path);
// True when anything, a dangling symbolic link included, has this name.
bool EntryExists(const std::filesystem::path& path);
// True for a regular file or a link that ends at one: for files a task only reads.
bool IsRegularFileBehindLinks(const std::filesystem::path& path);
// True for a symbolic link, whatever it points to.
bool IsSymbolicLink(const std::filesystem::path& path);

// What identifies a file as it was read: a file whose identity changed since has other content.
struct FileIdentity {
  std::uint64_t Device;
  std::uint64_t Inode;
  std::uint64_t Size;
  std::int64_t LastWriteNanoseconds;
  bool operator==(const FileIdentity&) const = default;
};
// The identity of the entry itself (a link's, not its target's). Raises naming the path.
FileIdentity GetIdentity(const std::filesystem::path& path);
// The identity of a file from what stat, lstat or fstat read.
FileIdentity IdentityOf(const struct ::stat& info);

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
// Sets the last-write time to `time` unless it already shows the same ticks; returns whether it
// was set.
bool SetLastWriteTimeWhenItDiffers(const std::filesystem::path& path, Timestamp time);

// Creates `folder` and any missing folders above it; nothing happens when it exists. Raises when
// it cannot, or when something that is not a folder has one of those names.
void CreateDirectories(const std::filesystem::path& folder);

// Removes one file or symbolic link. Raises when it cannot.
void DeleteFile(const std::filesystem::path& path);
// Removes the regular file `path` only when it is still the file of `identity` (same file, size
// and last-write time); returns false, leaving it, when it is not. True when it is gone already.
// Raises when the delete fails.
bool DeleteFileIfUnchanged(const std::filesystem::path& path, const FileIdentity& identity);
// Removes an empty folder. Raises when it is not empty or cannot be removed.
void DeleteEmptyDirectory(const std::filesystem::path& path);
// Removes a folder with everything below it; symbolic links inside are removed, not followed,
// also when a folder is swapped for one during the delete. A folder inside that is the root of
// another mount is left as it is and passed to `leftOnOtherMount` (the folders above it then
// cannot be removed: that raises); so is `path` itself when it is one, and then it raises a
// not-supported error. Raises when an entry cannot be removed.
void DeleteRecursive(const std::filesystem::path& path,
                     const std::function<void(const std::filesystem::path&)>& leftOnOtherMount = {});
// Gives the owner write access back (the "normal attributes" of a read-only entry); returns the
// permission bits it had, for `SetPermissions` to put back.
std::uint32_t SetAttributesNormal(const std::filesystem::path& path);
void SetPermissions(const std::filesystem::path& path, std::uint32_t bits);

// Moves a file or folder to `to`, which must not exist: raises an input-output error naming
// `to` when it does. Across file systems a file is copied whole under a temporary name beside
// `to` (its permissions and last-write time kept), flushed, renamed to `to`, and only then
// removed; a failure leaves `from` as it was and nothing at `to`.
void Move(const std::filesystem::path& from, const std::filesystem::path& to);

// Test seam of the recursive delete: called with each folder after its entries were listed and
// before any of them is removed. Not for use outside tests.
void SetDeleteWalkHookForTesting(std::function<void(const std::filesystem::path&)> hook);

}  // namespace Vorlinde::Platform
