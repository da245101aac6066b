/*
 * Creates temporary files beside their targets, moves them into place and clears up those left
 * over. Each `TemporaryFile` enters its path in a process-wide set, guarded by a mutex, and takes
 * it out when it is kept or destroyed. The forced end of the process deletes what the set still
 * lists, while the search for stale files uses the same set to spare files in use.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/TemporaryFile.hpp"

namespace Vorlinde::Platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMarker = ".vorlinde-tmp-";

struct LiveFiles {
  std::mutex Mutex;
  std::set<std::string> Paths;
};

LiveFiles& Live() {
  static LiveFiles* live = new LiveFiles;  // never destroyed: the forced end may still use it
  return *live;
}

}  // namespace

bool IsTemporaryName(std::string_view name) { return name.find(kMarker) != std::string_view::npos; }

TemporaryFile::TemporaryFile(const fs::path& final) {
  // mkostemp overwrites the six X in `name` with the characters it chose, so afterwards `name` is
  // the path of the real file.
  std::string name = final.string() + std::string(kMarker) + "XXXXXX";
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) ThrowSystemError(errno, "Could not create a temporary file beside", final);
  Fd_ = UniqueFd(fd);
  Path_ = name;
  std::lock_guard lock(Live().Mutex);
  Live().Paths.insert(name);
}

TemporaryFile::~TemporaryFile() {
  Fd_.Reset();
  // The file is deleted before its path leaves the set, so a forced end in between still knows of
  // it.
  if (!Kept_) unlink(Path_.c_str());
  std::lock_guard lock(Live().Mutex);
  Live().Paths.erase(Path_.native());
}

void TemporaryFile::Keep() {
  Kept_ = true;
  std::lock_guard lock(Live().Mutex);
  Live().Paths.erase(Path_.native());
}

void TemporaryFile::MoveInto(const fs::path& target) {
  // mkostemp creates the file for its owner alone, so the rights are widened here, through the
  // descriptor and before the flush. The close also comes before the move, so that a late write
  // error is raised while `target` is still untouched.
  if (fchmod(Fd_.Get(), SystemCall::NewFileMode()) != 0)
    ThrowSystemError(errno, "Could not set the access rights of", target);
  if (SystemCall::Fsync(Fd_.Get()) != 0) ThrowSystemError(errno, "Could not write", target);
  Fd_.Close(target);
  Move(Path_, target);
  Keep();
}

void TemporaryFile::ReplaceInto(const fs::path& target) {
  struct stat existing {};
  // lstat looks at a link itself, not at what it points to. A link therefore does not count as a
  // regular file: the rename replaces it, and the result gets the rights of a new file.
  const bool replaces = lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  if (fchmod(Fd_.Get(), replaces ? (existing.st_mode & 07777) : SystemCall::NewFileMode()) != 0) {
    ThrowSystemError(errno, "Could not set the access rights of", target);
  }
  if (SystemCall::Fsync(Fd_.Get()) != 0) ThrowSystemError(errno, "Could not write", target);
  Fd_.Close(target);
  if (SystemCall::Rename(AT_FDCWD, Path_.c_str(), AT_FDCWD, target.c_str(), 0) != 0) {
    ThrowSystemError(errno, "Could not replace", target);
  }
  Keep();
}

void RemoveLiveTemporaryFiles() noexcept {
  LiveFiles& live = Live();
  // Waiting could hang the forced end if the holder of the lock can no longer run. Giving up
  // leaves the files to `RemoveStaleTemporaryFiles` in a later run.
  if (!live.Mutex.try_lock()) return;
  for (const std::string& path : live.Paths) unlink(path.c_str());
  live.Paths.clear();
  live.Mutex.unlock();
}

std::vector<fs::path> RemoveStaleTemporaryFiles(const fs::path& folder, std::string_view finalName) {
  // For "a.txt" the prefix is "a.txt.vorlinde-tmp-"; without a final name it is empty and every
  // name starts with it.
  const std::string prefix = finalName.empty() ? std::string() : std::string(finalName) + std::string(kMarker);
  std::vector<fs::path> removed;
  const UniqueFd fd(SystemCall::Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
  if (!fd.IsOpen()) return removed;
  // closedir closes the descriptor it was given, so the listing gets a duplicate and `fd` stays
  // open for the checks and deletions below.
  DIR* listing = fdopendir(dup(fd.Get()));
  if (listing == nullptr) return removed;
  // Names are collected first, so that nothing is deleted from the folder while it is being read.
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name(entry->d_name);
    if (IsTemporaryName(name) && name.starts_with(prefix)) names.emplace_back(name);
  }
  closedir(listing);
  for (const std::string& name : names) {
    {
      std::lock_guard lock(Live().Mutex);
      if (Live().Paths.contains((folder / name).native())) continue;
    }
    struct stat info {};
    if (fstatat(fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    if (unlinkat(fd.Get(), name.c_str(), 0) == 0) removed.push_back(folder / name);
  }
  return removed;
}

}  // namespace Vorlinde::Platform
