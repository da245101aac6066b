#include "tools/day/Helper20231016.hpp"

#include <chrono>

#include "platform/DateFormat.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/LocalTime.hpp"

namespace Vorlinde::Day::Helper20231016 {

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::hours kAge{84};

fs::path DayFolder(const fs::path& archive, const fs::path& group, Platform::Timestamp created) {
  const Platform::LocalDateTime local = Platform::ToLocal(created);
  return archive / group.filename() / Platform::WeekKey(local.Date) / Platform::FormatDateTime(local, "yyyy-MM-dd");
}

}  // namespace

void MoveDirectory(Platform::Logger& logger, const fs::path& folder) {
  const Platform::Timestamp limit = Platform::Now() - kAge;
  const fs::path full = fs::absolute(folder).lexically_normal();
  if (!full.has_relative_path()) throw Platform::Error(Platform::ErrorKind::Plain);
  const fs::path archive = full.parent_path() / "Archive";
  if (!Platform::IsRealDirectory(archive)) throw Platform::Error(Platform::ErrorKind::NotSupported);
  for (const fs::path& group : Platform::GetDirectories(folder)) {
    for (const fs::path& run : Platform::GetDirectories(group)) {
      const Platform::Timestamp created = Platform::GetTimes(run).Creation;
      if (created > limit) continue;
      const fs::path target = DayFolder(archive, group, created);
      if (!Platform::IsRealDirectory(target)) continue;
      Platform::Move(run, target / run.filename());
      logger.Information("{directory.CreationTime} - {directory.Name}",
                         Platform::FormatDateTime(Platform::ToLocal(created), "MM/dd/yyyy HH:mm:ss"), run.filename());
    }
  }
}

}  // namespace Vorlinde::Day::Helper20231016
