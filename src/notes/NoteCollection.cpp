#include "notes/NoteCollection.hpp"

#include <algorithm>

#include "notes/FileNameSlug.hpp"
#include "notes/NoteReader.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/TextFile.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

namespace fs = std::filesystem;

bool IsExcluded(const Models::AppSettings& settings, const std::string& path) {
  return std::any_of(settings.ExcludeDirectoryNames().begin(), settings.ExcludeDirectoryNames().end(),
                     [&](const std::string& name) { return path.find(name) != std::string::npos; });
}

// An empty note gets front matter and a heading, so that every pass finds both.
NoteLines WriteSkeleton(const Models::AppSettings& settings, const fs::path& file, const std::string& title) {
  Platform::WriteAllText(
      file, Platform::TerminateLines({"---", "type: \"" + settings.DefaultNoteType() + "\"", "---", "", "# " + title}));
  // Reading the file back gives the lines and the front matter's end from the same reader as for
  // any other note.
  return GetStatusAndFrontMatterYamlEndLineNumbers(file);
}

// Without a start-at folder every note qualifies. The paths are compared as text, so both must be
// spelled in the same form.
bool MayBeRewritten(const Input& input, const fs::path& file, bool force) {
  return force || !input.StartAt || file.native().starts_with(input.StartAt->native());
}

MarkdownFileAndLines ReadNote(const Models::AppSettings& settings, const Input& input, const fs::path& file,
                              bool force) {
  const std::string nameWithoutExtension = FileNameWithoutExtension(file.native());
  const std::string defaultTitle = FileNameSlug(nameWithoutExtension);
  NoteLines note = GetStatusAndFrontMatterYamlEndLineNumbers(file);
  if (note.Lines.empty()) note = WriteSkeleton(settings, file, defaultTitle);
  auto [type, title] = GetTypeAndH1(settings, defaultTitle, note.Lines, note.LineNumber);
  const Platform::FileTimes times = Platform::GetTimes(file);
  MarkdownFile markdownFile{times.Creation,           file.parent_path().native(),
                            Extension(file.native()), file.native(),
                            file.filename().native(), nameWithoutExtension,
                            std::move(title),         times.LastWrite,
                            note.LineNumber,          std::move(type)};
  const bool keepLines = note.Valid && MayBeRewritten(input, file, force);
  return {std::move(markdownFile), keepLines ? std::move(note.Lines) : std::vector<std::string>{}, note.Valid};
}

}  // namespace

void NoteCollection::Add(std::string key, MarkdownFileAndLines note) {
  // The index holds the position the entry is about to take: the third note gets 2. A duplicate
  // key raises before either container has changed.
  if (!Index_.try_emplace(key, Entries_.size()).second) {
    throw Platform::Error(Platform::ErrorKind::DuplicateKey,
                          "An item with the same key has already been added. Key: " + key);
  }
  Entries_.push_back({std::move(key), std::move(note)});
}

const MarkdownFileAndLines* NoteCollection::Find(std::string_view key) const {
  const auto found = Index_.find(std::string(key));
  return found == Index_.end() ? nullptr : &Entries_[found->second].Note;
}

std::vector<fs::path> GetFiles(const Models::AppSettings& settings, const fs::path& folder) {
  std::vector<fs::path> notes;
  for (fs::path& file : Platform::GetFiles(folder, "*.md", Platform::SearchDepth::AllLevels)) {
    if (Platform::IsRegularFile(file) && !IsExcluded(settings, file.native())) notes.push_back(std::move(file));
  }
  return notes;
}

NoteCollection GetRelativeToCollection(const Models::AppSettings& settings, const Input& input,
                                       const std::vector<fs::path>& files, bool force) {
  NoteCollection collection;
  for (const fs::path& file : files) {
    if (!file.has_parent_path()) continue;
    // With the source "/notes", "/notes/Sub/Plan.md" gets the key "Sub/Plan.md". Source and files
    // must be both absolute or both relative: otherwise the relative path is empty, and the second
    // file would raise the duplicate-key error.
    collection.Add(file.lexically_relative(input.Source).generic_string(), ReadNote(settings, input, file, force));
  }
  return collection;
}

NoteCollection GetRelativeToCollection(const Models::AppSettings& settings, const Input& input, bool force) {
  return GetRelativeToCollection(settings, input, GetFiles(settings, input.Source), force);
}

void WarnOfNotesThatAreNoText(Platform::Logger& logger, const NoteCollection& collection) {
  for (const auto& entry : collection) {
    if (!entry.Note.ValidText)
      logger.Warning("<{file}> is not valid text and stays as it is", entry.Note.MarkdownFile.File);
  }
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
