#include "notes/HelperCreateNoteFiles.hpp"

#include <fmt/format.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "notes/FileNameSlug.hpp"
#include "notes/NoteReader.hpp"
#include "platform/CharacterClass.hpp"
#include "platform/DateFormat.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/FixedLocations.hpp"
#include "platform/LocalTime.hpp"
#include "platform/OrdinalText.hpp"
#include "platform/TextFile.hpp"
#include "tools/HelperDeleteEmptyDirectories.hpp"

namespace Vorlinde::Helpers::HelperCreateNoteFiles {

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Platform::Error;
using Platform::ErrorKind;

constexpr std::string_view kStarLine = "*** *** *** *** *** *** *** *** ***";

std::string JoinedWithCommas(const Lines& lines) {
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += ',';
    joined += lines[i];
  }
  return joined;
}

// Turns only the note's own link into bold text: the other links of the line are the user's.
bool BoldSelfLinks(Lines& lines, const std::string& name) {
  const std::string link = "[[" + name + "]]";
  bool changed = false;
  for (std::string& line : lines) {
    if (line.find(link) == std::string::npos) continue;
    line = Platform::ReplaceAll(line, link, "__" + name + "__");
    changed = true;
  }
  return changed;
}

void MoveAway(const fs::path& note, std::int64_t ticks) {
  const fs::path target = OtherDrivePath(note, ticks);
  Platform::CreateDirectories(target.parent_path());
  if (!Platform::EntryExists(target)) Platform::Move(note, target);
}

void CleanNote(Platform::Logger& logger, const fs::path& note, std::int64_t ticks) {
  const HelperMarkdown::NoteLines read = HelperMarkdown::GetStatusAndFrontMatterYamlEndLineNumbers(note);
  if (read.Lines.empty()) return;
  Lines lines = read.Lines;
  if (BoldSelfLinks(lines, HelperMarkdown::FileNameWithoutExtension(note.native()))) {
    if (read.Valid) {
      Platform::WriteAllText(note, Platform::TerminateLines(lines));
    } else {
      // Ill-formed bytes cannot be written back as they were.
      logger.Warning("<{file}> is not valid text and stays as it is", note);
      lines = read.Lines;
    }
  }
  if (IsOldDailyTemplate(lines)) MoveAway(note, ticks);
}

std::vector<fs::path> RegularFiles(const fs::path& folder, std::string_view pattern, Platform::SearchDepth depth) {
  std::vector<fs::path> files;
  for (fs::path& file : Platform::GetFiles(folder, pattern, depth)) {
    if (Platform::IsRegularFile(file)) files.push_back(std::move(file));
  }
  return files;
}

std::vector<fs::path> ImportFiles(const fs::path& folder) {
  std::vector<fs::path> files = RegularFiles(folder, "*.csv", Platform::SearchDepth::TopOnly);
  for (fs::path& file : RegularFiles(folder, "*.tsv", Platform::SearchDepth::TopOnly)) files.push_back(std::move(file));
  return files;
}

std::string Format(const std::chrono::year_month_day& date, std::string_view pattern) {
  Platform::LocalDateTime time;
  time.Date = date;
  return Platform::FormatDateTime(time, pattern);
}

std::string DailyNote(const std::chrono::year_month_day& day) {
  return Platform::TerminateLines({"---", "type: daily-note", "created: " + Format(day, "yyyy-MM-dd"), "---", "",
                                   "# " + Format(day, "yyyy-MM-dd dddd"), "", "```bash", "", "```"});
}

// A week folder's time is set once its notes are in it: every note written into a folder here
// moves the folder's last-write time to the moment of writing.
class WeekFolderTimes {
 public:
  void Written(const fs::path& weekFolder, Platform::Timestamp day) {
    if (weekFolder == Folder_) return;
    Flush();
    Folder_ = weekFolder;
    Time_ = day;
  }
  void Flush() {
    if (!Folder_.empty()) Platform::SetLastWriteTime(Folder_, Time_);
  }

 private:
  fs::path Folder_;
  Platform::Timestamp Time_{};
};

std::optional<std::string_view> Separator(std::string_view header) {
  if (header.starts_with("type,title,description,tags,links,body")) return ",";
  if (header.starts_with("type\ttitle\tdescription\ttags\tlinks\tbody")) return "\t";
  return std::nullopt;
}

fs::path ImportedNotePath(const fs::path& folder, std::string_view type, std::string_view title) {
  const std::string typeSlug = ImportSlug(Platform::TrimWhiteSpace(type));
  const std::string name = ImportSlug(Platform::TrimWhiteSpace(title)) + ".md";
  // The slugs hold no "/" and can be neither "." nor "..": the note stays in the import file's folder.
  return typeSlug.empty() ? folder / name : folder / typeSlug / name;
}

void ImportRows(const fs::path& file, const Lines& lines, std::string_view separator, std::int64_t ticks) {
  const std::vector<std::string_view> header = Platform::Split(lines.front(), separator);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string_view> cells = Platform::Split(lines[i], separator);
    if (cells.size() < 6) continue;
    const fs::path note = ImportedNotePath(file.parent_path(), cells[0], cells[1]);
    Platform::CreateDirectories(note.parent_path());
    Platform::ReplaceFile(note, GetImportedNote(cells, header, ticks));
  }
}

}  // namespace

bool IsOldDailyTemplate(const Lines& lines) {
  static const std::string kTemplate = [] {
    const std::string s(kStarLine);
    return JoinedWithCommas({"", s, s, s, "", "TODO:", s, s, "", "Notes:", s, s});
  }();
  if (lines.empty()) return false;
  Lines withoutFirst = lines;
  withoutFirst.front().clear();
  return JoinedWithCommas(withoutFirst) == kTemplate;
}

fs::path OtherDrivePath(const fs::path& file, std::int64_t ticks) {
  // Normal form first: a ".." left in the path would climb out of the tick-named folder.
  const fs::path absolute = fs::absolute(file).lexically_normal();
  return Platform::LocalApplicationDataDirectory() / "Vorlinde" / "other-drive" / std::to_string(ticks) /
         absolute.relative_path();
}

void CleanExistingFiles(Platform::Logger& logger, const fs::path& folder, std::int64_t ticks) {
  for (const fs::path& note : RegularFiles(folder, "*.md", Platform::SearchDepth::AllLevels)) {
    CleanNote(logger, note, ticks);
  }
  HelperDeleteEmptyDirectories::DeleteOldLogFilesAndDeleteEmptyDirectories(logger, std::nullopt, std::nullopt, folder);
  // The clean-up takes an empty chosen folder too, and the new notes are to be written into it.
  if (!Platform::EntryExists(folder)) Platform::CreateDirectories(folder);
}

void CreateDailyNotes(const fs::path& folder, std::int64_t ticks) {
  using namespace std::chrono;
  const Platform::Timestamp first = Platform::Now();
  const Platform::Timestamp second = Platform::Now();
  // From now plus one day to now plus 1000 days, rounded up: one day more once the clock moved.
  const int count = second > first ? 1000 : 999;
  const Platform::LocalDateTime start = Platform::ToLocal(first);
  const fs::path tickFolder = folder / std::to_string(ticks);
  WeekFolderTimes weekFolderTimes;
  for (int i = 0; i < count; ++i) {
    const year_month_day day{sys_days{start.Date} + days{1 + i}};
    const fs::path weekFolder = tickFolder / Format(day, "yyyy") / fmt::format("Week_{:02}", Platform::WeekOfYear(day));
    Platform::CreateDirectories(weekFolder);
    const fs::path note = weekFolder / (Format(day, "yyyy-MM-dd") + ".md");
    if (Platform::EntryExists(note)) continue;
    Platform::WriteAllText(note, DailyNote(day));
    weekFolderTimes.Written(weekFolder,
                            Platform::FromLocal(day, start.Hour, start.Minute, start.Second, start.Nanosecond));
  }
  weekFolderTimes.Flush();
}

void CreateImportFiles(std::int64_t ticks, const std::vector<fs::path>& files) {
  for (const fs::path& file : files) {
    if (!file.has_parent_path()) continue;
    const Platform::DecodedText text = Platform::ReadText(file);
    const Lines lines = Platform::SplitLines(text.Text);
    if (lines.empty()) continue;
    const std::optional<std::string_view> separator = Separator(lines.front());
    // Any other CSV file is passed over whatever its bytes: only an import file must be text.
    if (!separator) continue;
    if (!text.Valid) {
      throw Error(ErrorKind::NotSupported,
                  "<" + file.string() + "> is not valid text in its encoding: no note was imported from it!");
    }
    ImportRows(file, lines, *separator, ticks);
  }
}

void CreateNoteFiles(Platform::Logger& logger, const fs::path& folder) {
  const std::int64_t ticks = Platform::Ticks(Platform::Now());
  CleanExistingFiles(logger, folder, ticks);
  const std::vector<fs::path> importFiles = ImportFiles(folder);
  if (importFiles.empty()) {
    CreateDailyNotes(folder, ticks);
  } else {
    CreateImportFiles(ticks, importFiles);
  }
}

}  // namespace Vorlinde::Helpers::HelperCreateNoteFiles
