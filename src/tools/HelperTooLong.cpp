#include "tools/HelperTooLong.hpp"

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/IntegerText.hpp"
#include "platform/LocalTime.hpp"
#include "platform/Unicode.hpp"
#include "tools/HelperDeleteEmptyDirectories.hpp"

namespace Vorlinde::Helpers::HelperTooLong {

namespace {

namespace fs = std::filesystem;

std::size_t Length(const std::string& text) { return Platform::ToUtf16(text).size(); }

std::string NameOf(const fs::path& path) { return path.filename().string(); }

std::optional<std::int64_t> TicksOf(const fs::path& folder) { return Platform::ParseInteger(NameOf(folder)); }

[[noreturn]] void NotATickCount(const fs::path& folder) {
  throw Platform::Error(Platform::ErrorKind::Plain,
                        "The folder name '" + NameOf(folder) + "' is out of the range of tick counts.");
}

Platform::Timestamp TimeOf(const fs::path& folder, std::int64_t ticks) {
  if (ticks < 0 || ticks > Platform::kMaximumTicks) NotATickCount(folder);
  return Platform::FromTicks(ticks);
}

// The year of the wall-clock date the ticks count to; needs no time zone, ticks are local.
std::string YearOf(const fs::path& folder, std::int64_t ticks) {
  if (ticks < 0 || ticks > Platform::kMaximumTicks) NotATickCount(folder);
  return std::to_string(static_cast<int>(Platform::WallClockOfTicks(ticks).Date.year()));
}

// Linux keeps no settable creation time, so the last-write time is the one that is set.
void SetDates(const std::vector<fs::path>& directories) {
  for (const fs::path& directory : directories) {
    const std::optional<std::int64_t> ticks = TicksOf(directory);
    if (Length(NameOf(directory)) < 3 || !ticks) return;
    Platform::SetLastWriteTimeWhenItDiffers(directory, TimeOf(directory, *ticks));
  }
}

// The files of an inner folder into <person folder>/<year>/<inner folder's name>; a file whose
// name is taken there stays where it is.
void MoveFiles(const std::string& year, const fs::path& personDirectory, const fs::path& innerDirectory,
               const std::string& innerName) {
  for (const fs::path& file : Platform::GetFiles(innerDirectory)) {
    const fs::path target = personDirectory / year / innerName;
    Platform::CreateDirectories(target);
    const fs::path destination = target / file.filename();
    if (!Platform::EntryExists(destination)) Platform::Move(file, destination);
  }
}

bool IsInnerFolder(const fs::path& folder) {
  const std::string name = NameOf(folder);
  return name.starts_with("X+") || Length(name) == 1;
}

void WalkPersonFolder(const std::string& year, const fs::path& personDirectory) {
  for (const fs::path& classDirectory : Platform::GetDirectories(personDirectory)) {
    const std::vector<fs::path> inner = Platform::GetDirectories(classDirectory);
    if (inner.size() > 1) return;
    if (inner.empty()) continue;
    if (!IsInnerFolder(inner.front())) return;
    if (NameOf(classDirectory) != year) MoveFiles(year, personDirectory, inner.front(), NameOf(inner.front()));
  }
}

// Over the tick folders up to the first that is not named by a number: person folders are
// those named as long as PersonBirthdayFormat, and the first other name ends a tick folder.
void MaybeMoveFiles(const Models::AppSettings& appSettings, const std::vector<fs::path>& directories) {
  const std::size_t personNameLength = Length(appSettings.PersonBirthdayFormat());
  for (const fs::path& directory : directories) {
    const std::optional<std::int64_t> ticks = TicksOf(directory);
    if (!ticks) return;
    const std::string year = YearOf(directory, *ticks);
    for (const fs::path& personDirectory : Platform::GetDirectories(directory)) {
      if (Length(NameOf(personDirectory)) != personNameLength) break;
      WalkPersonFolder(year, personDirectory);
    }
  }
}

}  // namespace

void UpdateDateVerifyAndGetTicksDirectories(Platform::Logger& logger, const Models::AppSettings& appSettings,
                                            const fs::path& folder) {
  const std::vector<fs::path> directories = Platform::GetDirectories(folder);
  SetDates(directories);
  MaybeMoveFiles(appSettings, directories);
  HelperDeleteEmptyDirectories::DeleteOldLogFilesAndDeleteEmptyDirectories(logger, std::nullopt, std::nullopt, folder);
}

}  // namespace Vorlinde::Helpers::HelperTooLong
