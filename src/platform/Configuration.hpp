// Layered key-value settings: later sources win, keys compare without regard to case, list
// elements are numbered sub-keys ("ExcludeSchemes:0").
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vorlinde::Platform {

struct CaseInsensitiveLess {
  bool operator()(std::string_view left, std::string_view right) const;
  using is_transparent = void;
};

using SettingsMap = std::map<std::string, std::string, CaseInsensitiveLess>;

// One source of settings, read when it is added.
struct ConfigurationSource {
  std::string Name;
  // For a JSON file source: the existing folder the file is read through, else empty.
  std::filesystem::path JsonFolder;
  SettingsMap Data;
};

class Configuration {
 public:
  // Reads a JSON settings file; objects nest with ":" and array elements get their index.
  // A missing optional file adds an empty source. Raises a plain error naming the file and the
  // position when the file is not well-formed JSON, and an input-output error when it cannot be
  // read (or is missing and not optional).
  void AddJsonFile(const std::filesystem::path& file, bool optional);
  // Every environment variable whose name starts with `prefix` (without regard to case), the
  // prefix removed; "__" in a name stands for ":".
  void AddEnvironmentVariables(std::string_view prefix = "");
  // Only the key-value forms: "key=value", "--key=value", "--key value". Everything else (a
  // folder, a task key, "-p value", anything starting with "/") is not a setting.
  void AddCommandLine(const std::vector<std::string>& args);
  // The per-user secrets file of `userSecretsId`, optional:
  // ${XDG_CONFIG_HOME:-$HOME/.config}/UserSecrets/<id>/secrets.json.
  void AddUserSecrets(std::string_view userSecretsId);
  // A source given directly (tests, host defaults).
  void AddMap(std::string name, SettingsMap data);

  // The value of `key` from the latest source that has it, or nothing.
  std::optional<std::string> Get(std::string_view key) const;
  // The elements of the list `key` in the numeric order of their indexes, or nothing when
  // neither the key nor any element of it is set. Elements that hold no value are left out.
  std::optional<std::vector<std::string>> GetList(std::string_view key) const;
  // True when at least one source holds at least one key.
  bool HasAnyKey() const;

  const std::vector<ConfigurationSource>& Sources() const { return Sources_; }

 private:
  std::vector<ConfigurationSource> Sources_;
};

}  // namespace Vorlinde::Platform
