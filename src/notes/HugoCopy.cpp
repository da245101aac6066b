#include "notes/HugoCopy.hpp"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "notes/LinkDestinations.hpp"
#include "notes/LocalLink.hpp"
#include "notes/NoteCollection.hpp"
#include "notes/OutputFolder.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/OrdinalText.hpp"
#include "platform/TextFile.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

namespace fs = std::filesystem;

// The comparison is case-sensitive: "a.md" becomes "a", while "a.MD" keeps its ending.
std::string WithoutNoteExtension(const std::string& path) {
  return path.ends_with(".md") ? path.substr(0, path.size() - 3) : path;
}

// A destination as CommonMark reads it: one that holds a blank is no destination unless it is
// written between "<" and ">", which keeps the path text itself for the site's lookup.
std::string Destination(const std::string& path) {
  return path.find(' ') == std::string::npos ? path : "<" + path + ">";
}

// The site's path of a local target written in `note`: from the notes root, "/"-separated,
// without the note extension, "%20" read as the blank it stands for; the fragment kept.
std::string SitePath(const Input& input, const MarkdownFile& note, std::string_view written) {
  std::string_view unwrapped = written;
  if (unwrapped.size() >= 2 && unwrapped.front() == '<' && unwrapped.back() == '>') {
    unwrapped = unwrapped.substr(1, unwrapped.size() - 2);
  }
  const TargetParts target = SplitFragment(unwrapped);
  if (target.Path.empty()) return std::string(written);  // a place in this same note
  const std::string path = Platform::ReplaceAll(WithoutNoteExtension(target.Path), "%20", " ");
  const fs::path full = (fs::path(note.Directory) / path).lexically_normal();
  return Destination(full.lexically_relative(input.Source).generic_string() + target.Fragment);
}

bool IsOutsideLink(const Models::AppSettings& settings, std::string_view destination) {
  const auto& schemes = settings.ExcludeSchemes();
  return std::any_of(schemes.begin(), schemes.end(), [&](const std::string& s) { return destination.starts_with(s); });
}

// The line with its one local link as the site generator resolves it, or none for a line that
// has no such link (or links a place in its own note).
std::optional<std::string> SiteLink(const Models::AppSettings& settings, const Input& input, const MarkdownFile& note,
                                    const std::string& line) {
  const std::optional<LocalLink> link = GetLocalLink(settings, line);
  if (!link) return std::nullopt;
  if (SplitFragment(link->Target).Path.empty()) return std::nullopt;
  return link->Head + "](" + SitePath(input, note, link->Target) + ")" + link->Rest;
}

// A line of several links, or a link reference definition, with each local destination in
// site form; the site resolves every link of a line, not only a line's only one.
std::string SiteLinks(const Models::AppSettings& settings, const Input& input, const MarkdownFile& note,
                      const std::string& line) {
  std::string out = line;
  const std::vector<LinkDestination> links = FindLinkDestinations(line);
  for (auto link = links.rbegin(); link != links.rend(); ++link) {
    const std::string_view destination = std::string_view(line).substr(link->Begin, link->End - link->Begin);
    if (IsOutsideLink(settings, destination) || !LocalFile(note.Directory, destination)) continue;
    const std::size_t begin = link->Angled ? link->Begin - 1 : link->Begin;
    const std::size_t end = link->Angled ? link->End + 1 : link->End;
    out.replace(begin, end - begin, SitePath(input, note, destination));
  }
  return out;
}

Record Convert(const Models::AppSettings& settings, const Input& input, const MarkdownFileAndLines& note) {
  const fs::path copy = *input.Destination / fs::path(note.MarkdownFile.File).lexically_relative(input.Source);
  Record record{copy.parent_path(), copy, note.Lines};
  for (std::size_t i = 0; i < record.Lines.size(); ++i) {
    std::string& line = record.Lines[i];
    if (GetLocalLink(settings, line)) {
      std::optional<std::string> newLine = SiteLink(settings, input, note.MarkdownFile, line);
      if (!newLine) continue;
      if (*newLine == line) {
        throw Platform::Error(Platform::ErrorKind::NotSupported,
                              "Line " + std::to_string(i) + " shouldn't match with " + *newLine);
      }
      line = std::move(*newLine);
    } else if (line.find("](") != std::string::npos || line.find("]:") != std::string::npos) {
      line = SiteLinks(settings, input, note.MarkdownFile, line);
    }
  }
  return record;
}

}  // namespace

void MarkdownConvertLinksForHugo(const Models::AppSettings& settings, Platform::Logger& logger,
                                 const std::vector<std::string>& args) {
  const Input input = GetInput(args, RefuseDestinationAmongNotes);
  if (!input.Destination || input.Destination->empty()) {
    throw Platform::Error(Platform::ErrorKind::NotSupported, "This method requires frontMatterYamlLines -d path!");
  }
  const std::vector<Record> records = GetWithLinksForHugo(settings, input, &logger);
  if (records.empty()) logger.Information("No files?");
  CreateMissingDirectories(GetDistinct(records));
  for (const Record& record : records) Platform::ReplaceFile(record.File, Platform::TerminateLines(record.Lines));
}

std::vector<Record> GetWithLinksForHugo(const Models::AppSettings& settings, const Input& input,
                                        Platform::Logger* logger) {
  std::vector<Record> records;
  if (!input.Destination) return records;
  const NoteCollection collection = GetRelativeToCollection(settings, input, false);
  if (logger != nullptr) WarnOfNotesThatAreNoText(*logger, collection);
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
