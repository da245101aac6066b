#include "tools/HelperDeleteEmptyDirectories.hpp"

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/LocalTime.hpp"
#include "platform/StopRequest.hpp"

namespace Vorlinde::Helpers::HelperDeleteEmptyDirectories {

namespace {

namespace fs = std::filesystem;
using Platform::Error;
using Platform::ErrorKind;

constexpr int kMaximumPasses = 49;
constexpr std::string_view kEverythingPrefix = "_ EverythingDeleteRecursive ";

struct OldFiles {
  std::int64_t CutOffTicks;
  const std::vector<std::string>& Patterns;

  bool Matches(const fs::path& file) const {
    const std::string name = file.filename().string();
    for (const auto& pattern : Patterns) {
      if (Platform::WildcardMatch(pattern, name)) return true;
    }
    return false;
  }
};

void DeleteOldFiles(const OldFiles& old, const fs::path& folder) {
  for (const fs::path& file : Platform::GetFiles(folder)) {
    if (!old.Matches(file)) continue;
    // The file judged old is the one deleted: one replaced meanwhile (or reached through a
    // folder swapped for a link) is left.
    const Platform::FileIdentity identity = Platform::GetIdentity(file);
    if (Platform::Ticks(Platform::GetLastWriteTime(file)) > old.CutOffTicks) continue;
    try {
      Platform::DeleteFileIfUnchanged(file, identity);
    } catch (const Error& error) {
      // A file held open elsewhere is left for a later run; a refusal is the user's to see.
      if (error.Kind() != ErrorKind::InputOutput) throw;
    }
  }
}

// A folder that stays refused keeps the permissions it had.
void RemoveEmptyFolder(const fs::path& folder) {
  try {
    Platform::DeleteEmptyDirectory(folder);
  } catch (const Error& error) {
    if (error.Kind() != ErrorKind::AccessDenied) throw;
    const std::uint32_t permissions = Platform::SetAttributesNormal(folder);
    try {
      Platform::DeleteEmptyDirectory(folder);
    } catch (const Error&) {
      Platform::SetPermissions(folder, permissions);
      throw;
    }
  }
}

// Removes the empty folders at or below `folder` (never `folder` itself when it has
// sub-folders: a later sweep takes it once they are gone), setting `removed` when it removes one.
// A flag, not a list of the removed folders: the sub-folders of one folder share what they
// removed, and a list that each of them copied whole would grow with the square of their number.
void Sweep(const std::optional<OldFiles>& old, const fs::path& folder, bool& removed) {
  const std::vector<fs::path> subFolders = Platform::GetDirectories(folder);
  if (old) DeleteOldFiles(*old, folder);
  if (subFolders.empty()) {
    if (Platform::IsEmptyDirectory(folder)) {
      RemoveEmptyFolder(folder);
      removed = true;
    }
    return;
  }
  bool removedBelow = false;
  for (const fs::path& subFolder : subFolders) {
    Sweep(old, subFolder, removedBelow);
    removed = removed || removedBelow;
    if (removedBelow && Platform::IsRealDirectory(subFolder)) Sweep(old, subFolder, removed);
  }
}

// The chosen folder may be reached through a link; the folders below it are real ones.
void SweepInPasses(const std::optional<OldFiles>& old, const fs::path& entry, bool isRoot) {
  for (int pass = 1; pass <= kMaximumPasses; ++pass) {
    if (!(isRoot ? Platform::IsDirectoryBehindLinks(entry) : Platform::IsRealDirectory(entry))) return;
    bool removed = false;
    Sweep(old, entry, removed);
    if (!removed) return;
  }
}

// Deletes `folder` after its sub-folders were handled, unless an earlier delete failed.
class RecursiveDelete {
 public:
  explicit RecursiveDelete(Platform::Logger& logger) : Logger_(logger) {}

  void Level(const fs::path& folder, int level) {
    if (level < 5) {
      for (const fs::path& child : Platform::GetDirectories(folder)) Level(child, level + 1);
      if (Failed_) return;
    }
    Delete(folder);
  }

  void Delete(const fs::path& folder) {
    try {
      Logger_.Information("{directoryName}", folder.filename());
      Platform::DeleteRecursive(folder, [this](const fs::path& mountPoint) {
        Logger_.Warning("<{folder}> is the root of another mount and stays", mountPoint);
      });
    } catch (const Platform::RunStopped&) {
      throw;
    } catch (const std::exception&) {
      Failed_ = true;
    }
  }

  bool Failed() const { return Failed_; }

 private:
  Platform::Logger& Logger_;
  bool Failed_ = false;
};

}  // namespace

void DeleteOldLogFilesAndDeleteEmptyDirectories(Platform::Logger& logger, std::optional<Platform::Timestamp> cutOff,
                                                const std::optional<std::vector<std::string>>& patterns,
                                                const fs::path& root) {
  std::optional<OldFiles> old;
  if (cutOff && patterns && !patterns->empty()) old.emplace(OldFiles{Platform::Ticks(*cutOff), *patterns});
  std::vector<fs::path> entries = Platform::GetDirectories(root);
  entries.push_back(root);
  for (const fs::path& entry : entries) {
    logger.Information("{directoryName}", entry.filename());
    SweepInPasses(old, entry, entry == root);
  }
}

void DeleteOldLogFilesAndDeleteEmptyDirectories(Platform::Logger& logger, const fs::path& root) {
  // 84 hours back on the local wall clock, as the file times are compared on it.
  const Platform::Timestamp cutOff =
      Platform::FromTicks(Platform::Ticks(Platform::Now()) - 84 * Platform::kTicksPerHour);
  // "*.log*" would also take "brand.logo.png": only names that are logs or rolled-over logs.
  const std::vector<std::string> logPatterns{"*.log", "*.log.*"};
  DeleteOldLogFilesAndDeleteEmptyDirectories(logger, cutOff, logPatterns, root);
}

void EverythingDeleteRecursive(Platform::Logger& logger, const fs::path& root) {
  if (!root.filename().string().starts_with(kEverythingPrefix)) {
    logger.Information("Directory name must start with {<rootDirectory>}", root);
    return;
  }
  if (Platform::IsSymbolicLink(root)) {
    throw Error(ErrorKind::NotSupported,
                "The folder '" + root.string() + "' is a symbolic link; nothing is deleted through it.");
  }
  RecursiveDelete run(logger);
  run.Level(root, 0);
  logger.Information(run.Failed() ? "Error(s) occurred" : "Finished");
}

}  // namespace Vorlinde::Helpers::HelperDeleteEmptyDirectories
