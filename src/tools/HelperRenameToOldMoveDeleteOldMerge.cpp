#include "tools/HelperRenameToOldMoveDeleteOldMerge.hpp"

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/FileSystem.hpp"
#include "platform/Retry.hpp"
#include "platform/TemporaryFile.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperRenameToOldMoveDeleteOldMerge {

namespace {

namespace fs = std::filesystem;

constexpr int kDeleteAttempts = 32767;
constexpr std::chrono::milliseconds kDeletePause{500};

// The folder path without its last character. Nothing to move into when that leaves no name
// (a one-character folder would otherwise feed its parent). A name ending in "é" loses the
// whole character, not its last byte.
fs::path ShorterSibling(const fs::path& folder) {
  std::string text = folder.native();
  if (text.empty()) return text;
  if (!Platform::IsValidUtf8(text)) {
    text.pop_back();
    return text;
  }
  std::u32string characters = Platform::DecodeUtf8(text);
  characters.pop_back();
  return Platform::EncodeUtf8(characters);
}

bool IsSiblingFolder(const fs::path& folder, const fs::path& target) {
  return target.has_filename() && target.parent_path() == folder.parent_path() && Platform::IsRealDirectory(target);
}

// A folder at the destination is not a file to replace: the move then fails on it.
bool FileIsAt(const fs::path& destination) {
  return Platform::EntryExists(destination) && !Platform::IsRealDirectory(destination);
}

fs::path OldName(const fs::path& file) {
  fs::path old = file;
  old += ".old";
  return old;
}

void DeleteOld(const fs::path& old) {
  Platform::TryRepeatedly(kDeleteAttempts, kDeletePause, [&old] {
    // A file that is gone already needs no more attempts.
    if (Platform::EntryExists(old)) Platform::DeleteFile(old);
  });
}

}  // namespace

void RenameToOldMoveDeleteOld(Platform::Logger& logger, const fs::path& folder) {
  const fs::path checkDirectory = ShorterSibling(folder);
  if (!IsSiblingFolder(folder, checkDirectory)) {
    logger.Information("<{checkDirectory}> doesn't exist!", checkDirectory);
    return;
  }
  // Copies an interrupted move across file systems left are no one's files.
  Platform::RemoveStaleTemporaryFiles(checkDirectory);
  const std::vector<fs::path> moveFiles = Platform::GetFiles(folder);
  logger.Information("<{moveFiles.Length}> to move", moveFiles.size());
  std::vector<fs::path> deleteFiles;
  // Where each set-aside file is in deleteFiles, by the name it has now.
  std::unordered_map<std::string, std::size_t> setAside;
  for (const fs::path& file : moveFiles) {
    const fs::path destination = checkDirectory / file.filename();
    if (FileIsAt(destination)) {
      const fs::path old = OldName(destination);
      Platform::Move(destination, old);
      // The file at the destination may itself be one set aside earlier in this run (a.txt went
      // to a.txt.old, and now a.txt.old arrives): it goes on under its new name, and the file
      // that takes its old name is one of the user's, never to be deleted.
      if (const auto earlier = setAside.find(destination.native()); earlier != setAside.end()) {
        const std::size_t at = earlier->second;
        setAside.erase(earlier);
        deleteFiles[at] = old;
        setAside.emplace(old.native(), at);
      } else {
        setAside.emplace(old.native(), deleteFiles.size());
        deleteFiles.push_back(old);
      }
    }
    Platform::Move(file, destination);
  }
  logger.Information("<{deleteFiles.Count}> to delete", deleteFiles.size());
  for (const fs::path& old : deleteFiles) DeleteOld(old);
}

}  // namespace Vorlinde::Helpers::HelperRenameToOldMoveDeleteOldMerge
