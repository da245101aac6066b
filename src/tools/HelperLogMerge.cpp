#include "tools/HelperLogMerge.hpp"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/DateFormat.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/IntegerText.hpp"
#include "platform/LocalTime.hpp"
#include "platform/TemporaryFile.hpp"
#include "platform/TextFile.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperLogMerge {

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct Day {
  std::string Text;            // yyyyMMdd as the names give it
  std::map<int, Lines> Hours;  // the first file read for each hour
};

struct MergeState {
  std::vector<Day> Days;  // in the order first met
  std::unordered_map<std::string, std::size_t> DayIndex;
  // Unset until the first name with a key is met; from then on it decides which files take part.
  std::optional<std::string> Key;
  std::vector<fs::path> FilesToMove;

  // The returned reference holds only until the next new day is added, since push_back may move
  // the elements.
  Day& DayOf(const std::string& text) {
    // Days.size() is taken before the push, so a new entry gets the index of the element about to
    // be added; for a known day the old index stays.
    const auto [found, added] = DayIndex.try_emplace(text, Days.size());
    if (added) Days.push_back(Day{text, {}});
    return Days[found->second];
  }
};

std::string TodayText() {
  // Two minutes ahead, so that a log still being written just before midnight is left alone.
  const auto today = Platform::ToLocal(Platform::Now() + std::chrono::minutes(2)).Date;
  return Platform::FormatDate(today, "yyyyMMdd");
}

[[noreturn]] void Unfit(const fs::path& file, std::string_view what) {
  throw Platform::Error("The log file name '" + file.string() +
                        "' does not fit yyyyMMddHH_<key>.log: " + std::string(what) + ".");
}

std::size_t Count(std::u16string_view text, char16_t c) {
  std::size_t count = 0;
  for (const char16_t unit : text) count += unit == c ? 1 : 0;
  return count;
}

// The piece after the first "_" up to the next one, when the stem has a first "_".
std::optional<std::string> SecondPart(std::u16string_view stem) {
  const std::size_t first = stem.find(u'_');
  if (first == std::u16string_view::npos) return std::nullopt;
  const std::size_t second = stem.find(u'_', first + 1);
  // For "2024010513_app_2" the underscores are at 10 and 14, so three units from 11 give "app".
  // Without a second underscore, npos as the length takes the rest.
  return Platform::FromUtf16(stem.substr(first + 1, second == std::u16string_view::npos ? second : second - first - 1));
}

void Read(MergeState& state, const std::string& today, const fs::path& file) {
  const std::u16string stem = Platform::ToUtf16(file.stem().string());
  // Merged daily logs ("yyyy-MM-dd_key") are never merged again.
  if (Count(stem, u'-') >= 2) return;
  if (Platform::FromUtf16(stem).starts_with(today)) return;
  if (Platform::GetIdentity(file).Size == 0) state.FilesToMove.push_back(file);
  if (stem.size() < 8) Unfit(file, "no eight characters of date");
  Day& day = state.DayOf(Platform::FromUtf16(stem.substr(0, 8)));
  if (stem.size() < 9) Unfit(file, "nothing after the date");
  if (stem[8] == u'_') return;
  const std::optional<std::string> key = SecondPart(stem);
  if (!key) Unfit(file, "no \"_\" before the key");
  if (state.Key && *key != *state.Key) return;
  state.Key = *key;
  if (stem.size() < 10) Unfit(file, "no two characters of hour");
  const std::optional<std::int64_t> hour = Platform::ParseInteger(Platform::FromUtf16(stem.substr(8, 2)));
  if (!hour) Unfit(file, "the hour is not a number");
  if (day.Hours.contains(static_cast<int>(*hour))) return;
  day.Hours.emplace(static_cast<int>(*hour), Platform::ReadAllLines(file));
  state.FilesToMove.push_back(file);
}

std::chrono::year_month_day ParseDay(const std::string& text) {
  using namespace std::chrono;
  const bool digits = text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos;
  const auto number = [&text](std::size_t at, std::size_t length) { return std::stoi(text.substr(at, length)); };
  // The digit check guards stoi, which would throw on other text. "20240230" passes it but fails
  // ok(), and "00000101" fails on the year.
  const year_month_day date = digits ? year{number(0, 4)} / number(4, 2) / number(6, 2) : year_month_day{};
  if (!digits || !date.ok() || date.year() < year{1}) {
    throw Platform::Error("The day '" + text + "' of a log file name is not a date of the form yyyyMMdd.");
  }
  return date;
}

void WriteDailyLog(const fs::path& folder, const std::string& key, const Day& day) {
  const std::chrono::year_month_day date = ParseDay(day.Text);
  Lines lines;
  for (const auto& [hour, hourLines] : day.Hours) lines.insert(lines.end(), hourLines.begin(), hourLines.end());
  const fs::path merged = folder / (Platform::FormatDate(date) + "_" + key + ".log");
  Platform::ReplaceFile(merged, Platform::TerminateLines(lines));
  Platform::SetLastWriteTime(merged, Platform::FromLocal(date, 23, 59, 59));
}

void MoveMerged(const fs::path& folder, const std::vector<fs::path>& files) {
  const fs::path mergedFolder = folder / "_ Merged";
  Platform::CreateDirectories(mergedFolder);
  std::unordered_set<std::string> moved;
  for (const fs::path& file : files) {
    // An empty log can be listed twice; a second move would find its source gone.
    if (!moved.insert(file.native()).second) continue;
    Platform::Move(file, mergedFolder / file.filename());
  }
}

}  // namespace

void LogMerge(const fs::path& folder) {
  try {
    const std::string today = TodayText();
    Platform::RemoveStaleTemporaryFiles(folder);
    MergeState state;
    for (const fs::path& file : Platform::GetFiles(folder, "*.log")) Read(state, today, file);
    if (!state.Key || state.Key->empty()) return;
    for (const Day& day : state.Days) WriteDailyLog(folder, *state.Key, day);
    MoveMerged(folder, state.FilesToMove);
  } catch (const fs::filesystem_error& error) {
    Platform::ThrowFilesystemError(error);
  }
}

}  // namespace Vorlinde::Helpers::HelperLogMerge
