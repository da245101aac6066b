// The mutable twin of the settings record that configuration is bound onto, and the checks
// that turn it into the record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Configuration.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde::Models::Binder {

struct AppSettings {
  std::optional<std::string> Company;
  std::optional<std::string> DefaultNoteType;
  std::optional<std::vector<std::string>> ExcludeDirectoryNames;
  std::optional<std::vector<std::string>> ExcludeSchemes;
  std::optional<std::string> PersonBirthdayFormat;
  std::optional<std::string> PersonCharacters;
  std::optional<std::string> PersonTitleFilters;
  std::optional<std::string> WorkingDirectoryName;

  // Binds the settings from `configuration` and checks them in member order. Raises a
  // not-supported error naming the per-user secrets folder when nothing was bound or Company is
  // missing while such a folder is configured; otherwise a null-reference error whose message
  // is the first missing member's name.
  static Models::AppSettings Get(const Platform::Configuration& configuration);
};

}  // namespace Vorlinde::Models::Binder
