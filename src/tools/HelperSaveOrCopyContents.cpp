#include "tools/HelperSaveOrCopyContents.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clipboard.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/TemporaryFile.hpp"
#include "platform/TextFile.hpp"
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
    case ConsoleKey::A: return {Output::TextFile, SearchDepth::TopOnly};
    case ConsoleKey::B: return {Output::TextFile, SearchDepth::AllLevels};
    case ConsoleKey::C: return {Output::Clipboard, SearchDepth::TopOnly};
    case ConsoleKey::D: return {Output::Clipboard, SearchDepth::AllLevels};
    default: throw Error(ErrorKind::NotSupported);
  }
}

std::optional<Contents> ContentsOf(ConsoleKey key) {
  switch (key) {
    case ConsoleKey::D: return Contents::Directories;
    case ConsoleKey::F: return Contents::Files;
    case ConsoleKey::B: return Contents::Both;
    default: return std::nullopt;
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
    case Contents::Directories: return "Directories";
    case Contents::Files: return "Files";
    case Contents::Both: return "Both";
  }
  return {};
}

std::vector<fs::path> ListingOf(const fs::path& folder, Contents contents, SearchDepth depth) {
  std::vector<fs::path> entries;
  if (contents != Contents::Files) entries = Platform::GetDirectories(folder, "*", depth);
  if (contents != Contents::Directories) {
    // A listing only names entries: links, pipes and devices are named too.
    std::vector<fs::path> files = Platform::GetFiles(folder, "*", depth, Platform::EntryKinds::All);
    entries.insert(entries.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  }
  return entries;
}

// The entries joined by CR LF, with one after the last as well when `terminated`. Built in one
// piece: a listing of a large tree runs to megabytes.
std::string TextOf(const std::vector<fs::path>& entries, bool terminated) {
  std::size_t size = 0;
  for (const fs::path& entry : entries) size += entry.native().size() + 2;
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += entries[i].native();
  }
  if (terminated && !entries.empty()) text += "\r\n";
  return text;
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
  const std::vector<fs::path> entries = ListingOf(folder, *contents, destination.Depth);
  logger.Information("{TotalSeconds} TotalSeconds", SecondsSince(start));
  if (destination.To == Output::TextFile) {
    const std::string listing = WordOf(*contents) + ".txt";
    Platform::RemoveStaleTemporaryFiles(parent, listing);
    Platform::ReplaceFile(parent / listing, TextOf(entries, true));
    logger.Information("Data written");
  } else {
    Platform::SetClipboardText(TextOf(entries, false));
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
