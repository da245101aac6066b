#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/DateFormat.hpp"
#include "platform/Error.hpp"
#include "platform/FileCopy.hpp"
#include "platform/FileSystem.hpp"
#include "platform/StopRequest.hpp"
#include "platform/SystemCall.hpp"
#include "platform/TemporaryFile.hpp"
#include "platform/Unicode.hpp"
#include "platform/Wildcard.hpp"

namespace Vorlinde::Platform {

namespace {

namespace fs = std::filesystem;

enum class EntryKind { Directory, Regular, Other };

struct ListedEntry {
  std::string Name;
  EntryKind Kind;
};

// A listing's folder, opened without following a link at its last component: a folder swapped
// for a link after its parent was listed is not listed through. The chosen folder itself may be
// a link (the user may keep a tree behind one).
class DirectoryHandle {
 public:
  DirectoryHandle(const fs::path& folder, bool followLink) {
    UniqueFd fd(SystemCall::Open(folder.c_str(), O_RDONLY | O_DIRECTORY | (followLink ? 0 : O_NOFOLLOW)));
    if (!fd.IsOpen()) ThrowSystemError(errno, "Could not list the folder", folder);
    Handle_ = fdopendir(fd.Get());
    if (Handle_ == nullptr) ThrowSystemError(errno, "Could not list the folder", folder);
    fd.Release();
  }
  ~DirectoryHandle() { closedir(Handle_); }
  DirectoryHandle(const DirectoryHandle&) = delete;
  DirectoryHandle& operator=(const DirectoryHandle&) = delete;
  DIR* get() const { return Handle_; }

 private:
  DIR* Handle_ = nullptr;
};

EntryKind KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::Directory;
  return S_ISREG(mode) ? EntryKind::Regular : EntryKind::Other;
}

EntryKind KindOfEntry(DIR* folder, const dirent& entry) {
  if (entry.d_type == DT_DIR) return EntryKind::Directory;
  if (entry.d_type == DT_REG) return EntryKind::Regular;
  if (entry.d_type != DT_UNKNOWN) return EntryKind::Other;
  struct stat info {};
  if (fstatat(dirfd(folder), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Other;
  return KindOf(info.st_mode);
}

// The names in an open folder but "." and "..", in directory order.
std::vector<std::string> NamesIn(int folder, const fs::path& path) {
  const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  DIR* handle = copy < 0 ? nullptr : fdopendir(copy);
  if (handle == nullptr) {
    const int error = errno;
    if (copy >= 0) close(copy);
    ThrowSystemError(error, "Could not list the folder", path);
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = readdir(handle)) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
    errno = 0;
  }
  const int error = errno;
  closedir(handle);
  if (error != 0) ThrowSystemError(error, "Could not list the folder", path);
  return names;
}

// The mount a folder belongs to: a bind mount of a folder of the same file system has the same
// device number, but not the same mount.
std::uint64_t MountOf(int fd, const fs::path& path) {
  struct statx info {};
  if (statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &info) != 0) ThrowSystemError(errno, "Could not read", path);
  if ((info.stx_mask & STATX_MNT_ID) != 0) return info.stx_mnt_id;
  return (static_cast<std::uint64_t>(info.stx_dev_major) << 32) | info.stx_dev_minor;
}

// Sorted: readdir order differs between runs, and which entry a task meets first depends on it.
// This program's own temporary files are never listed: no task packs, moves or deletes them.
// A folder on another mount than `mount` (a bind mount of a folder elsewhere, say) is listed as
// empty: what a task finds there lies outside the chosen folder. With no mount given yet, the
// folder's own becomes it.
std::vector<ListedEntry> ListSorted(const fs::path& folder, bool followLink, std::optional<std::uint64_t>& mount) {
  StopIfRequested();
  DirectoryHandle handle(folder, followLink);
  const std::uint64_t own = MountOf(dirfd(handle.get()), folder);
  if (!mount) mount = own;
  std::vector<ListedEntry> entries;
  if (own != *mount) return entries;
  errno = 0;
  while (const dirent* entry = readdir(handle.get())) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != ".." && !IsTemporaryName(name)) {
      entries.push_back({std::string(name), KindOfEntry(handle.get(), *entry)});
    }
    errno = 0;
  }
  if (errno != 0) ThrowSystemError(errno, "Could not list the folder", folder);
  // The order of NameLess, with each name's key made once rather than at every comparison.
  std::vector<std::pair<std::u16string, std::size_t>> keys;
  keys.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) keys.emplace_back(SimpleUpperUtf16(entries[i].Name), i);
  std::sort(keys.begin(), keys.end(), [&entries](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return entries[a.second].Name < entries[b.second].Name;
  });
  std::vector<ListedEntry> sorted;
  sorted.reserve(entries.size());
  for (const auto& key : keys) sorted.push_back(std::move(entries[key.second]));
  return sorted;
}

bool IsWanted(const ListedEntry& entry, Listed wanted, EntryKinds kinds) {
  if (entry.Kind == EntryKind::Directory) return wanted != Listed::Files;
  if (wanted == Listed::Directories) return false;
  return entry.Kind == EntryKind::Regular || kinds == EntryKinds::All;
}

std::vector<fs::path> List(const fs::path& folder, std::string_view pattern, SearchDepth depth, Listed wanted,
                           EntryKinds kinds = EntryKinds::RegularFiles) {
  std::vector<fs::path> found;
  ForEachListed(folder, pattern, depth, wanted, kinds,
                [&found](std::string_view path, bool) { found.emplace_back(path); });
  return found;
}

Timestamp ToTimestamp(const statx_timestamp& time) {
  return Timestamp{TickDuration{static_cast<std::int64_t>(time.tv_sec) * kTicksPerSecond + time.tv_nsec / 100}};
}

struct statx StatEntry(const fs::path& path) {
  struct statx info {};
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MTIME | STATX_CTIME | STATX_BTIME, &info) != 0) {
    ThrowSystemError(errno, "Could not read the times of", path);
  }
  return info;
}

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

UniqueFd OpenFolder(const fs::path& folder) {
  UniqueFd fd(SystemCall::Open(folder.c_str(), O_RDONLY | O_DIRECTORY));
  if (!fd.IsOpen()) ThrowSystemError(errno, "Could not open the folder", folder);
  return fd;
}

void FlushFolder(const fs::path& folder) {
  const UniqueFd fd = OpenFolder(folder);
  if (SystemCall::Fsync(fd.Get()) != 0) ThrowSystemError(errno, "Could not flush to disk", folder);
}

[[noreturn]] void ThrowTargetExists(const fs::path& to) {
  throw Error(ErrorKind::InputOutput, "The target '" + to.string() + "' already exists.");
}

// Across file systems: the copy is written whole under a temporary name in the target folder,
// with the source's permissions and last-write time, flushed and only then renamed to `to`, so
// that `to` never names a part of the file.
void CopyIntoPlace(const fs::path& from, const fs::path& to) {
  const UniqueFd source(SystemCall::Open(from.c_str(), O_RDONLY | O_NOFOLLOW));
  if (!source.IsOpen()) ThrowSystemError(errno, "Could not open", from);
  CopyOpenFile(source, from, to, false);
  FlushFolder(FolderOf(to));
}

std::function<void(const fs::path&)>& DeleteWalkHook() {
  static std::function<void(const fs::path&)> hook;
  return hook;
}

// Empties folders through descriptors: every entry is looked at and removed relative to the
// folder it was found in, so a folder swapped for a link meanwhile is removed as a link and
// never followed, and nothing on another mount is entered.
class DeleteWalk {
 public:
  DeleteWalk(std::uint64_t mount, const std::function<void(const fs::path&)>& leftBehind)
      : Mount_(mount), LeftBehind_(leftBehind) {}

  void Empty(int folder, const fs::path& path) {
    StopIfRequested();
    const std::vector<std::string> names = NamesIn(folder, path);
    if (DeleteWalkHook()) DeleteWalkHook()(path);
    for (const std::string& name : names) Remove(folder, path, name);
  }

 private:
  void Remove(int folder, const fs::path& path, const std::string& name) {
    struct stat info {};
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return;
      ThrowSystemError(errno, "Could not read", path / name);
    }
    if (!S_ISDIR(info.st_mode)) {
      RemoveName(folder, path / name, name, 0);
      return;
    }
    UniqueFd child(SystemCall::OpenAt(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    if (!child.IsOpen()) {
      // Swapped for a link or a file since it was looked at: removed as what it is now.
      if (errno == ELOOP || errno == ENOTDIR)
        RemoveName(folder, path / name, name, 0);
      else if (errno != ENOENT)
        ThrowSystemError(errno, "Could not open the folder", path / name);
      return;
    }
    if (MountOf(child.Get(), path / name) != Mount_) {
      if (LeftBehind_) LeftBehind_(path / name);
      return;
    }
    Empty(child.Get(), path / name);
    child.Reset();
    RemoveName(folder, path / name, name, AT_REMOVEDIR);
  }

  static void RemoveName(int folder, const fs::path& full, const std::string& name, int flags) {
    if (unlinkat(folder, name.c_str(), flags) == 0 || errno == ENOENT) return;
    ThrowSystemError(errno, flags == AT_REMOVEDIR ? "Could not remove the folder" : "Could not delete the file", full);
  }

  std::uint64_t Mount_;
  const std::function<void(const fs::path&)>& LeftBehind_;
};

}  // namespace

void ForEachListed(const fs::path& folder, std::string_view pattern, SearchDepth depth, Listed listed, EntryKinds kinds,
                   const std::function<void(std::string_view path, bool isDirectory)>& visit) {
  // The pattern is folded once for the whole listing, not once per name.
  const bool matchesAll = pattern == "*" || pattern == "*.*";
  const std::u32string foldedPattern = matchesAll ? std::u32string() : SimpleFold(pattern);
  std::deque<fs::path> pending{folder};
  bool isChosenFolder = true;
  std::optional<std::uint64_t> mount;
  std::string path;  // one buffer for every path handed out
  while (!pending.empty()) {
    const fs::path current = std::move(pending.front());
    pending.pop_front();
    // Joined as fs::path joins: a separator unless the folder's name ends with one.
    path = current.native();
    if (!path.empty() && path.back() != '/') path += '/';
    const std::size_t prefix = path.size();
    for (const ListedEntry& entry : ListSorted(current, isChosenFolder, mount)) {
      const bool isDirectory = entry.Kind == EntryKind::Directory;
      const bool wanted =
          IsWanted(entry, listed, kinds) && (matchesAll || MatchesFolded(foldedPattern, SimpleFold(entry.Name)));
      if (!wanted && !(isDirectory && depth == SearchDepth::AllLevels)) continue;
      path.resize(prefix);
      path += entry.Name;
      if (wanted) visit(path, isDirectory);
      if (isDirectory && depth == SearchDepth::AllLevels) pending.emplace_back(path);
    }
    isChosenFolder = false;
  }
}

std::vector<fs::path> GetDirectories(const fs::path& folder, std::string_view pattern, SearchDepth depth) {
  return List(folder, pattern, depth, Listed::Directories);
}

std::vector<fs::path> GetFiles(const fs::path& folder, std::string_view pattern, SearchDepth depth, EntryKinds kinds) {
  return List(folder, pattern, depth, Listed::Files, kinds);
}

std::vector<fs::path> GetEntries(const fs::path& folder, std::string_view pattern, SearchDepth depth,
                                 EntryKinds kinds) {
  return List(folder, pattern, depth, Listed::Both, kinds);
}

bool IsRealDirectory(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool EntryExists(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

FileTimes GetTimes(const fs::path& path) {
  const struct statx info = StatEntry(path);
  const Timestamp lastWrite = ToTimestamp(info.stx_mtime);
  Timestamp creation = std::min(lastWrite, ToTimestamp(info.stx_ctime));
  // The birth time was asked for, but a file system need not supply it; the returned mask tells
  // whether the field is filled.
  if ((info.stx_mask & STATX_BTIME) != 0) creation = ToTimestamp(info.stx_btime);
  return {creation, lastWrite};
}

Timestamp GetLastWriteTime(const fs::path& path) { return ToTimestamp(StatEntry(path).stx_mtime); }

namespace {

void SetLastWriteTimeAsGiven(const fs::path& path, Timestamp time) {
  const std::int64_t count = time.time_since_epoch().count();
  std::int64_t seconds = count / kTicksPerSecond;
  std::int64_t fraction = count % kTicksPerSecond;
  if (fraction < 0) {
    fraction += kTicksPerSecond;
    --seconds;
  }
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), static_cast<long>(fraction * 100)}};
  if (SystemCall::SetTimes(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    ThrowSystemError(errno, "Could not set the last-write time of", path);
  }
}

}  // namespace

void SetLastWriteTime(const fs::path& path, Timestamp time) {
  const Timestamp before = GetLastWriteTime(path);
  SetLastWriteTimeAsGiven(path, time);
  // A file system clamps a time outside its range without a word (ext4 keeps 1901 to 2446), so
  // the time is read back; a difference below two seconds is the granularity of some (FAT).
  const Timestamp stored = GetLastWriteTime(path);
  if (stored - time < std::chrono::seconds{2} && time - stored < std::chrono::seconds{2}) return;
  SetLastWriteTimeAsGiven(path, before);
  throw Error(ErrorKind::NotSupported, "The file system of '" + path.string() + "' cannot store the last-write time " +
                                           FormatDateTime(ToLocal(time), "yyyy-MM-dd HH:mm:ss") +
                                           "; the time stays as it was.");
}

// A folder reached through a link counts: the user may keep a tree behind one, and nothing is
// created through it but below it.
bool IsFolder(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void CreateDirectories(const fs::path& folder) {
  if (IsFolder(folder)) return;
  // Recursion ends at the nearest folder that exists: with only "a" present, "a/b/c" creates "a/b"
  // and then "a/b/c". The root is its own parent, hence the comparison.
  if (folder.has_parent_path() && folder.parent_path() != folder) CreateDirectories(folder.parent_path());
  // EEXIST is accepted when a folder is there by now, made by another process or, for "a/b/", by
  // the call for its parent "a/b".
  if (mkdir(folder.c_str(), 0777) != 0 && !(errno == EEXIST && IsFolder(folder))) {
    ThrowSystemError(errno, "Could not create the folder", folder);
  }
}

void DeleteFile(const fs::path& path) {
  if (unlink(path.c_str()) != 0) ThrowSystemError(errno, "Could not delete the file", path);
}

void DeleteEmptyDirectory(const fs::path& path) {
  if (rmdir(path.c_str()) != 0) ThrowSystemError(errno, "Could not remove the folder", path);
}

void DeleteRecursive(const fs::path& path, const std::function<void(const fs::path&)>& leftOnOtherMount) {
  if (!IsRealDirectory(path)) {
    DeleteFile(path);
    return;
  }
  const UniqueFd parent = OpenFolder(FolderOf(path));
  const fs::path name = path.filename();
  const UniqueFd root(SystemCall::OpenAt(parent.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
  if (!root.IsOpen()) ThrowSystemError(errno, "Could not open the folder", path);
  const std::uint64_t mount = MountOf(root.Get(), path);
  if (mount != MountOf(parent.Get(), FolderOf(path))) {
    if (leftOnOtherMount) leftOnOtherMount(path);
    throw Error(ErrorKind::NotSupported,
                "The folder '" + path.string() + "' is the root of another mount; nothing is deleted in it.");
  }
  DeleteWalk(mount, leftOnOtherMount).Empty(root.Get(), path);
  if (unlinkat(parent.Get(), name.c_str(), AT_REMOVEDIR) != 0)
    ThrowSystemError(errno, "Could not remove the folder", path);
}

bool IsEmptyDirectory(const fs::path& path) {
  const UniqueFd fd(SystemCall::Open(path.c_str(), O_RDONLY | O_DIRECTORY));
  if (!fd.IsOpen()) ThrowSystemError(errno, "Could not list the folder", path);
  return NamesIn(fd.Get(), path).empty();
}

FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

FileIdentity GetIdentity(const fs::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) ThrowSystemError(errno, "Could not read", path);
  return IdentityOf(info);
}

bool DeleteFileIfUnchanged(const fs::path& path, const FileIdentity& identity) {
  const UniqueFd folder = OpenFolder(FolderOf(path));
  const fs::path name = path.filename();
  struct stat info {};
  if (fstatat(folder.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return true;
    ThrowSystemError(errno, "Could not read", path);
  }
  if (!S_ISREG(info.st_mode) || IdentityOf(info) != identity) return false;
  if (unlinkat(folder.Get(), name.c_str(), 0) != 0) ThrowSystemError(errno, "Could not delete the file", path);
  return true;
}

std::uint32_t SetAttributesNormal(const fs::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) ThrowSystemError(errno, "Could not read the attributes of", path);
  const std::uint32_t bits = info.st_mode & 07777;
  if (S_ISLNK(info.st_mode)) return bits;
  if (chmod(path.c_str(), bits | S_IWUSR) != 0) ThrowSystemError(errno, "Could not set the attributes of", path);
  return bits;
}

void SetPermissions(const fs::path& path, std::uint32_t bits) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return;
  if (chmod(path.c_str(), bits & 07777) != 0) ThrowSystemError(errno, "Could not set the attributes of", path);
}

void Move(const fs::path& from, const fs::path& to) {
  StopIfRequested();
  if (SystemCall::Rename(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  const int error = errno;
  if (error == EEXIST) ThrowTargetExists(to);
  if (error == EINVAL || error == ENOSYS) {
    // A file system without the no-replace flag: a hard link fails on an existing name too.
    if (!IsRealDirectory(from) && link(from.c_str(), to.c_str()) == 0) {
      DeleteFile(from);
      return;
    }
    if (EntryExists(to)) ThrowTargetExists(to);
    if (IsRealDirectory(from) && SystemCall::Rename(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) return;
  }
  if (error == EXDEV && IsRegularFile(from)) {
    CopyIntoPlace(from, to);
    DeleteFile(from);
    return;
  }
  ThrowSystemError(error, "Could not move '" + from.string() + "' to", to);
}

bool IsDirectoryBehindLinks(const fs::path& path) { return IsFolder(path); }

bool IsRegularFileBehindLinks(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsSymbolicLink(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

void SetDeleteWalkHookForTesting(std::function<void(const fs::path&)> hook) { DeleteWalkHook() = std::move(hook); }

}  // namespace Vorlinde::Platform
