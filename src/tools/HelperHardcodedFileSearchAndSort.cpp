#include "tools/HelperHardcodedFileSearchAndSort.hpp"

#include <string>
#include <string_view>

#include "platform/DateFormat.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/LocalTime.hpp"
#include "platform/TextFile.hpp"

namespace Vorlinde::Helpers::HelperHardcodedFileSearchAndSort {

namespace {

namespace fs = std::filesystem;

// Order matters: "CDE25" names CDE2, and a name with both "BIORAD3" and "Bio-Rad" is BIORAD3's.
constexpr std::string_view kInstruments[] = {
    "BIORAD2", "BIORAD3", "BIORAD4", "BIORAD5", "CDE2",  "CDE3",  "CDE4", "CDE5",    "CDE6",    "HGCV1",   "HGCV2",
    "HGCV3",   "TENCOR1", "TENCOR2", "TENCOR3", "SP101", "SPV01", "SRP",  "WC6Inch", "WC8Inch", "Bio-Rad",
};

enum class Outcome { Ended, Unsorted };

fs::path DayFolder(const fs::path& file) {
  const Platform::LocalDateTime lastWrite = Platform::ToLocal(Platform::GetLastWriteTime(file));
  const auto& date = lastWrite.Date;
  return file.parent_path() / Platform::WeekKey(date) / Platform::FormatDate(date);
}

// Tries the instruments that `text` names, in table order. A failed move leaves the file where
// it was and ends the work on it; the run goes on with the other files.
Outcome SortBy(Platform::Logger& logger, const fs::path& file, const fs::path& dayFolder, std::string_view text) {
  for (const std::string_view instrument : kInstruments) {
    if (text.find(instrument) == std::string_view::npos) continue;
    const fs::path target = dayFolder / std::string(instrument);
    Platform::CreateDirectories(target);
    const fs::path destination = target / file.filename();
    if (Platform::EntryExists(destination) || !Platform::EntryExists(file)) continue;
    try {
      Platform::Move(file, destination);
    } catch (const Platform::Error& error) {
      logger.Warning("<{file}> stays: {Message}", file, error.Message());
    }
    return Outcome::Ended;
  }
  return Outcome::Unsorted;
}

void Sort(Platform::Logger& logger, const fs::path& file) {
  const fs::path dayFolder = DayFolder(file);
  if (SortBy(logger, file, dayFolder, file.filename().string()) == Outcome::Ended) return;
  SortBy(logger, file, dayFolder, Platform::ReadAllText(file));
}

}  // namespace

void HardcodedFileSearchAndSort(Platform::Logger& logger, const fs::path& sourceDirectory,
                                Platform::SearchDepth depth) {
  for (const fs::path& file : Platform::GetFiles(sourceDirectory, "*", depth)) Sort(logger, file);
  logger.Information("{sourceDirectory}", sourceDirectory);
}

}  // namespace Vorlinde::Helpers::HelperHardcodedFileSearchAndSort
