// Files written under a temporary name beside their final one. The names hold ".vorlinde-tmp-",
// so that listings leave them out and a later run can tell its own leftovers from the user's
// files; while one exists, the process knows it and removes it when it is stopped.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/SystemCall.hpp"

namespace Vorlinde::Platform {

// True for a name (or path) of a temporary file of this program.
bool IsTemporaryName(std::string_view name);

// A new, empty file `final` + ".vorlinde-tmp-XXXXXX" (mode 0600) in `final`'s folder, removed
// when the object is destroyed unless `Keep` was called. Raises naming `final` when it cannot
// be created.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& final);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::filesystem::path& Path() const { return Path_; }
  UniqueFd& Fd() { return Fd_; }
  // The file has been renamed into place (or is otherwise no longer ours to remove).
  void Keep();
  // Flushes and closes the file, gives it the access rights of a new file and moves it to
  // `target`, which must not exist yet. Raises naming `target` when any step fails; the
  // temporary file is then removed as usual.
  void MoveInto(const std::filesystem::path& target);
  // Flushes and closes the file, gives it the access rights of the regular file it replaces (or
  // those of a new file) and renames it over `target`. Raises naming `target` when any step fails.
  void ReplaceInto(const std::filesystem::path& target);

 private:
  std::filesystem::path Path_;
  UniqueFd Fd_;
  bool Kept_ = false;
};

// Removes every temporary file of this process that still exists. For the forced end of the
// process, when no destructor runs any more.
void RemoveLiveTemporaryFiles() noexcept;

// Removes the temporary files that an earlier run left in `folder` (top level only, regular
// files whose names are of this program's pattern; with `finalName`, only those that were to
// become that file) and returns their paths.
std::vector<std::filesystem::path> RemoveStaleTemporaryFiles(const std::filesystem::path& folder,
                                                             std::string_view finalName = {});

}  // namespace Vorlinde::Platform
