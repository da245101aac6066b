#include "tools/HelperSaveOrCopyContents.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clipboard.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/ReplacingFile.hpp"
#include "platform/TemporaryFile.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperSaveOrCopyContents {

namespace {

namespace fs = std::filesystem;
using Platform::ConsoleKey;
using Platform::Error;
using Platform::ErrorKind;
using Platform::SearchDepth;

constexpr int kMaximumPrompts = 32767;

enum class Output { TextFile, Clipboard };

struct Destination {
  Output To;
  SearchDepth Depth;
};

enum class Contents { Directories, Files, Both };

fs::path ParentOf(const fs::path& folder) {
  if (folder.empty() || !folder.has_relative_path() || !folder.has_parent_path()) {
    throw Error(ErrorKind::NotSupported);
  }
  return folder.parent_path();
}

Destination DestinationOf(ConsoleKey key) {
  switch (key) {
    case ConsoleKey::A:
      return {Output::TextFile, SearchDepth::TopOnly};
    case ConsoleKey::B:
      return {Output::TextFile, SearchDepth::AllLevels};
    case ConsoleKey::C:
      return {Output::Clipboard, SearchDepth::TopOnly};
    case ConsoleKey::D:
      return {Output::Clipboard, SearchDepth::AllLevels};
    default:
      throw Error(ErrorKind::NotSupported);
  }
}

std::optional<Contents> ContentsOf(ConsoleKey key) {
  switch (key) {
    case ConsoleKey::D:
      return Contents::Directories;
    case ConsoleKey::F:
      return Contents::Files;
    case ConsoleKey::B:
      return Contents::Both;
    default:
      return std::nullopt;
  }
}

// The answer of the first prompt answered with D, F or B. The last prompt's answer is never
// used, so that the bound cannot be reached with a listing half-chosen.
std::optional<Contents> AskContents(Platform::Logger& logger) {
  for (int prompt = 1; prompt <= kMaximumPrompts; ++prompt) {
    logger.Information("D) Directory, F) File or B) Both?");
    const ConsoleKey answer = Platform::ReadKey(true).Key;
    logger.Information("{empty}", "");
    if (prompt == kMaximumPrompts) break;
    if (const std::optional<Contents> contents = ContentsOf(answer)) return contents;
  }
  return std::nullopt;
}

std::string WordOf(Contents contents) {
  switch (contents) {
    case Contents::Directories:
      return "Directories";
    case Contents::Files:
      return "Files";
    case Contents::Both:
      return "Both";
  }
  return {};
}

// Folders first, then files; a listing only names entries, so links, pipes and devices are named
// too. The tree is walked once: with both wanted, `folderLine` gets the folders as they come and
// `fileLine` the files, which the caller puts after them.
void ForEachLine(const fs::path& folder, Contents contents, SearchDepth depth,
                 const std::function<void(std::string_view)>& folderLine,
                 const std::function<void(std::string_view)>& fileLine) {
  const Platform::Listed listed = contents == Contents::Directories ? Platform::Listed::Directories
                                  : contents == Contents::Files     ? Platform::Listed::Files
                                                                    : Platform::Listed::Both;
  Platform::ForEachListed(
      folder, "*", depth, listed, Platform::EntryKinds::All,
      [&](std::string_view path, bool isDirectory) { (isDirectory ? folderLine : fileLine)(path); });
}

// The listing file, written as the tree is walked: each entry followed by CR LF.
void WriteListing(const fs::path& folder, Contents contents, SearchDepth depth, Platform::ReplacingFile& listing,
                  const fs::path& listingPath) {
  const auto line = [](Platform::ReplacingFile& file) {
    return [&file](std::string_view path) {
      file.Append(path);
      file.Append("\r\n");
    };
  };
  if (contents != Contents::Both) {
    ForEachLine(folder, contents, depth, line(listing), line(listing));
    return;
  }
  Platform::ReplacingFile files(listingPath);
  ForEachLine(folder, contents, depth, line(listing), line(files));
  listing.AppendContentOf(files);
}

// The entries joined by CR LF, for the clipboard.
std::string TextOf(const fs::path& folder, Contents contents, SearchDepth depth) {
  std::string folders, files;
  const auto line = [](std::string& text) {
    return [&text](std::string_view path) {
      if (!text.empty()) text += "\r\n";
      text += path;
    };
  };
  ForEachLine(folder, contents, depth, line(folders), line(files));
  if (!folders.empty() && !files.empty()) folders += "\r\n";
  return folders + files;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void SaveOrCopyContents(Platform::Logger& logger, const fs::path& folder, ConsoleKey key) {
  const auto start = std::chrono::steady_clock::now();
  const fs::path parent = ParentOf(folder);
  const Destination destination = DestinationOf(key);
  const std::optional<Contents> contents = AskContents(logger);
  if (!contents) return;
  if (destination.To == Output::TextFile) {
    const std::string name = WordOf(*contents) + ".txt";
    Platform::RemoveStaleTemporaryFiles(parent, name);
    Platform::ReplacingFile listing(parent / name);
    WriteListing(folder, *contents, destination.Depth, listing, parent / name);
    logger.Information("{TotalSeconds} TotalSeconds", SecondsSince(start));
    listing.Commit();
    logger.Information("Data written");
  } else {
    const std::string text = TextOf(folder, *contents, destination.Depth);
    logger.Information("{TotalSeconds} TotalSeconds", SecondsSince(start));
    Platform::SetClipboardText(text);
    logger.Information("Data stored in clipboard");
  }
  logger.Information("Press any key to close");
}

void IgnoreCaseAndRenameFilesToLowercase(Platform::Logger& logger, const fs::path& folder) {
  int filesRenamed = 0;
  for (const fs::path& file : Platform::GetFiles(folder)) {
    const std::string name = file.filename().string();
    // A name in some other encoding (a Latin-1 "caf\xE9") cannot be lower-cased as text: the
    // attempt would put replacement characters in place of its bytes.
    if (!Platform::IsValidUtf8(name)) {
      logger.Warning("<{file}> keeps its name: it is not UTF-8 text", file);
      continue;
    }
    const std::string lowercase = Platform::ToLower(name);
    if (lowercase == name) continue;
    // Only the name changes: the folder part is the one the user chose, spelled as given.
    const fs::path renamed = file.parent_path() / lowercase;
    if (Platform::EntryExists(renamed)) {
      logger.Warning("<{file}> keeps its name: <{lowercase}> already exists", file, renamed);
      continue;
    }
    Platform::Move(file, renamed);
    ++filesRenamed;
  }
  logger.Information("{filesRenamed}(s) renamed", filesRenamed);
}

}  // namespace Vorlinde::Helpers::HelperSaveOrCopyContents
