// The registry document "package.json" of a mirrored package folder, as far as the file dates
// need it: the package's name, its "time" map from version to publication time, and the
// revision and id of the document.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/LocalTime.hpp"

namespace Vorlinde::Models {

// A date-time of the "time" map. One written with "Z" is a universal time, one with an offset is
// the local time of that instant, one with neither is a local time as written.
struct PackageTime {
  Platform::Timestamp Instant;
  bool IsUniversal = false;

  // The tick count it compares by, whatever its zone: of the universal clock for a universal
  // time, of the local clock otherwise.
  std::int64_t Ticks() const;
  bool operator==(const PackageTime&) const = default;
};

struct PackageJson {
  PackageJson(std::optional<std::string> name, std::optional<std::map<std::string, PackageTime>> times,
              std::optional<std::string> rev, std::optional<std::string> id)
      : Name(std::move(name)), Times(std::move(times)), Rev(std::move(rev)), Id(std::move(id)) {}

  const std::optional<std::string> Name;                          // "name"
  const std::optional<std::map<std::string, PackageTime>> Times;  // "time"
  const std::optional<std::string> Rev;                           // "_rev"
  const std::optional<std::string> Id;                            // "_id"

  bool operator==(const PackageJson&) const = default;
};

// Reads `json` strictly (no comments, no trailing commas): members are matched by exact name,
// other members are skipped whole, an explicit null leaves a member absent. Returns no record for
// the literal null. Raises a plain error naming `source` for text that is not JSON, a document
// that is not an object, a member of the wrong type, or a time that is not an ISO 8601 date-time.
std::optional<PackageJson> ReadPackageJson(std::string_view json, const std::filesystem::path& source);

// Parses an ISO 8601 date-time of the "time" map ("2021-02-20T15:42:16.891Z", an offset such as
// "+02:00" instead of "Z", or no zone; seconds and fraction optional, a date alone allowed).
std::optional<PackageTime> ParsePackageTime(std::string_view text);

}  // namespace Vorlinde::Models
