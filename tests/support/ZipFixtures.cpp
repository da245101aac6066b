#include "support/ZipFixtures.hpp"

#include <fmt/chrono.h>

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
  return Shell("unzip -p " + Quoted(archive) + " " + Quoted(entry)).Output;
}

std::string LastWrite(const std::filesystem::path& path) {
  return fmt::format("{:%Y-%m-%d %H:%M:%S}", LastWriteSeconds(path));
}

}  // namespace Vorlinde::Testing
