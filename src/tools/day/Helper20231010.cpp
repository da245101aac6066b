#include "tools/day/Helper20231010.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/DateFormat.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/IntegerText.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Day::Helper20231010 {

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kTicksPerThousandthMinute = 600'000;
constexpr std::size_t kNameWidth = 45;

struct RunFolder {
  fs::path Path;
  Platform::Timestamp LastWrite;
};

std::string PaddedName(const std::string& name) {
  const std::size_t width = Platform::ToUtf16(name).size();
  return width >= kNameWidth ? name : name + std::string(kNameWidth - width, ' ');
}

std::string_view TickPart(std::string_view name) {
  const std::size_t last = name.rfind('_');
  return last == std::string_view::npos ? name : name.substr(last + 1);
}

}  // namespace

std::string TotalMinutesText(std::int64_t ticks) {
  // Whole thousandths of a minute, rounded exactly: a double would misplace the midpoints.
  std::int64_t thousandths = ticks / kTicksPerThousandthMinute;
  const std::int64_t rest = ticks % kTicksPerThousandthMinute;
  if (rest * 2 > kTicksPerThousandthMinute || (rest * 2 == kTicksPerThousandthMinute && thousandths % 2 != 0)) {
    ++thousandths;
  }
  std::string text = std::to_string(thousandths / 1000);
  std::string fraction = std::to_string(1000 + thousandths % 1000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

void HgCV(Platform::Logger& logger, const fs::path& folder) {
  std::vector<RunFolder> runs;
  for (const fs::path& directory : Platform::GetDirectories(folder)) {
    runs.push_back({directory, Platform::GetLastWriteTime(directory)});
  }
  std::stable_sort(runs.begin(), runs.end(),
                   [](const RunFolder& a, const RunFolder& b) { return a.LastWrite < b.LastWrite; });
  for (const RunFolder& run : runs) {
    const std::string name = run.Path.filename().string();
    const std::optional<std::int64_t> ticks = Platform::ParseInteger(TickPart(name));
    if (!ticks) continue;
    if (*ticks < 0 || *ticks > Platform::kMaximumTicks) {
      throw Platform::Error("The run time of <" + run.Path.string() + "> is out of range: " + std::to_string(*ticks) +
                            " ticks.");
    }
    logger.Information("{directory.Name} at {LastWriteTime} took {TotalMinutes} minutes(s)", PaddedName(name),
                       Platform::FormatDateTime(Platform::ToLocal(run.LastWrite), "MM/dd/yyyy HH:mm:ss"),
                       TotalMinutesText(*ticks));
  }
}

}  // namespace Vorlinde::Day::Helper20231010
