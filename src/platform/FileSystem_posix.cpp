#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>

#include "platform/DateFormat.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Platform {

namespace {

namespace fs = std::filesystem;

struct ListedEntry {
  std::string Name;
  bool IsDirectory;
};

class DirectoryHandle {
 public:
  explicit DirectoryHandle(const fs::path& folder) : Handle_(opendir(folder.c_str())) {
    if (Handle_ == nullptr) ThrowSystemError(errno, "Could not list the folder", folder);
  }
  ~DirectoryHandle() { closedir(Handle_); }
  DirectoryHandle(const DirectoryHandle&) = delete;
  DirectoryHandle& operator=(const DirectoryHandle&) = delete;
  DIR* get() const { return Handle_; }

 private:
  DIR* Handle_;
};

bool IsDirectoryEntry(const fs::path& folder, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_UNKNOWN) return false;
  struct stat info {};
  const fs::path full = folder / entry.d_name;
  return lstat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Sorted: readdir order differs between runs, and which entry a task meets first depends on it.
std::vector<ListedEntry> ListSorted(const fs::path& folder) {
  DirectoryHandle handle(folder);
  std::vector<ListedEntry> entries;
  errno = 0;
  while (const dirent* entry = readdir(handle.get())) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") entries.push_back({std::string(name), IsDirectoryEntry(folder, *entry)});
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

bool MatchFrom(const std::u32string& pattern, const std::u32string& name) {
  std::size_t p = 0, n = 0, starP = std::u32string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u32string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

enum class Wanted { Directories, Files, Both };

std::vector<fs::path> List(const fs::path& folder, std::string_view pattern, SearchDepth depth,
                           Wanted wanted) {
  // The pattern is folded once for the whole listing, not once per name.
  const bool matchesAll = pattern == "*" || pattern == "*.*";
  const std::u32string foldedPattern = matchesAll ? std::u32string() : SimpleFold(pattern);
  std::vector<fs::path> found;
  std::deque<fs::path> pending{folder};
  while (!pending.empty()) {
    const fs::path current = std::move(pending.front());
    pending.pop_front();
    for (const ListedEntry& entry : ListSorted(current)) {
      const bool kindWanted = wanted == Wanted::Both || (wanted == Wanted::Directories) == entry.IsDirectory;
      const bool nameWanted = matchesAll || MatchFrom(foldedPattern, SimpleFold(entry.Name));
      if (kindWanted && nameWanted) found.push_back(current / entry.Name);
      if (entry.IsDirectory && depth == SearchDepth::AllLevels) pending.push_back(current / entry.Name);
    }
  }
  return found;
}

Timestamp ToTimestamp(const statx_timestamp& time) {
  return Timestamp{TickDuration{static_cast<std::int64_t>(time.tv_sec) * 10'000'000 + time.tv_nsec / 100}};
}

struct statx StatEntry(const fs::path& path) {
  struct statx info {};
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MTIME | STATX_CTIME | STATX_BTIME, &info) != 0) {
    ThrowSystemError(errno, "Could not read the times of", path);
  }
  return info;
}

void CopyFileExclusive(const fs::path& from, const fs::path& to) {
  const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (source < 0) ThrowSystemError(errno, "Could not open", from);
  struct stat info {};
  fstat(source, &info);
  const int target = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
  if (target < 0) {
    const int error = errno;
    close(source);
    ThrowSystemError(error, "Could not create", to);
  }
  char buffer[1 << 16];
  ssize_t got;
  int failure = 0;
  while ((got = read(source, buffer, sizeof buffer)) > 0) {
    for (ssize_t written = 0; written < got && failure == 0;) {
      const ssize_t put = write(target, buffer + written, static_cast<std::size_t>(got - written));
      if (put < 0) failure = errno; else written += put;
    }
    if (failure != 0) break;
  }
  if (got < 0) failure = errno;
  if (failure == 0 && fsync(target) != 0) failure = errno;
  close(source);
  if (close(target) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    unlink(to.c_str());
    ThrowSystemError(failure, "Could not copy to", to);
  }
  const timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
  utimensat(AT_FDCWD, to.c_str(), times, 0);
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*" || pattern == "*.*") return true;
  return MatchFrom(SimpleFold(pattern), SimpleFold(name));
}

bool NameLess(std::string_view left, std::string_view right) {
  const std::u16string a = SimpleUpperUtf16(left);
  const std::u16string b = SimpleUpperUtf16(right);
  if (a != b) return a < b;
  return left < right;
}

std::vector<fs::path> GetDirectories(const fs::path& folder, std::string_view pattern, SearchDepth depth) {
  return List(folder, pattern, depth, Wanted::Directories);
}

std::vector<fs::path> GetFiles(const fs::path& folder, std::string_view pattern, SearchDepth depth) {
  return List(folder, pattern, depth, Wanted::Files);
}

std::vector<fs::path> GetEntries(const fs::path& folder, std::string_view pattern, SearchDepth depth) {
  return List(folder, pattern, depth, Wanted::Both);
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
  if ((info.stx_mask & STATX_BTIME) != 0) creation = ToTimestamp(info.stx_btime);
  return {creation, lastWrite};
}

Timestamp GetLastWriteTime(const fs::path& path) { return ToTimestamp(StatEntry(path).stx_mtime); }

namespace {

void SetLastWriteTimeAsGiven(const fs::path& path, Timestamp time) {
  const std::int64_t count = time.time_since_epoch().count();
  std::int64_t seconds = count / 10'000'000;
  std::int64_t fraction = count % 10'000'000;
  if (fraction < 0) {
    fraction += 10'000'000;
    --seconds;
  }
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), static_cast<long>(fraction * 100)}};
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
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
  if (folder.has_parent_path() && folder.parent_path() != folder) CreateDirectories(folder.parent_path());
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

void DeleteRecursive(const fs::path& path) {
  if (!IsRealDirectory(path)) {
    DeleteFile(path);
    return;
  }
  for (const ListedEntry& entry : ListSorted(path)) {
    const fs::path child = path / entry.Name;
    if (entry.IsDirectory) DeleteRecursive(child); else DeleteFile(child);
  }
  DeleteEmptyDirectory(path);
}

void SetAttributesNormal(const fs::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) ThrowSystemError(errno, "Could not read the attributes of", path);
  if (S_ISLNK(info.st_mode)) return;
  if (chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR) != 0) {
    ThrowSystemError(errno, "Could not set the attributes of", path);
  }
}

void Move(const fs::path& from, const fs::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  const int error = errno;
  if (error == EEXIST) throw Error(ErrorKind::InputOutput, "The target '" + to.string() + "' already exists.");
  if (error == EINVAL || error == ENOSYS) {
    // A file system without the no-replace flag: a hard link fails on an existing name too.
    if (!IsRealDirectory(from) && link(from.c_str(), to.c_str()) == 0) {
      DeleteFile(from);
      return;
    }
    if (EntryExists(to)) throw Error(ErrorKind::InputOutput, "The target '" + to.string() + "' already exists.");
    if (IsRealDirectory(from) && rename(from.c_str(), to.c_str()) == 0) return;
  }
  if (error == EXDEV && IsRegularFile(from)) {
    CopyFileExclusive(from, to);
    DeleteFile(from);
    return;
  }
  ThrowSystemError(error, "Could not move '" + from.string() + "' to", to);
}

}  // namespace Vorlinde::Platform
