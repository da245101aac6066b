#include "platform/Configuration.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/Environment.hpp"
#include "platform/Error.hpp"
#include "platform/JsonReader.hpp"
#include "platform/OrdinalText.hpp"

namespace Vorlinde::Platform {

namespace {

// Folds ASCII letters alone, whatever the locale; bytes of multi-byte characters pass unchanged.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
  }
  return true;
}

std::string ScalarText(const JsonValue& value) {
  if (value.GetKind() == JsonValue::Kind::Boolean) return value.AsBoolean() ? "True" : "False";
  return value.Text();
}

// The reader refuses documents nested deeper than its limit, so the recursion here is bounded.
void Flatten(const JsonValue& value, const std::string& key, SettingsMap& out) {
  const auto name = [&key](const std::string& child) { return key.empty() ? child : key + ":" + child; };
  switch (value.GetKind()) {
    case JsonValue::Kind::Object:
      // An empty object or list still names its key, so an empty list setting counts as given.
      if (value.Members().empty() && !key.empty()) out[key] = "";
      for (const JsonMember& member : value.Members()) Flatten(member.Value, name(member.Name), out);
      return;
    case JsonValue::Kind::Array:
      if (value.Elements().empty() && !key.empty()) out[key] = "";
      for (std::size_t index = 0; index < value.Elements().size(); ++index) {
        Flatten(value.Elements()[index], name(std::to_string(index)), out);
      }
      return;
    case JsonValue::Kind::Null:
      return;  // A null leaves the key unset: null is no value for a required setting.
    default:
      out[key] = ScalarText(value);
  }
}

std::string ReadWholeFile(const std::filesystem::path& file) {
  std::error_code ignored;
  // A folder opens as a stream that reads nothing, which would pass for an empty document.
  if (std::filesystem::is_directory(file, ignored)) ThrowSystemError(EISDIR, "Could not read the settings file", file);
  std::ifstream in(file, std::ios::binary);
  if (!in) ThrowSystemError(errno, "Could not read the settings file", file);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Compares list indexes numerically when both are numbers, as the list order requires.
bool IsNumber(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IndexLess(const std::string& left, const std::string& right) {
  const bool leftNumber = IsNumber(left);
  const bool rightNumber = IsNumber(right);
  if (leftNumber && rightNumber) {
    // Of two indexes without leading zeros the longer is the larger, so "2" comes before "10"
    // without a conversion that could overflow.
    if (left.size() != right.size()) return left.size() < right.size();
    return left < right;
  }
  return CaseInsensitiveLess{}(left, right);
}

// The folder of the per-user secrets file of `userSecretsId`.
std::filesystem::path UserSecretsFolder(std::string_view userSecretsId) {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr) {
    base = std::filesystem::path(home) / ".config";
  }
  return base / "UserSecrets" / std::string(userSecretsId);
}

}  // namespace

bool CaseInsensitiveLess::operator()(std::string_view left, std::string_view right) const {
  return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                      [](char a, char b) { return AsciiLower(a) < AsciiLower(b); });
}

void Configuration::AddJsonFile(const std::filesystem::path& file, bool optional) {
  ConfigurationSource source{fmt::format("JSON file '{}'", file.string()), {}, {}};
  std::error_code ignored;
  const std::filesystem::path folder =
      file.parent_path().empty() ? std::filesystem::current_path() : file.parent_path();
  if (std::filesystem::is_directory(folder, ignored)) source.JsonFolder = folder;
  if (!std::filesystem::exists(file, ignored)) {
    if (!optional)
      throw Error(ErrorKind::InputOutput, fmt::format("The settings file '{}' was not found.", file.string()));
    Sources_.push_back(std::move(source));
    return;
  }
  const std::string text = ReadWholeFile(file);
  const JsonValue document =
      ReadJson(text, fmt::format("The settings file '{}' is not valid JSON", file.string()), JsonSyntax::AllowComments);
  if (document.GetKind() != JsonValue::Kind::Object) {
    throw Error(
        fmt::format("The settings file '{}' is not valid JSON: its top level must be an object.", file.string()));
  }
  Flatten(document, "", source.Data);
  Sources_.push_back(std::move(source));
}

void Configuration::AddEnvironmentVariables(std::string_view prefix) {
  SettingsMap data;
  for (const auto& [name, value] : EnvironmentVariables()) {
    if (!StartsWithIgnoreCase(name, prefix)) continue;
    data[ReplaceAll(name.substr(prefix.size()), "__", ":")] = std::string(value);
  }
  AddMap(prefix.empty() ? "environment variables" : fmt::format("environment variables '{}*'", prefix),
         std::move(data));
}

void Configuration::AddCommandLine(const std::vector<std::string>& args) {
  SettingsMap data;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& argument = args[i];
    // A leading "/" starts a path here, never a switch; options of one minus sign belong to
    // the tasks.
    if (argument.starts_with("/") || (argument.starts_with("-") && !argument.starts_with("--"))) continue;
    const std::size_t keyStart = argument.starts_with("--") ? 2 : 0;
    const std::size_t equals = argument.find('=');
    if (equals == keyStart) continue;  // no key before the equals sign
    if (equals == std::string::npos) {
      if (keyStart == 0 || argument.size() == keyStart || i + 1 >= args.size()) continue;
      data[argument.substr(keyStart)] = args[++i];
    } else {
      data[argument.substr(keyStart, equals - keyStart)] = argument.substr(equals + 1);
    }
  }
  AddMap("command line", std::move(data));
}

void Configuration::AddUserSecrets(std::string_view userSecretsId) {
  const std::filesystem::path folder = UserSecretsFolder(userSecretsId);
  std::error_code ignored;
  if (!std::filesystem::is_directory(folder, ignored)) {
    // No folder, no file: the source is there but reads through no folder.
    AddMap("user secrets", {});
    return;
  }
  // Optional, because the folder may exist without the file.
  AddJsonFile(folder / "secrets.json", true);
}

void Configuration::AddMap(std::string name, SettingsMap data) {
  Sources_.push_back(ConfigurationSource{std::move(name), {}, std::move(data)});
}

std::optional<std::string> Configuration::Get(std::string_view key) const {
  for (auto source = Sources_.rbegin(); source != Sources_.rend(); ++source) {
    // An entry with an empty value is still found, so a later source can blank out an earlier
    // setting.
    if (auto found = source->Data.find(key); found != source->Data.end()) return found->second;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> Configuration::GetList(std::string_view key) const {
  const std::string prefix = std::string(key) + ":";
  std::set<std::string, CaseInsensitiveLess> indexes;
  for (const auto& source : Sources_) {
    for (auto it = source.Data.lower_bound(prefix); it != source.Data.end() && StartsWithIgnoreCase(it->first, prefix);
         ++it) {
      const std::string rest = it->first.substr(prefix.size());
      indexes.insert(rest.substr(0, rest.find(':')));
    }
  }
  if (indexes.empty() && !Get(key)) return std::nullopt;
  std::vector<std::string> ordered(indexes.begin(), indexes.end());
  std::sort(ordered.begin(), ordered.end(), IndexLess);
  std::vector<std::string> elements;
  for (const auto& index : ordered) {
    if (auto value = Get(prefix + index)) elements.push_back(*value);
  }
  return elements;
}

bool Configuration::HasAnyKey() const {
  return std::any_of(Sources_.begin(), Sources_.end(),
                     [](const ConfigurationSource& source) { return !source.Data.empty(); });
}

}  // namespace Vorlinde::Platform
