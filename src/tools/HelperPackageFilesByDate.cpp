#include "tools/HelperPackageFilesByDate.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/OrdinalText.hpp"
#include "platform/TextFile.hpp"
#include "platform/Unicode.hpp"
#include "tools/PackageJson.hpp"

namespace Vorlinde::Helpers::HelperPackageFilesByDate {

namespace {

namespace fs = std::filesystem;
using Models::PackageTime;
using TimeMap = std::map<std::string, PackageTime>;

void SetLastWriteTimeWhenItDiffers(const fs::path& file, const PackageTime& time) {
  if (Platform::Ticks(Platform::GetLastWriteTime(file)) != time.Ticks()) Platform::SetLastWriteTime(file, time.Instant);
}

// The stem after the package's own name and the separator that follows it ("18.0.0-beta.1" of
// "node-18.0.0-beta.1" in the folder "node"), counted in UTF-16 units.
std::optional<std::string> VersionAfterPackageName(const std::string& stem, const std::string& folderName) {
  const std::u16string stemUnits = Platform::ToUtf16(stem);
  const std::size_t nameLength = Platform::ToUtf16(folderName).size();
  // A stem one unit longer than the folder name passes, and its substr starts right at the end,
  // giving an empty version.
  if (stemUnits.size() <= nameLength) return std::nullopt;
  return Platform::FromUtf16(std::u16string_view(stemUnits).substr(nameLength + 1));
}

// Dates one package file and returns the times found for it.
std::vector<PackageTime> DatePackageFile(const fs::path& package, const std::string& folderName, const TimeMap& times) {
  std::vector<PackageTime> found;
  const std::string stem = package.stem().string();
  for (const std::string_view part : Platform::Split(stem, "-")) {
    const auto time = times.find(std::string(part));
    if (time == times.end()) continue;
    found.push_back(time->second);
    SetLastWriteTimeWhenItDiffers(package, time->second);
  }
  if (!found.empty()) return found;
  if (const std::optional<std::string> version = VersionAfterPackageName(stem, folderName)) {
    const auto time = times.find(*version);
    if (time != times.end()) {
      found.push_back(time->second);
      SetLastWriteTimeWhenItDiffers(package, time->second);
    }
  }
  return found;
}

void DateFolder(const fs::path& document, const TimeMap& times) {
  const fs::path folder = document.parent_path();
  const std::string folderName = folder.filename().string();
  std::vector<PackageTime> dates;
  std::vector<fs::path> packages = Platform::GetFiles(folder, "*.tgz", Platform::SearchDepth::TopOnly);
  std::erase_if(packages, [](const fs::path& file) { return !Platform::IsRegularFile(file); });
  // Only the last package file's times decide the document's date.
  for (const fs::path& package : packages) dates = DatePackageFile(package, folderName, times);
  if (dates.empty()) return;
  const auto latest = std::max_element(
      dates.begin(), dates.end(), [](const PackageTime& a, const PackageTime& b) { return a.Ticks() < b.Ticks(); });
  SetLastWriteTimeWhenItDiffers(document, *latest);
}

}  // namespace

void SetDateFromJsonEntry(Platform::Logger&, const fs::path& source, Platform::SearchDepth depth) {
  Platform::CreateDirectories(source);
  for (const fs::path& document : Platform::GetFiles(source, "package.json", depth)) {
    if (document.parent_path().empty() || !Platform::IsRegularFile(document)) continue;
    const std::optional<Models::PackageJson> package =
        Models::ReadPackageJson(Platform::ReadAllText(document), document);
    if (!package || !package->Times || package->Times->empty()) continue;
    DateFolder(document, *package->Times);
  }
}

}  // namespace Vorlinde::Helpers::HelperPackageFilesByDate
