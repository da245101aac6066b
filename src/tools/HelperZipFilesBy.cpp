#include "tools/HelperZipFilesBy.hpp"

#include <fmt/format.h>
#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/DateFormat.hpp"
#include "platform/Error.hpp"
#include "platform/LocalTime.hpp"
#include "platform/Regex.hpp"
#include "platform/StopRequest.hpp"
#include "platform/TemporaryFile.hpp"
#include "platform/Unicode.hpp"
#include "platform/ZipArchive.hpp"
#include "tools/HelperDeleteEmptyDirectories.hpp"
#include "tools/HelperZipFilesByPacking.hpp"

namespace Vorlinde::Helpers::HelperZipFilesBy {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using Platform::Timestamp;

// Archives an earlier, interrupted run was writing are not the user's: they go before a new run
// lists the folder.
void RemoveStaleArchives(Platform::Logger& logger, const fs::path& folder) {
  for (const fs::path& stale : Platform::RemoveStaleTemporaryFiles(folder)) {
    logger.Information("<{file}> left by an interrupted run is removed", stale);
  }
}

// A packed file is deleted only as it was read: one written to since stays beside its archive.
void DeletePacked(Platform::Logger& logger, const Platform::ZipWriter& writer) {
  for (const Platform::PackedFile& packed : writer.PackedFiles()) {
    if (packed.ChangedWhileRead || !Platform::DeleteFileIfUnchanged(packed.File, packed.Identity)) {
      logger.Warning("<{file}> changed after it was packed into <{archive}> and stays", fs::path(packed.File),
                     writer.Path());
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Weekly archives (key Z)

constexpr year_month_day kFirstGridDay = 2019y / March / 8;
constexpr std::int64_t kTicksPerDay = 864'000'000'000;

// Every week key since the first grid day, with the earliest midnight that falls in it.
struct WeekGrid {
  std::unordered_map<std::string, year_month_day> Dates;
  Timestamp End;  // the first grid midnight later than now
};

WeekGrid BuildWeekGrid(Timestamp now) {
  WeekGrid grid;
  for (sys_days day{kFirstGridDay};; day += days{1}) {
    const Timestamp midnight = Platform::FromLocal(year_month_day{day});
    if (midnight > now) {
      grid.End = midnight;
      return grid;
    }
    grid.Dates.try_emplace(Platform::WeekKey(year_month_day{day}), year_month_day{day});
  }
}

std::size_t TickLength(Timestamp now) { return std::to_string(Platform::Ticks(now) - 6 * kTicksPerDay).size(); }

// The files of one folder grouped by key, keys and files in the order they were first met. The
// paths of a group share one text: a folder may hold tens of thousands of files.
class GroupMap {
 public:
  void Add(const std::string& key, std::string_view file) {
    const auto [found, isNew] = Index_.try_emplace(key, Groups_.size());
    if (isNew) Groups_.push_back({key, {}});
    Groups_[found->second].Files.Add(file);
  }
  struct Group {
    std::string Key;
    PathList Files;
  };
  std::vector<Group>& Groups() { return Groups_; }

 private:
  std::vector<Group> Groups_;
  std::unordered_map<std::string, std::size_t> Index_;
};

// What every folder of one run shares.
struct WeeklyRun {
  Platform::Logger& Logger;
  fs::path Source;
  Platform::SearchDepth Depth;
  std::string DayFormat;
  WeekGrid Grid;
  std::string SkipKey;
  std::size_t TickLength;
  Platform::Regex LowerAlphaAlphaAndNumber{"[a-zA-Z0-9]{1,}"};
};

Platform::LocalDateTime DayBefore(Platform::LocalDateTime time) {
  time.Date = year_month_day{sys_days{time.Date} - days{1}};
  return time;
}

// A name carries its date when it holds the last-write or the creation date, or the day before
// either, in one of the four usual forms.
bool NameCarriesItsDate(std::string_view name, const Platform::LocalDateTime& lastWrite,
                        const Platform::LocalDateTime& creation) {
  const auto holdsOneOf = [name](const Platform::LocalDateTime& written, const Platform::LocalDateTime& created) {
    const Platform::LocalDateTime* order[] = {&written, &written, &created, &created,
                                              &written, &written, &created, &created};
    const char* patterns[] = {"yyyyMMdd", "yyyy-MM-dd", "yyyyMMdd", "yyyy-MM-dd",
                              "yyMMdd",   "yy-MM-dd",   "yyMMdd",   "yy-MM-dd"};
    for (std::size_t i = 0; i < std::size(patterns); ++i) {
      if (name.find(Platform::FormatDateTime(*order[i], patterns[i])) != std::string_view::npos) return true;
    }
    return false;
  };
  return holdsOneOf(lastWrite, creation) || holdsOneOf(DayBefore(lastWrite), DayBefore(creation));
}

bool ParsesAsInt64(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// A name longer than a tick count that holds a run of exactly the tick count's length is taken
// for a tick-named file, after which the folder is no longer examined.
bool HoldsTickCount(const WeeklyRun& run, std::string_view name) {
  if (Platform::ToUtf16(name).size() <= run.TickLength) return false;
  for (const Platform::RegexMatch& match : run.LowerAlphaAlphaAndNumber.Matches(name)) {
    if (match[0].Length == run.TickLength && ParsesAsInt64(match[0].Value)) return true;
  }
  return false;
}

std::string GroupKey(const WeeklyRun& run, const Platform::LocalDateTime& lastWrite) {
  std::string key = Platform::WeekKey(lastWrite.Date);
  if (!run.DayFormat.empty()) key.append("_").append(Platform::FormatDateTime(lastWrite, run.DayFormat));
  return key;
}

// The listing is walked as it comes rather than held whole: a folder may hold tens of thousands
// of files.
GroupMap GroupDatedFiles(const WeeklyRun& run, const fs::path& folder) {
  GroupMap groups;
  bool examining = true;
  const auto examine = [&](std::string_view path, bool) {
    if (!examining || path.ends_with(".zip")) return;
    const Platform::FileTimes times = Platform::GetTimes(fs::path(path));
    if (times.Creation > run.Grid.End) return;
    const std::string_view name = path.substr(path.rfind('/') + 1);
    const Platform::LocalDateTime lastWrite = Platform::ToLocal(times.LastWrite);
    if (!NameCarriesItsDate(name, lastWrite, Platform::ToLocal(times.Creation))) {
      if (HoldsTickCount(run, name)) examining = false;
      return;
    }
    const std::string key = GroupKey(run, lastWrite);
    if (key != run.SkipKey) groups.Add(key, path);
  };
  Platform::ForEachListed(folder, "*", run.Depth, Platform::Listed::Files, Platform::EntryKinds::RegularFiles, examine);
  return groups;
}

fs::path FreeArchivePath(const fs::path& target, const std::string& key) {
  fs::path path = target / (key + ".zip");
  if (!Platform::EntryExists(path)) return path;
  for (std::int16_t number = 101;; ++number) {
    path = target / fmt::format("{}_{}.zip", key, number);
    if (!Platform::EntryExists(path) || number == 32766) return path;
  }
}

// A group handed to the workers, with the archive's name as it was then.
struct PlannedGroup {
  std::string Key;
  std::size_t Ticket;
};

// A folder listed and grouped, its groups handed to the workers. What a sequential run would
// have logged or raised while doing so waits for the folder's turn.
struct PlannedFolder {
  fs::path Folder;
  fs::path Target;
  bool ZipPathExists = false;
  std::vector<fs::path> StaleRemoved;
  std::vector<PlannedGroup> Groups;
  std::exception_ptr Failure;
};

PlannedFolder PlanFolder(const WeeklyRun& run, PackingPool& pool, const fs::path& folder) {
  PlannedFolder planned;
  planned.Folder = folder;
  const fs::path parent = folder.parent_path();
  const std::optional<fs::path> zipPath = parent.empty() ? std::nullopt : std::optional<fs::path>(parent / "ZipPath");
  try {
    planned.ZipPathExists = zipPath && Platform::IsRealDirectory(*zipPath);
    planned.Target = planned.ZipPathExists ? *zipPath : folder;
    planned.StaleRemoved = Platform::RemoveStaleTemporaryFiles(planned.Target);
    GroupMap groups = GroupDatedFiles(run, folder);
    // What the listing of a large folder took is free now, but would stay with this thread while
    // the workers take their own for the archives.
    malloc_trim(0);
    for (GroupMap::Group& group : groups.Groups()) {
      const std::size_t ticket = pool.Submit({FreeArchivePath(planned.Target, group.Key), std::move(group.Files)});
      planned.Groups.push_back({group.Key, ticket});
    }
  } catch (...) {
    planned.Failure = std::current_exception();
  }
  return planned;
}

// Puts the group's archive in place under the name that is free now, as a sequential run would
// have chosen it here, and deletes what it holds. A file whose name the archive cannot hold
// stays where it is; the others are packed.
void CommitGroup(Platform::Logger& logger, PackingPool& pool, const PlannedFolder& planned, const PlannedGroup& group) {
  Platform::StopIfRequested();
  const fs::path archivePath = FreeArchivePath(planned.Target, group.Key);
  if (Platform::EntryExists(archivePath)) {
    throw Platform::Error(Platform::ErrorKind::InputOutput, "The file '" + archivePath.string() + "' already exists.");
  }
  PackedGroup packed = pool.Take(group.Ticket);
  for (const auto& [file, reason] : packed.LeftOut) logger.Warning("<{file}> stays: {reason}", file, reason);
  if (packed.Failure) std::rethrow_exception(packed.Failure);
  if (!packed.Writer) return;
  packed.Writer->Place(archivePath);
  DeletePacked(logger, *packed.Writer);
}

// Archives named by a known week (a numbered one too) get the week's first grid day.
bool DateWeekArchives(const WeeklyRun& run, const fs::path& target) {
  bool dated = false;
  for (const fs::path& archive : Platform::GetFiles(target, "*.zip", Platform::SearchDepth::TopOnly)) {
    std::string name = archive.stem().string();
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
      const std::size_t separator = name.find('_', start);
      parts.push_back(name.substr(start, separator - start));
      if (separator == std::string::npos) break;
      start = separator + 1;
    }
    if (parts.size() > 2) name = parts[0] + "_" + parts[1] + "_" + parts[2];
    const auto found = run.Grid.Dates.find(name);
    if (found == run.Grid.Dates.end()) continue;
    try {
      Platform::SetLastWriteTime(archive, Platform::FromLocal(found->second));
      dated = true;
    } catch (const Platform::Error&) {
      // An archive that keeps its old date is still a complete archive.
    }
  }
  return dated;
}

bool ZipFolderByDate(const WeeklyRun& run, PackingPool& pool, const PlannedFolder& planned) {
  const fs::path& folder = planned.Folder;
  const fs::path parent = folder.parent_path();
  for (const fs::path& stale : planned.StaleRemoved) {
    run.Logger.Information("<{file}> left by an interrupted run is removed", stale);
  }
  if (planned.Failure) std::rethrow_exception(planned.Failure);
  const bool zipPathExists = planned.ZipPathExists;
  const fs::path& target = planned.Target;
  for (const PlannedGroup& group : planned.Groups) {
    CommitGroup(run.Logger, pool, planned, group);
    if (zipPathExists) {
      try {
        Platform::SetLastWriteTime(parent, Platform::Now());
      } catch (const Platform::Error&) {
        // The parent's date only tells the user that archives arrived.
      }
    }
  }
  const bool dated = DateWeekArchives(run, target);
  // "ZipPath" receives the archives of the folders that follow it in the listing, so it is not
  // removed while it is empty.
  const bool isTarget = zipPathExists && folder == target;
  if (folder.native() != run.Source.native() && !isTarget) {
    try {
      HelperDeleteEmptyDirectories::DeleteOldLogFilesAndDeleteEmptyDirectories(run.Logger, std::nullopt, std::nullopt,
                                                                               folder);
    } catch (const Platform::RunStopped&) {
      throw;
    } catch (const std::exception&) {
      // A folder that could not be removed is only left over, never lost.
    }
  }
  run.Logger.Information("{topDirectory}", folder);
  return dated;
}

// ---------------------------------------------------------------------------------------------
// Folder archives (key Y)

constexpr int kDeepestLevel = 5;

void PackShallowestFolders(Platform::Logger& logger, const fs::path& folder, int level) {
  const std::vector<fs::path> files = Platform::GetFiles(folder, "*", Platform::SearchDepth::TopOnly);
  if (level == kDeepestLevel) {
    if (files.empty()) throw Platform::Error(Platform::ErrorKind::NotSupported, "Files are too deep!");
    ZipDirectory(logger, folder);
    return;
  }
  if (std::any_of(files.begin(), files.end(), [](const fs::path& file) { return !file.string().ends_with(".zip"); })) {
    ZipDirectory(logger, folder);
    return;
  }
  for (const fs::path& child : Platform::GetDirectories(folder)) PackShallowestFolders(logger, child, level + 1);
}

// The entry name of `path` below `directory`: the listed path without the folder's own path and
// the separator after it.
std::string RelativeName(const fs::path& directory, const fs::path& path) {
  return path.string().substr(directory.string().size() + 1);
}

// The entry name for a file whose name the archive holds already (from an earlier run): " (2)",
// " (3)" and so on before the extension of its last segment, so that both versions are kept.
std::string FreeEntryName(const Platform::ZipWriter& writer, const std::string& name) {
  if (!writer.HoldsEntry(name)) return name;
  const std::size_t segment = name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1;
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot <= segment) dot = name.size();
  for (int number = 2;; ++number) {
    std::string candidate = fmt::format("{} ({}){}", name.substr(0, dot), number, name.substr(dot));
    if (!writer.HoldsEntry(candidate)) return candidate;
  }
}

Platform::ZipWriter WriteFolderArchive(Platform::Logger& logger, const fs::path& archivePath, bool update,
                                       const fs::path& directory, const std::vector<fs::path>& folders,
                                       const std::vector<fs::path>& files) {
  Platform::ZipWriter writer =
      update ? Platform::ZipWriter::Update(archivePath) : Platform::ZipWriter::Create(archivePath);
  for (const fs::path& folder : folders) writer.AddDirectory(RelativeName(directory, folder), folder);
  for (const fs::path& file : files) {
    const std::string name = RelativeName(directory, file);
    const std::string entry = FreeEntryName(writer, name);
    if (entry != name) {
      logger.Warning("<{file}> goes into <{archive}> as <{entry}>: an entry of its name is there already", file,
                     archivePath, entry);
    }
    writer.AddFile(entry, file);
  }
  writer.Commit();
  return writer;
}

// Removes the packed folder tree, deepest folders first, as far as it is empty once the packed
// files are gone; anything else found in it stays with the folders that hold it.
void RemovePackedTree(Platform::Logger& logger, const fs::path& directory, const std::vector<fs::path>& folders,
                      const fs::path& archivePath) {
  for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
    if (Platform::IsEmptyDirectory(*folder)) Platform::DeleteEmptyDirectory(*folder);
  }
  if (Platform::IsEmptyDirectory(directory)) {
    Platform::DeleteEmptyDirectory(directory);
  } else {
    logger.Information("<{directory}> keeps what is not in <{archive}>!", directory, archivePath);
  }
}

// ---------------------------------------------------------------------------------------------
// Dates from package archives (key S)

std::string_view LastSegment(std::string_view name) {
  const std::size_t separator = name.find_last_of("/\\");
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

std::optional<Timestamp> KeyEntryTime(const fs::path& archive, std::string_view keyFileExtension) {
  const Platform::ZipReader reader(archive);
  for (const Platform::ZipEntryInfo& entry : reader.Entries()) {
    if (LastSegment(entry.Name).ends_with(keyFileExtension)) return entry.LastWrite;
  }
  return std::nullopt;
}

bool DateFilesMatching(const fs::path& folder, const std::string& pattern, Timestamp time) {
  bool changed = false;
  for (const fs::path& file : Platform::GetFiles(folder, pattern, Platform::SearchDepth::TopOnly)) {
    changed = Platform::SetLastWriteTimeWhenItDiffers(file, time) || changed;
  }
  return changed;
}

fs::path FreeErrorName(const fs::path& archive) {
  std::string name = archive.string() + ".err";
  for (int number = 0; number < 32767 && Platform::EntryExists(name); ++number) name += std::to_string(number);
  return name;
}

void MoveAside(Platform::Logger& logger, const fs::path& archive) {
  try {
    Platform::Move(archive, FreeErrorName(archive));
  } catch (const Platform::Error&) {
    logger.Information("<{zipFile}> couldn't be moved!", archive);
  }
}

}  // namespace

bool ZipFilesByDate(Platform::Logger& logger, const fs::path& source, Platform::SearchDepth depth,
                    std::string_view dayFormat) {
  const Timestamp now = Platform::Now();
  WeeklyRun run{logger,
                source,
                depth,
                std::string(dayFormat),
                BuildWeekGrid(now),
                Platform::WeekKey(Platform::ToLocal(now).Date),
                TickLength(now)};
  std::vector<fs::path> folders = Platform::GetDirectories(source);
  if (folders.empty()) folders.push_back(source);
  PackingPool pool(std::thread::hardware_concurrency());
  bool dated = false;
  std::optional<PlannedFolder> planned = PlanFolder(run, pool, folders[0]);
  for (std::size_t index = 0; index < folders.size(); ++index) {
    // A folder that packs into itself shares nothing with the next one, whose groups can then be
    // packed meanwhile; archives gathered in "ZipPath" are named one folder after the other.
    const bool next = index + 1 < folders.size();
    std::optional<PlannedFolder> following;
    if (next && !planned->ZipPathExists) following = PlanFolder(run, pool, folders[index + 1]);
    dated = ZipFolderByDate(run, pool, *planned) || dated;
    if (next && !following) following = PlanFolder(run, pool, folders[index + 1]);
    planned = std::move(following);
  }
  return dated;
}

void ZipFilesByDirectoryWithFile(Platform::Logger& logger, const fs::path& source) {
  for (const fs::path& folder : Platform::GetDirectories(source)) PackShallowestFolders(logger, folder, 1);
}

void ZipDirectory(Platform::Logger& logger, const fs::path& directory) {
  logger.Information("{directory}", directory);
  const fs::path archivePath = directory.string() + ".zip";
  const std::vector<fs::path> files = Platform::GetFiles(directory, "*", Platform::SearchDepth::AllLevels);
  const std::vector<fs::path> folders = Platform::GetDirectories(directory, "*", Platform::SearchDepth::AllLevels);
  RemoveStaleArchives(logger, directory.has_parent_path() ? directory.parent_path() : fs::path("."));
  const auto pack = [&]() -> Platform::ZipWriter {
    try {
      return WriteFolderArchive(logger, archivePath, Platform::EntryExists(archivePath), directory, folders, files);
    } catch (const Platform::Error&) {
      // A second try starts a new archive, which must not be made over one that is there: the
      // archive of an earlier run may hold the only copy of its files.
      if (Platform::EntryExists(archivePath)) throw;
      return WriteFolderArchive(logger, archivePath, false, directory, folders, files);
    }
  };
  const Platform::ZipWriter writer = pack();
  DeletePacked(logger, writer);
  RemovePackedTree(logger, directory, folders, archivePath);
}

bool SetDateFromZipEntry(Platform::Logger& logger, const fs::path& source, Platform::SearchDepth depth) {
  Platform::CreateDirectories(source);
  const bool nupkg =
      SetDateFromZipEntry(logger, Platform::GetFiles(source, "*.nupkg", depth), ".nuspec", "icon", "readme");
  const bool vsix = SetDateFromZipEntry(logger, Platform::GetFiles(source, "*.vsix", depth), ".vsixmanifest", "", "");
  return nupkg || vsix;
}

bool SetDateFromZipEntry(Platform::Logger& logger, const std::vector<fs::path>& zipFiles,
                         std::string_view keyFileExtension, std::string_view keyFileExtensionB,
                         std::string_view keyFileExtensionC) {
  bool changed = false;
  for (const fs::path& archive : zipFiles) {
    try {
      const std::optional<Timestamp> time = KeyEntryTime(archive, keyFileExtension);
      if (!time || !archive.has_parent_path()) continue;
      const fs::path folder = archive.parent_path();
      changed = Platform::SetLastWriteTimeWhenItDiffers(archive, *time) || changed;
      changed = DateFilesMatching(folder, std::string("*").append(keyFileExtension), *time) || changed;
      if (!keyFileExtensionB.empty())
        changed = DateFilesMatching(folder, std::string(keyFileExtensionB), *time) || changed;
      if (!keyFileExtensionC.empty())
        changed = DateFilesMatching(folder, std::string(keyFileExtensionC), *time) || changed;
    } catch (const Platform::Error&) {
      logger.Information("<{zipFile}> is invalid!", archive);
      MoveAside(logger, archive);
    }
  }
  return changed;
}

}  // namespace Vorlinde::Helpers::HelperZipFilesBy
