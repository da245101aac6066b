/*
 * Inspects archives with the separate unzip tool instead of the project's own zip code, so a
 * mistake there cannot confirm itself, and reads file dates straight from the file system.
 */
#include "support/ZipFixtures.hpp"

#include <sys/stat.h>

#include <ctime>
#include <sstream>
#include <stdexcept>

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
  struct stat info {};
  // lstat gives the date of a link itself, matching what Touch sets.
  if (lstat(path.c_str(), &info) != 0) throw std::runtime_error("missing " + path.string());
  std::tm parts{};
  gmtime_r(&info.st_mtime, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

}  // namespace Vorlinde::Testing
