#include "notes/LinkRepairPasses.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "notes/FileNameSlug.hpp"
#include "notes/LinkLookup.hpp"
#include "notes/LocalLink.hpp"
#include "platform/FileSystem.hpp"
#include "platform/TextFile.hpp"
#include "platform/OrdinalText.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

void WriteNote(const fs::path& file, const Lines& lines) { Platform::WriteAllText(file, Platform::TerminateLines(lines)); }

// Replaces `line` when `newLine` differs from it; true when it did.
bool Replace(std::string& line, std::string newLine) {
  if (newLine == line) return false;
  line = std::move(newLine);
  return true;
}

// Replaces every `from` in `line` by `to`; true when the line changed.
bool ReplaceIn(std::string& line, std::string_view from, std::string_view to) {
  return line.find(from) != std::string::npos && Replace(line, Platform::ReplaceAll(line, from, to));
}

// Runs `edit` (true when it changed a line) over a copy of the lines of each note that has
// lines and writes the notes it changed.
template <typename Edit>
int RewriteNotes(const NoteCollection& collection, Edit edit) {
  int written = 0;
  for (const auto& entry : collection) {
    const MarkdownFileAndLines& note = entry.Note;
    if (note.Lines.empty()) continue;
    Lines lines = note.Lines;
    if (!edit(note.MarkdownFile, lines)) continue;
    WriteNote(note.MarkdownFile.File, lines);
    ++written;
  }
  return written;
}

bool Found(const MarkdownFileH1AndRelativePath& target) {
  return target.MarkdownFile != nullptr && target.H1 && target.RelativePath;
}

void LogNotFound(Platform::Logger& logger, const std::string& line, const MarkdownFile& note) {
  logger.Information("Didn't find {line} in <{file}>", line, note.FileNameWithoutExtension);
}

std::string Relative(const fs::path& file, const std::string& folder) {
  return file.lexically_relative(folder).generic_string();
}

std::optional<std::string> RelativeWikiLink(Platform::Logger& logger, const LinkKeyMap& map, const MarkdownFile& note,
                                            const std::string& line) {
  const std::vector<std::string_view> closed = Platform::Split(line, "]]");
  if (closed.size() != 2) return std::nullopt;
  const std::vector<std::string_view> opened = Platform::Split(closed[0], "[[");
  if (opened.size() != 2) return std::nullopt;
  const std::string_view inner = opened[1];
  const std::string_view target = inner.substr(0, inner.find('|'));
  const MarkdownFileH1AndRelativePath found = GetRelativePath(map, note, target);
  if (!Found(found)) {
    LogNotFound(logger, line, note);
    return std::nullopt;
  }
  return std::string(opened[0]) + "[" + *found.H1 + "](" + *found.RelativePath + ")" + std::string(closed[1]);
}

bool IsBoardIndex(const MarkdownFile& note) {
  return note.FileNameWithoutExtension == "index" && note.Directory.ends_with(".kanbn");
}

bool HasBlank(const std::string& name) {
  return name.find(' ') != std::string::npos || name.find("%20") != std::string::npos;
}

// One run of the link form over a collection: the notes it moved are remembered, so that a
// note is written, and linked, where it is after the moves.
class SlugLinks {
 public:
  SlugLinks(const Models::AppSettings& settings, Platform::Logger& logger, const NoteCollection& collection)
      : Settings_(settings), Logger_(logger), Map_(GetKeyValuePairs(collection)) {}

  int Run(const NoteCollection& collection) {
    int written = 0;
    for (const auto& entry : collection) {
      const MarkdownFileAndLines& note = entry.Note;
      if (note.Lines.empty() || IsBoardIndex(note.MarkdownFile)) continue;
      if (!Platform::EntryExists(Where(note.MarkdownFile.File))) continue;
      Lines lines = note.Lines;
      bool changed = false;
      for (std::string& line : lines) {
        if (std::optional<std::string> newLine = Canonical(note.MarkdownFile, line)) changed |= Replace(line, *newLine);
      }
      if (!changed) continue;
      WriteNote(Where(note.MarkdownFile.File), lines);
      ++written;
    }
    return written;
  }

 private:
  // Where the note listed as `file` is now.
  fs::path Where(const std::string& file) const {
    const auto moved = Moved_.find(file);
    return moved == Moved_.end() ? fs::path(file) : moved->second;
  }

  // The line with its link in canonical form, after any rename that form needs; none to keep it.
  std::optional<std::string> Canonical(const MarkdownFile& note, const std::string& line) {
    const std::optional<LocalLink> link = GetLocalLink(Settings_, line);
    if (!link) return std::nullopt;
    const TargetParts target = SplitFragment(link->Target);
    if (target.Path.empty()) return std::nullopt;  // a place in this same note
    const fs::path full = (fs::path(note.Directory) / target.Path).lexically_normal();
    const std::string name = full.filename().native();
    if (full.parent_path().empty()) return std::nullopt;
    const fs::path slugPath = full.parent_path() / FileNameSlug(name);
    const MarkdownFileH1AndRelativePath found = GetRelativePath(Map_, note, full.native());
    if (!Found(found)) {
      LogNotFound(Logger_, line, note);
      return std::nullopt;
    }
    // Without the "[" that opens the link text the line holds no link to rewrite.
    const std::size_t open = link->Head.rfind('[');
    if (open == std::string::npos) return std::nullopt;
    const std::string before = link->Head.substr(0, open) + "[" + *found.H1 + "](";
    const std::string after = target.Fragment + ")" + link->Rest;
    const std::string& noteFile = found.MarkdownFile->File;
    const fs::path current = Where(noteFile);
    std::string newLine = before + Relative(current, note.Directory) + after;
    if (newLine == line) return std::nullopt;

    // The link names the note it resolved to only up to letter case, as a file system that
    // ignores case would see it. Any other file it names is not this note's to rewrite or move.
    const bool namesTheNote = Platform::EqualsIgnoreCase(full.native(), noteFile);
    if (!namesTheNote && Platform::EntryExists(full)) return std::nullopt;
    if (!HasBlank(name) && (name == Platform::ToLower(name) || current == slugPath)) return newLine;
    // A note moved by an earlier link of this pass is missing under the name that link named.
    if (!namesTheNote || !Platform::EntryExists(noteFile)) {
      Logger_.Information("Didn't find <{file}>", full);
      return std::nullopt;
    }
    // The rename changes the note's name only: a link whose folder differs in letter case names
    // another folder where case matters, and the note must not move there.
    const fs::path renamed = fs::path(noteFile).parent_path() / FileNameSlug(name);
    if (renamed == current) return newLine;
    if (Platform::EntryExists(renamed)) return std::nullopt;
    Platform::Move(noteFile, renamed);
    Moved_[noteFile] = renamed;
    return before + Relative(renamed, note.Directory) + after;
  }

  const Models::AppSettings& Settings_;
  Platform::Logger& Logger_;
  const LinkKeyMap Map_;
  std::unordered_map<std::string, fs::path> Moved_;  // a note's listed path to where it was moved
};

}  // namespace

int CircularReference(Platform::Logger& logger, const NoteCollection& collection) {
  return RewriteNotes(collection, [&](const MarkdownFile& note, Lines& lines) {
    const std::string& stem = note.FileNameWithoutExtension;
    const std::string wiki = "[[" + stem + "]]";
    const std::string aliased = "[[" + stem + "|" + stem + "]]";
    const std::string markdown = "[" + stem + "](" + note.FileName + ")";
    const std::string struck = "~~" + note.FileName + "~~";
    bool changed = false;
    for (std::string& line : lines) changed |= ReplaceIn(line, wiki, struck);
    for (std::string& line : lines) changed |= ReplaceIn(line, aliased, struck);
    for (std::string& line : lines) {
      if (!ReplaceIn(line, markdown, struck)) continue;
      logger.Information("circular reference for <{file}>", note.FileName);
      changed = true;
    }
    return changed;
  });
}

int FindReplace(const NoteCollection& collection) {
  return RewriteNotes(collection, [](const MarkdownFile&, Lines& lines) {
    bool changed = false;
    for (std::string& line : lines) changed |= ReplaceIn(line, "[[K-A/", "[[.kanbn/Archive/");
    for (std::string& line : lines) changed |= ReplaceIn(line, "[[K-T/", "[[.kanbn/Tasks/");
    return changed;
  });
}

int ConvertToRelativePath(Platform::Logger& logger, const NoteCollection& collection) {
  const LinkKeyMap map = GetKeyValuePairs(collection);
  return RewriteNotes(collection, [&](const MarkdownFile& note, Lines& lines) {
    bool changed = false;
    for (std::string& line : lines) {
      if (std::optional<std::string> newLine = RelativeWikiLink(logger, map, note, line)) changed |= Replace(line, *newLine);
    }
    return changed;
  });
}

int ConvertFileToSlugName(const Models::AppSettings& settings, Platform::Logger& logger,
                          const NoteCollection& collection) {
  const int written = SlugLinks(settings, logger, collection).Run(collection);
  return written > 0 ? written : ConvertFileToSlugName(collection);
}

int ConvertFileToSlugName(const NoteCollection& collection) {
  int renamed = 0;
  for (const auto& entry : collection) {
    const MarkdownFile& note = entry.Note.MarkdownFile;
    if (entry.Note.Lines.empty()) continue;
    const std::string slug = FileNameSlug(note.FileName);
    const fs::path slugPath = fs::path(note.Directory) / slug;
    if (slug == note.FileName || !Platform::EntryExists(note.File) || slugPath == fs::path(note.File)) continue;
    Platform::Move(note.File, slugPath);
    ++renamed;
  }
  return renamed;
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
