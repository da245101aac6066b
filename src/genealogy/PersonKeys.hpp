// Person keys: the point in time that each person's birth note spells in the setting
// PersonBirthdayFormat, with the file-safe forms of the person's names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "genealogy/IdMap.hpp"
#include "genealogy/Persons.hpp"
#include "genealogy/TextStore.hpp"
#include "platform/LocalTime.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

struct PersonExport {
  std::int64_t Id = 0;
  Models::TextList Lines;
  std::string_view PersonKeyFormatted;  // the birth note as it stands
  std::string_view AgeCollection;       // the first birth continuation value, empty when none
  Platform::LocalDateTime DateTime;
  std::int64_t PersonKey = 0;  // ticks of DateTime
};

struct Collections {
  // The names and given names that had to be made file-safe.
  std::unique_ptr<Models::TextStore> Names = std::make_unique<Models::TextStore>();
  std::unique_ptr<Models::TextStore> GivenNames = std::make_unique<Models::TextStore>();
  IdMap<std::int64_t> IdToPersonKey;
  IdMap<std::string_view> IdToName;
  IdMap<std::string_view> IdToGivenName;
  std::vector<PersonExport> PersonExportCollection;  // in the order of the persons
};

// `text` with each of \ , / : * ? " < > | replaced by "_".
std::string FileSafe(std::string_view text);

// Ticks (100 ns since 0001-01-01) of a wall-clock date and time, and back.
std::int64_t WallClockTicks(const Platform::LocalDateTime& time);
Platform::LocalDateTime FromWallClockTicks(std::int64_t ticks);

// Why `person` gets no key, or "" when it gets one: it needs a name and a birth note that
// spells a date and time in `format` exactly, character for character.
std::string WhyNoPersonKey(const Models::Person& person, std::string_view format);

// The keys, file-safe names and given names (the given name, else the full name) of the
// persons that have a key (see WhyNoPersonKey); the others get no entry anywhere. The persons
// to export are listed only `forExport`. The names view the persons,
// `Names` and `GivenNames`.
Collections GetCollections(const Models::AppSettings& settings, const Persons& persons, bool forExport = true);

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
