#include "support/ZipFixtures.hpp"

#include <fmt/format.h>

#include <chrono>
#include <sstream>
#include <stdexcept>

#include "support/ProgramRun.hpp"
#include "support/ShellCommand.hpp"

namespace Vorlinde::Testing {

std::vector<std::string> ZipEntryNames(const std::filesystem::path& archive) {
  const CommandOutput listing = Shell("unzip -Z1 " + Quoted(archive));
  if (listing.ExitCode != 0) throw std::runtime_error("unzip -Z1 failed: " + listing.Output);
  std::vector<std::string> names;
  std::istringstream lines(listing.Output);
  for (std::string line; std::getline(lines, line);) names.push_back(line);
  return names;
}

bool ZipIsIntact(const std::filesystem::path& archive) { return Shell("unzip -tq " + Quoted(archive)).ExitCode == 0; }

std::string ZipEntryContent(const std::filesystem::path& archive, const std::string& entry) {
  // Shell joins both output streams, so a complaint from unzip, for instance about a missing
  // entry, becomes part of the returned text.
  return Shell("unzip -p " + Quoted(archive) + " " + Quoted(entry)).Output;
}

std::string LastWrite(const std::filesystem::path& path) {
  // Calendar arithmetic on seconds: a time_point in nanoseconds would overflow past 2262.
  using namespace std::chrono;
  const sys_seconds time = LastWriteSeconds(path);
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                     clock.minutes().count(), clock.seconds().count());
}

}  // namespace Vorlinde::Testing
