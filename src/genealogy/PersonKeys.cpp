/*
 * Turns the birth notes of persons into keys counted in ticks and gathers them by person id,
 * together with names fit for use in file names. GetCollections parses the notes in parallel into
 * one slot per person, then fills three maps and the export list side by side from those slots. A
 * person whose slot stayed empty is left out of all four, so the filling steps read name and birth
 * note without checking them again. WhyNoPersonKey puts the conditions of ParseKey into words, so
 * the two have to change together.
 */
#include "genealogy/PersonKeys.hpp"

#include <chrono>
#include <optional>

#include "genealogy/GedcomError.hpp"
#include "platform/DateParse.hpp"
#include "platform/ParallelRuns.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

namespace {

// 86,400 seconds of 10,000,000 ticks each.
constexpr std::int64_t kTicksPerDay = 864'000'000'000;
// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kDaysBeforeUnixEpoch = 719'162;

// The name adds nothing to the key, but a person whose full name is missing or empty gets none.
std::optional<Platform::LocalDateTime> ParseKey(const Models::Person& person, std::string_view format) {
  if (!person.Birth() || !person.Birth()->Note() || !person.Name()) return std::nullopt;
  const Models::Text& full = person.Name()->ForwardSlashFull();
  if (!full || full->empty()) return std::nullopt;
  const std::string_view note = *person.Birth()->Note();
  // The lengths must agree before anything is parsed: for the format "yyyy-MM-dd" (10 characters)
  // the note "2001-5-3" (8 characters) is turned down here.
  if (CharacterCount(note) != CharacterCount(format)) return std::nullopt;
  return Platform::ParseExactDateTime(note, format);
}

}  // namespace

std::string FileSafe(std::string_view text) {
  std::string safe(text);
  for (char& c : safe) {
    switch (c) {
      case '\\':
      case ',':
      case '/':
      case ':':
      case '*':
      case '?':
      case '"':
      case '<':
      case '>':
      case '|':
        c = '_';
        break;
      default:
        break;
    }
  }
  return safe;
}

// 1970-01-02 00:00:01.5 is day 719,163, giving 621,356,832,000,000,000 ticks for the days and
// 15,000,000 for the time of day. Nanoseconds below a full 100 are dropped.
std::int64_t WallClockTicks(const Platform::LocalDateTime& time) {
  const std::int64_t days = std::chrono::sys_days{time.Date}.time_since_epoch().count() + kDaysBeforeUnixEpoch;
  return days * kTicksPerDay + (time.Hour * 3600LL + time.Minute * 60LL + time.Second) * 10'000'000LL +
         time.Nanosecond / 100;
}

// Peels off days, hours (36,000,000,000 ticks), minutes (600,000,000) and seconds (10,000,000) in
// turn; what is left becomes nanoseconds. Expects ticks from 0 up, since division rounds toward
// zero and a negative count would leave negative parts.
Platform::LocalDateTime FromWallClockTicks(std::int64_t ticks) {
  Platform::LocalDateTime time;
  const std::int64_t days = ticks / kTicksPerDay;
  std::int64_t rest = ticks % kTicksPerDay;
  time.Date = std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{days - kDaysBeforeUnixEpoch}}};
  time.Hour = static_cast<int>(rest / 36'000'000'000LL);
  rest %= 36'000'000'000LL;
  time.Minute = static_cast<int>(rest / 600'000'000LL);
  rest %= 600'000'000LL;
  time.Second = static_cast<int>(rest / 10'000'000LL);
  time.Nanosecond = rest % 10'000'000LL * 100;
  return time;
}

std::string WhyNoPersonKey(const Models::Person& person, std::string_view format) {
  if (!person.Name() || !person.Name()->ForwardSlashFull() || person.Name()->ForwardSlashFull()->empty()) {
    return "the person has no name";
  }
  if (!person.Birth() || !person.Birth()->Note()) return "the person has no birth note";
  // Name and note are known to be present by now, so a failure here can only come from the form of
  // the note.
  if (!ParseKey(person, format)) {
    return "the birth note '" + std::string(*person.Birth()->Note()) + "' is no date and time in the form '" +
           std::string(format) + "'";
  }
  return "";
}

namespace {

// `text` made file-safe, viewed where it stands when nothing had to change.
std::string_view FileSafeView(std::string_view text, Models::TextStore& store) {
  // This set must equal the cases in FileSafe; a character missing here would leave a name
  // unchanged that FileSafe would alter.
  if (text.find_first_of("\\,/:*?\"<>|") == std::string_view::npos) return text;
  return store.AddText(FileSafe(text));
}

}  // namespace

Collections GetCollections(const Models::AppSettings& settings, const Persons& persons, bool forExport) {
  Collections collections;
  const std::string& format = settings.PersonBirthdayFormat();
  collections.IdToPersonKey.reserve(persons.size());
  collections.IdToName.reserve(persons.size());
  collections.IdToGivenName.reserve(persons.size());
  if (forExport) collections.PersonExportCollection.reserve(persons.size());
  const std::vector<Models::Person>& all = persons.InOrder();
  // The birth notes are parsed side by side; the maps are then filled in the persons' order.
  std::vector<std::optional<Platform::LocalDateTime>> times(all.size());
  Platform::ForEachRun(all.size(), Platform::WorkerCount(all.size(), 5000),
                       [&](std::size_t, std::size_t begin, std::size_t end) {
                         // Every index belongs to one run, so the workers write to separate slots
                         // and need no lock.
                         for (std::size_t at = begin; at < end; ++at) times[at] = ParseKey(all[at], format);
                       });
  // Each map is filled on a thread of its own, in the persons' order.
  const auto fill = [&](auto add) {
    for (std::size_t at = 0; at < all.size(); ++at) {
      if (times[at]) add(all[at], *times[at]);
    }
  };
  const auto given = [](const Models::Person& person) {
    const Models::Text& given = person.Name()->Given();
    return given && !given->empty() ? *given : *person.Name()->ForwardSlashFull();
  };
  // The run number picks the map. Names is used by the second case alone and GivenNames by the
  // third alone, so no two runs add to the same store.
  Platform::ForEachRun(4, 4, [&](std::size_t map, std::size_t, std::size_t) {
    switch (map) {
      case 0:
        fill([&](const Models::Person& person, const Platform::LocalDateTime& time) {
          collections.IdToPersonKey.emplace(person.Id(), WallClockTicks(time));
        });
        break;
      case 1:
        fill([&](const Models::Person& person, const Platform::LocalDateTime&) {
          collections.IdToName.emplace(person.Id(),
                                       FileSafeView(*person.Name()->ForwardSlashFull(), *collections.Names));
        });
        break;
      case 2:
        fill([&](const Models::Person& person, const Platform::LocalDateTime&) {
          collections.IdToGivenName.emplace(person.Id(), FileSafeView(given(person), *collections.GivenNames));
        });
        break;
      default:
        if (!forExport) break;
        fill([&](const Models::Person& person, const Platform::LocalDateTime& time) {
          const Models::TextList& continuation = person.Birth()->Continue();
          const std::string_view age =
              continuation && !continuation->empty() ? continuation->front() : std::string_view();
          collections.PersonExportCollection.push_back(
              {person.Id(), person.Lines(), *person.Birth()->Note(), age, time, WallClockTicks(time)});
        });
    }
  });
  return collections;
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
