/*
 * Copies the notes to a destination folder with their local links rewritten for the site
 * generator. The copies are first built in memory, one Record per note, with each line passed
 * through SiteLink. Only when all are built are the folders created and the files written, so an
 * error during conversion leaves no note copied.
 */
#include "notes/HugoCopy.hpp"

#include <optional>
#include <unordered_set>

#include "notes/LocalLink.hpp"
#include "notes/NoteCollection.hpp"
#include "notes/OutputFolder.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/TextFile.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

namespace fs = std::filesystem;

// The comparison is case-sensitive: "a.md" becomes "a", while "a.MD" keeps its ending.
std::string WithoutNoteExtension(const std::string& path) {
  return path.ends_with(".md") ? path.substr(0, path.size() - 3) : path;
}

// The line with its local link as the site generator resolves it, or none for a line that has
// no such link (or links a place in its own note).
std::optional<std::string> SiteLink(const Models::AppSettings& settings, const Input& input, const MarkdownFile& note,
                                    const std::string& line) {
  const std::optional<LocalLink> link = GetLocalLink(settings, line);
  if (!link) return std::nullopt;
  const TargetParts target = SplitFragment(link->Target);
  if (target.Path.empty()) return std::nullopt;
  // The target is resolved against the note's own folder, then made relative to the notes root.
  // With the root "/notes" and a note in "/notes/a", "../b/c.md" becomes "/notes/b/c" and then
  // "b/c".
  const fs::path full = (fs::path(note.Directory) / WithoutNoteExtension(target.Path)).lexically_normal();
  const std::string path = full.lexically_relative(input.Source).generic_string() + target.Fragment;
  return link->Head + "](" + path + ")" + link->Rest;
}

Record Convert(const Models::AppSettings& settings, const Input& input, const MarkdownFileAndLines& note) {
  // The copy keeps the note's place below the root: "/notes/a/b.md" goes to "/site/a/b.md" for the
  // root "/notes" and the destination "/site".
  const fs::path copy = *input.Destination / fs::path(note.MarkdownFile.File).lexically_relative(input.Source);
  Record record{copy.parent_path(), copy, note.Lines};
  for (std::size_t i = 0; i < record.Lines.size(); ++i) {
    std::optional<std::string> newLine = SiteLink(settings, input, note.MarkdownFile, record.Lines[i]);
    if (!newLine) continue;
    // An unchanged line means that the link was already in the target form, as "[B](b)" is in a
    // note at the root. The error ends the whole run, and its line number counts from zero.
    if (*newLine == record.Lines[i]) {
      throw Platform::Error(Platform::ErrorKind::NotSupported,
                            "Line " + std::to_string(i) + " shouldn't match with " + *newLine);
    }
    record.Lines[i] = std::move(*newLine);
  }
  return record;
}

}  // namespace

void MarkdownConvertLinksForHugo(const Models::AppSettings& settings, Platform::Logger& logger,
                                 const std::vector<std::string>& args) {
  const Input input = GetInput(args);
  if (!input.Destination || input.Destination->empty()) {
    throw Platform::Error(Platform::ErrorKind::NotSupported, "This method requires frontMatterYamlLines -d path!");
  }
  RefuseDestinationAmongNotes(input);
  const std::vector<Record> records = GetWithLinksForHugo(settings, input);
  if (records.empty()) logger.Information("No files?");
  CreateMissingDirectories(GetDistinct(records));
  for (const Record& record : records) Platform::ReplaceFile(record.File, Platform::TerminateLines(record.Lines));
}

std::vector<Record> GetWithLinksForHugo(const Models::AppSettings& settings, const Input& input) {
  std::vector<Record> records;
  // Convert dereferences the destination, so the function must return here when there is none.
  if (!input.Destination) return records;
  const NoteCollection collection = GetRelativeToCollection(settings, input, false);
  // Taken from the whole collection before the loop, so that a copy is also checked against notes
  // that come later or are skipped below.
  const std::unordered_set<std::string> notes = NotePaths(collection);
  for (const auto& entry : collection) {
    const MarkdownFileAndLines& note = entry.Note;
    if (note.Lines.empty() || !Platform::EntryExists(note.MarkdownFile.File)) continue;
    Record record = Convert(settings, input, note);
    RefuseWritingOntoNote(notes, record.File);
    records.push_back(std::move(record));
  }
  return records;
}

std::vector<fs::path> GetDistinct(const std::vector<Record>& records) {
  std::vector<fs::path> folders;
  std::unordered_set<std::string> seen;
  for (const Record& record : records) {
    // The second member of insert's result is true only for a path not seen before, which keeps
    // the first appearance and its order.
    if (seen.insert(record.Directory.native()).second) folders.push_back(record.Directory);
  }
  return folders;
}

void CreateMissingDirectories(const std::vector<fs::path>& folders) {
  for (const fs::path& folder : folders) {
    if (!Platform::IsRealDirectory(folder)) Platform::CreateDirectories(folder);
  }
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
